/*
 * Finds, reads and writes the user's pronunciation dictionaries, and keeps a voice's dictionary
 * merged with the common one. forVoice checks both files on each call through refresh, rereads
 * only a file whose stat stamp changed, and rebuilds the merged UserDictionary only when entries
 * differ. Read problems go to the reporter, which by default prints to stderr.
 */
#include "dictionarycache.h"

#include "filewriting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

QString dictionaryPath(const QString &voice)
{
    // Looked up on every call so XDG_CONFIG_HOME set later (tests) still counts.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/Vokari/"_s;
    if (voice.isEmpty())
        return folder + u"dictionary.dic"_s;
    // A voice such as "ko/x" gives "dictionary-ko_x.dic", so a slash never makes a subfolder.
    QString name = voice;
    name.replace(u'/', u'_');
    return folder + u"dictionary-"_s + name + u".dic"_s;
}

DictionaryFile loadDictionaryFile(const QString &path)
{
    QFile file(path);
    // A missing file is no problem: it yields no entries and no message.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return DictionaryFile{{}, {u"%1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString())}};
    return readDictionary(file.readAll());
}

QString saveDictionaryFile(const QString &path, const QList<DictionaryEntry> &entries)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return u"%1: 폴더를 만들 수 없습니다"_s.arg(QDir::toNativeSeparators(folder));
    return replaceFileAtomically(path, writeDictionary(entries));
}

DictionaryCache::DictionaryCache(Reporter reporter)
    : m_reporter(std::move(reporter))
{
    if (!m_reporter)
        m_reporter = [](const QString &problem) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                         qPrintable(problem));
        };
}

DictionaryCache::~DictionaryCache() = default;

DictionaryCache::Stamp DictionaryCache::stampOf(const QString &path)
{
    struct stat info{};
    // A file that cannot be stat'ed gets the default stamp, whose exists is false, so a deleted
    // dictionary reads as empty.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return Stamp{true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                 qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
}

bool DictionaryCache::refresh(Watched &file)
{
    const Stamp stamp = stampOf(file.path);
    // The stamp holds device, inode, size and nanosecond mtime together, so a file replaced by
    // rename differs by inode even at the same size and time.
    if (stamp == file.stamp && m_loaded)
        return false;
    file.stamp = stamp;
    DictionaryFile loaded = stamp.exists ? loadDictionaryFile(file.path) : DictionaryFile{};
    for (const QString &problem : std::as_const(loaded.problems))
        m_reporter(u"%1: %2"_s.arg(QDir::toNativeSeparators(file.path), problem));
    // Only differing entries count as a change, so touching a file without editing it does not
    // rebuild the dictionary.
    const bool changed = loaded.entries != file.entries;
    file.entries = std::move(loaded.entries);
    return changed;
}

const UserDictionary &DictionaryCache::forVoice(const QString &voice)
{
    bool changed = !m_loaded || voice != m_voiceName;
    if (voice != m_voiceName || !m_loaded) {
        m_voiceName = voice;
        // With m_loaded false, refresh rereads both files even when their stamps still match.
        m_voice = Watched{dictionaryPath(voice), {}, {}};
        m_common.path = dictionaryPath();
        m_loaded = false;
    }
    // refresh comes first in each ||, so both files are checked even once changed is already true.
    changed = refresh(m_voice) || changed;
    changed = refresh(m_common) || changed;
    m_loaded = true;
    if (changed)
        m_dictionary = UserDictionary(m_voice.entries + m_common.entries);
    return m_dictionary;
}
