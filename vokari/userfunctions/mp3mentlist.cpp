#include "mp3mentlist.h"

#include "listfile.h"
#include "tavrin.h"

using namespace Qt::StringLiterals;

namespace {
QString oneLine(QString text)
{
    text.replace(u"\r\n"_s, u"<br>"_s);
    text.replace(u'\r', u"<br>"_s);
    text.replace(u'\n', u"<br>"_s);
    return text;
}
}

QString cornerLine(const Mp3Corner &corner)
{
    return tagBuild(oneLine(corner.path), u"1") + tagBuild(oneLine(corner.text), u"2");
}

Mp3Corner parseCornerLine(QStringView line)
{
    return {tagExtract(line, u"1"), tagExtract(line, u"2")};
}

Mp3MentList::Mp3MentList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int Mp3MentList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int Mp3MentList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant Mp3MentList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    switch (index.column()) {
    case Number:
        return QString::number(index.row() + 1);
    case Path:
        return m_corners.at(index.row()).path;
    case Text:
        return m_corners.at(index.row()).text;
    default:
        return {};
    }
}

QVariant Mp3MentList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QString captions[] = {u"번호"_s, u"MP3"_s, u"멘트"_s};
    return section >= 0 && section < ColumnCount ? captions[section] : QString();
}

void Mp3MentList::setCorners(const QList<Mp3Corner> &corners)
{
    beginResetModel();
    m_corners = corners;
    endResetModel();
}

void Mp3MentList::append(const Mp3Corner &corner)
{
    beginInsertRows({}, count(), count());
    m_corners.append(corner);
    endInsertRows();
}

void Mp3MentList::setCorner(int row, const Mp3Corner &corner)
{
    m_corners[row] = corner;
    emit dataChanged(index(row, Path), index(row, Text));
}

void Mp3MentList::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_corners.removeAt(row);
    endRemoveRows();
    if (row < count())
        emit dataChanged(index(row, Number), index(count() - 1, Number));
}

bool Mp3MentList::swapWithNext(int row)
{
    if (row < 0 || row + 1 >= count())
        return false;
    m_corners.swapItemsAt(row, row + 1);
    emit dataChanged(index(row, Path), index(row + 1, Text));
    return true;
}

void Mp3MentList::clear()
{
    setCorners({});
}

bool Mp3MentList::load(const QString &path)
{
    const std::optional<QStringList> lines = readListFile(path);
    if (!lines)
        return false;
    QList<Mp3Corner> corners;
    corners.reserve(lines->size());
    for (const QString &line : *lines)
        corners.append(parseCornerLine(line));
    setCorners(corners);
    return true;
}

bool Mp3MentList::save(const QString &path, QString *error) const
{
    QStringList lines;
    lines.reserve(m_corners.size());
    for (const Mp3Corner &c : m_corners)
        lines.append(cornerLine(c));
    return writeListFile(path, lines, error);
}
