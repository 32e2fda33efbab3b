#include "dictionarycache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The dictionaries as the voices find them in the user's configuration folder, and how a change
// on disk reaches the next utterance.
class TestDictionaryCache : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    // Saved atomically as NVDA's format, read back the same; the voice's file sits beside the
    // one for every voice.
    void savesAndLoads()
    {
        QCOMPARE(dictionaryPath(), m_config->path() + u"/Vokari/dictionary.dic"_s);
        QCOMPARE(dictionaryPath(u"ko+f2"_s), m_config->path() + u"/Vokari/dictionary-ko+f2.dic"_s);
        const QList<DictionaryEntry> entries{{u"vs"_s, u"대"_s, true, DictionaryEntry::Type::Anywhere, u"note"_s}};
        QCOMPARE(saveDictionaryFile(dictionaryPath(), entries), QString());
        QCOMPARE(loadDictionaryFile(dictionaryPath()).entries, entries);
        QVERIFY(QDir(m_config->path() + u"/Vokari"_s).entryList(QDir::Files) == QStringList{u"dictionary.dic"_s});
        QCOMPARE(loadDictionaryFile(dictionaryPath(u"en"_s)).entries, QList<DictionaryEntry>());
    }

    // Each change on disk is seen by the next look, whether the file is replaced (an atomic
    // save), rewritten in place, or deleted; the voice's entries come first.
    void reloadsWhenTheFileChanges()
    {
        QStringList reported;
        DictionaryCache cache([&](const QString &problem) { reported.append(problem); });
        QCOMPARE(cache.forVoice(u"ko"_s).apply(u"A vs B"_s), u"A vs B"_s);

        write(dictionaryPath(), "vs\t\xEB\x8C\x80\t1\t0\n");                 // vs → 대
        QCOMPARE(cache.forVoice(u"ko"_s).apply(u"A vs B"_s), u"A 대 B"_s);

        // Rewritten in place (the same file, an editor that does not replace it).
        QFile same(dictionaryPath());
        QVERIFY(same.open(QIODevice::ReadWrite | QIODevice::Truncate));
        same.write("VS\t\xEB\x8C\x80\t0\t0\r\n");
        same.close();
        QCOMPARE(cache.forVoice(u"ko"_s).apply(u"A vs B"_s), u"A 대 B"_s);
        QCOMPARE(cache.forVoice(u"ko"_s).apply(u"A Vs B"_s), u"A 대 B"_s);

        write(dictionaryPath(u"ko"_s), "vs\tversus\t1\t0\n");
        QCOMPARE(cache.forVoice(u"ko"_s).apply(u"A vs B"_s), u"A versus B"_s);   // before "every voice"
        QCOMPARE(cache.forVoice(u"en"_s).apply(u"A vs B"_s), u"A 대 B"_s);

        QVERIFY(QFile::remove(dictionaryPath()));
        QCOMPARE(cache.forVoice(u"en"_s).apply(u"A vs B"_s), u"A vs B"_s);
        QCOMPARE(reported, QStringList());
    }

    // A bad line is told once for each version of the file, not for every utterance; the rest
    // of the file is used.
    void badLinesAreReportedOnce()
    {
        QStringList reported;
        DictionaryCache cache([&](const QString &problem) { reported.append(problem); });
        write(dictionaryPath(), "(\tx\t1\t1\nvs\tversus\t1\t0\n");
        for (int i = 0; i < 3; ++i)
            QCOMPARE(cache.forVoice(u"ko"_s).apply(u"vs"_s), u"versus"_s);
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported[0].startsWith(dictionaryPath() + u": 1번째 줄: "_s), qPrintable(reported[0]));

        write(dictionaryPath(), "(\tx\t1\t1\n");
        cache.forVoice(u"ko"_s);
        QCOMPARE(reported.size(), 2);
    }

    // A folder where the file should be: nothing to read, said once, no entries.
    void unreadableFile()
    {
        QVERIFY(QDir().mkpath(dictionaryPath()));
        QStringList reported;
        DictionaryCache cache([&](const QString &problem) { reported.append(problem); });
        QVERIFY(cache.forVoice(u"ko"_s).isEmpty());
        cache.forVoice(u"ko"_s);
        QCOMPARE(reported.size(), 1);
        QVERIFY(!saveDictionaryFile(dictionaryPath(), {}).isEmpty());
    }

private:
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path + u".new"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QFile::remove(path);
        QVERIFY(QFile::rename(file.fileName(), path));
    }

    std::unique_ptr<QTemporaryDir> m_config;
};

QTEST_GUILESS_MAIN(TestDictionaryCache)
#include "tst_dictionarycache.moc"
