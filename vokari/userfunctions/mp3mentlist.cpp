/*
 * Line codec and table cells of the announcement list: a corner is stored as tag 1 and tag 2 of
 * one line.
 */
#include "mp3mentlist.h"

#include "listfile.h"
#include "tavrin.h"

using namespace Qt::StringLiterals;

QString cornerLine(const Mp3Corner &corner)
{
    return tagBuild(oneLineText(corner.path), u"1") + tagBuild(oneLineText(corner.text), u"2");
}

Mp3Corner parseCornerLine(QStringView line)
{
    return {tagExtract(line, u"1"), tagExtract(line, u"2")};
}

Mp3MentList::Mp3MentList(QObject *parent)
    : RowList({u"번호"_s, u"MP3"_s, u"멘트"_s}, parent)
{
}

QString Mp3MentList::cell(int row, int column) const
{
    const Mp3Corner &c = m_rows.at(row);
    // Column 0 is answered by NumberedRows::data, so every other column here is the text.
    return column == Path ? c.path : c.text;
}
