#pragma once

#include "userdictionary.h"

#include <QString>

#include <functional>

// The user's pronunciation dictionaries on disk: one for every voice, and one per voice that is
// applied before it. Kept in the user's configuration folder:
// $XDG_CONFIG_HOME/Vokari/dictionary.dic and dictionary-VOICE.dic (VOICE as in voice.ini, "ko+f2").

// The file of the dictionary for every voice (voice empty) or for one voice.
QString dictionaryPath(const QString &voice = QString());

// The file's entries; a missing file is an empty dictionary. A file that cannot be read is one
// problem, a line that does not parse another (see readDictionary).
DictionaryFile loadDictionaryFile(const QString &path);
// Replaces the file as one step (the folder is made when missing); empty on success, else why not.
QString saveDictionaryFile(const QString &path, const QList<DictionaryEntry> &entries);

// The dictionaries a voice speaks with, compiled, and compiled again as soon as a file changed on
// disk (another program, the dialog, an editor): each look costs one stat() per file, no read,
// so it may be asked for every utterance, from a program with or without an event loop.
// Not thread-safe: one per speaking thread.
class DictionaryCache
{
public:
    // Told what was wrong with a file, once for each version of it. The default writes to
    // standard error.
    using Reporter = std::function<void(const QString &problem)>;
    explicit DictionaryCache(Reporter reporter = {});
    ~DictionaryCache();
    DictionaryCache(const DictionaryCache &) = delete;
    DictionaryCache &operator=(const DictionaryCache &) = delete;

    // The entries for voice first, then those for every voice. Valid until the next call.
    const UserDictionary &forVoice(const QString &voice);

private:
    struct Stamp
    {
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 size = 0, seconds = 0, nanoseconds = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct Watched
    {
        QString path;
        Stamp stamp;
        QList<DictionaryEntry> entries;
    };
    static Stamp stampOf(const QString &path);
    bool refresh(Watched &file);   // true when it changed

    Reporter m_reporter;
    Watched m_common;
    Watched m_voice;
    QString m_voiceName;
    bool m_loaded = false;
    UserDictionary m_dictionary;
};
