#pragma once

#include <QAbstractTableModel>
#include <QStringList>

// The sentence list: the one store the page "문장 읽기" edits and the sentence step reads. Column 0
// is the 1-based number, always the row's place, so removing a row renumbers the rest; column 1
// is the sentence.
class SentenceList : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SentenceList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QStringList &sentences() const { return m_sentences; }
    QString sentence(int row) const { return m_sentences.at(row); }
    int count() const { return int(m_sentences.size()); }

    void setSentences(const QStringList &sentences);
    void append(const QString &sentence);
    void setSentence(int row, const QString &sentence);
    void remove(int row);
    // Swaps the row with its neighbour; false (nothing done) at the edge.
    bool swapWithNext(int row);
    void clear();

    // text.lst: a missing file leaves the list as it was (false).
    bool load(const QString &path);
    bool save(const QString &path, QString *error = nullptr) const;

private:
    QStringList m_sentences;
};
