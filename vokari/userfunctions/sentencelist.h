#pragma once

#include "rowlist.h"

// The sentence list: the one store the page "문장 읽기" edits and the sentence step reads. Column 0
// is the 1-based number, always the row's place, so removing a row renumbers the rest; column 1
// is the sentence. text.lst holds one sentence a line; a line break inside a sentence is written
// as "<br>", the mark the sentence step reads as a break.
class SentenceList : public RowList<QString>
{
    Q_OBJECT

public:
    explicit SentenceList(QObject *parent = nullptr);

    const QStringList &sentences() const { return rows(); }
    QString sentence(int row) const { return this->row(row); }

    void setSentences(const QStringList &sentences) { setRows(sentences); }
    void setSentence(int row, const QString &sentence) { setRow(row, sentence); }

protected:
    QString cell(int row, int column) const override;
    QString fromLine(const QString &line) const override { return line; }
    QString toLine(const QString &sentence) const override;
};
