#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One corner of the announcement programme: a music file and the text said over its beginning.
struct Mp3Corner
{
    QString path;
    QString text;

    bool operator==(const Mp3Corner &) const = default;
};

// One line of mp3ment.lst and back: the path in tag 1, the text in tag 2. A line break in a text
// is written as "<br>", so a corner always stays one line.
QString cornerLine(const Mp3Corner &corner);
Mp3Corner parseCornerLine(QStringView line);

// The corner list that the page "MP3 멘트" edits and the announcements play. Columns: number
// (always the row's place), music file, text.
class Mp3MentList : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Number, Path, Text, ColumnCount };

    explicit Mp3MentList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<Mp3Corner> &corners() const { return m_corners; }
    const Mp3Corner &corner(int row) const { return m_corners.at(row); }
    int count() const { return int(m_corners.size()); }

    void setCorners(const QList<Mp3Corner> &corners);
    void append(const Mp3Corner &corner);
    void setCorner(int row, const Mp3Corner &corner);
    void remove(int row);
    // Swaps the row with its neighbour; false (nothing done) at the edge.
    bool swapWithNext(int row);
    void clear();

    // mp3ment.lst: a missing file leaves the list as it was (false).
    bool load(const QString &path);
    bool save(const QString &path, QString *error = nullptr) const;

private:
    QList<Mp3Corner> m_corners;
};
