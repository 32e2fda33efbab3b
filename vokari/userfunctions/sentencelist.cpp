#include "sentencelist.h"

#include "listfile.h"

using namespace Qt::StringLiterals;

SentenceList::SentenceList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

int SentenceList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

int SentenceList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SentenceList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    if (index.column() == 0)
        return QString::number(index.row() + 1);
    return m_sentences.at(index.row());
}

QVariant SentenceList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? u"번호"_s : u"문장"_s;
}

void SentenceList::setSentences(const QStringList &sentences)
{
    beginResetModel();
    m_sentences = sentences;
    endResetModel();
}

void SentenceList::append(const QString &sentence)
{
    beginInsertRows({}, count(), count());
    m_sentences.append(sentence);
    endInsertRows();
}

void SentenceList::setSentence(int row, const QString &sentence)
{
    m_sentences[row] = sentence;
    emit dataChanged(index(row, 1), index(row, 1));
}

void SentenceList::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_sentences.removeAt(row);
    endRemoveRows();
    if (row < count())
        emit dataChanged(index(row, 0), index(count() - 1, 0));
}

bool SentenceList::swapWithNext(int row)
{
    if (row < 0 || row + 1 >= count())
        return false;
    m_sentences.swapItemsAt(row, row + 1);
    emit dataChanged(index(row, 1), index(row + 1, 1));
    return true;
}

void SentenceList::clear()
{
    setSentences({});
}

bool SentenceList::load(const QString &path)
{
    const std::optional<QStringList> lines = readListFile(path);
    if (!lines)
        return false;
    setSentences(*lines);
    return true;
}

bool SentenceList::save(const QString &path, QString *error) const
{
    return writeListFile(path, m_sentences, error);
}
