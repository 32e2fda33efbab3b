/*
 * Shows each sentence as the table text and writes it as one line through oneLineText; lines are
 * read back unchanged.
 */
#include "sentencelist.h"

#include "listfile.h"

using namespace Qt::StringLiterals;

SentenceList::SentenceList(QObject *parent)
    : RowList({u"번호"_s, u"문장"_s}, parent)
{
}

QString SentenceList::cell(int row, int) const
{
    return m_rows.at(row);
}

QString SentenceList::toLine(const QString &sentence) const
{
    return oneLineText(sentence);
}
