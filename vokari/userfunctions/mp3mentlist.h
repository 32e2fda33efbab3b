#pragma once

#include "rowlist.h"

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
class Mp3MentList : public RowList<Mp3Corner>
{
    Q_OBJECT

public:
    enum Column { Number, Path, Text, ColumnCount };

    explicit Mp3MentList(QObject *parent = nullptr);

    const QList<Mp3Corner> &corners() const { return rows(); }
    const Mp3Corner &corner(int row) const { return this->row(row); }

    void setCorners(const QList<Mp3Corner> &corners) { setRows(corners); }
    void setCorner(int row, const Mp3Corner &corner) { setRow(row, corner); }

protected:
    QString cell(int row, int column) const override;
    Mp3Corner fromLine(const QString &line) const override { return parseCornerLine(line); }
    QString toLine(const Mp3Corner &corner) const override { return cornerLine(corner); }
};
