/*
 * Tests SettingsFile, which loads and saves the fixed-size settings record kept as vokari.ini in a
 * program folder. Each test builds a fresh temporary folder and dialogs that answer and trace
 * every message box. It then checks what load returns, what ends up on disk and which messages
 * were shown. Loading a spoiled or unusable file must give defaults, exactly one message and an
 * untouched file. Saving must keep the bytes it does not change, leave an unchanged file in place,
 * and replace a changed one without leaving temporary files; a failed save is reported through
 * errorString, not through a message.
 */
#include "settingsfile.h"

#include "dialogs.h"
#include "settingsrecord.h"
#include "smallfilesystem.h"
#include "tempappdir.h"
#include "trace.h"
#include "tracereader.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Name of the settings file inside the program folder; every test reads and writes it there.
const QString IniName = u"vokari.ini"_s;
// The exact text of the one message a failed load must show; the tests compare it whole, so a
// change to the program's wording must be made here too.
const QString CannotLoad = u"환경설정을 가져올 수 없어서 기본적인 설정으로 시작합니다.\r환경설정을 다시 해 주세요!"_s;

// Every field off its default, so a load that fell back to the defaults is plain to see.
TSettings customSettings()
{
    TSettings s;
    s.language = 2;
    s.voiceFeedback = s.balloonWhileSpeaking = s.saveEvents = true;
    s.greetingAtStart = s.startWithFunctions = true;
    s.timeEveryMinutes = 30;
    s.sponsorName = u"광고주"_s;
    s.sentenceEveryMinutes = 9;
    s.shuffleSentences = s.repeatSentences = s.popupSentence = true;
    s.popupPosition = 4;
    s.alarmMusic = u"/music/알람.mp3"_s;
    s.mp3MentStartAfterMinutes = 3;
    s.shuffleMP3 = s.repeatMP3 = true;
    s.rssEveryMinutes = 60;
    s.rssArticleChoice = 2;
    s.rssReadMode = 4;
    s.rssKeywordsOnly = true;
    s.rssKeywords = u"날씨,뉴스"_s;
    s.serverIP = u"192.168.0.5"_s;
    s.serverPort = u"8080"_s;
    s.balloonOnNetworkMessage = true;
    s.relayIP = u"relay.example"_s;
    s.relayPort = u"8081"_s;
    s.relayOption = 2;
    s.clipboardEverySeconds = 7;
    s.clipboardTTS = s.clipboardUseProtocol = s.clipboardVoiceCommand = true;
    s.shutdownAmPm = 1;
    s.shutdownHour = 3;
    s.shutdownMinute = 45;
    s.assistantName = u"보카리"_s;
    s.homepageURL = u"https://home.example/"_s;
    s.weatherURL = u"https://weather.example/"_s;
    s.emailURL = u"https://mail.example/"_s;
    s.unidentifiedCommand = 3;
    s.userFunction = 5;
    s.clipboardTTSCopy = true;
    s.appMessageMode = s.serverMode = s.relayMode = s.shutdownScheduled = true;
    return s;
}

// Fills a whole record with bytes from a generator seeded with seed, so the same seed always gives
// the same record; booleans come out as arbitrary 32-bit values, not only -1 or 0.
QByteArray randomRecord(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray record(SettingsRecordSize, '\0');
    for (char &c : record)
        c = char(random.bounded(256));
    return record;
}

// A file no write bit allows. The process may still be able to write it (root can): the program
// must treat it as read-only anyway.
void makeReadOnly(const QString &path)
{
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// The permission bits as the file system keeps them, without the process's own access.
QFileDevice::Permissions modeOf(const QString &path)
{
    // For example, a file set to owner read-write plus group read compares equal to exactly those
    // three flags, whether or not the process owns the file.
    return QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// An empty program folder, and message boxes that are answered and traced.
struct Fixture
{
    TempAppDir appDir;
    TraceReader trace;
    // Members are built in declaration order: the reader must exist before the writer takes its
    // path, and the writer before the dialogs that trace into it; reordering these fields would
    // hand an unbuilt object to the next one.
    Trace traceWriter{trace.path()};
    AnsweringDialogs dialogs{traceWriter, true};
};

} // namespace

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:

    // Each row names how the file is spoiled; keepsWhatWasRead tells whether the fields without a
    // default still hold the file's values after the load, which only the short file still
    // provides.
    void unreadableFileGivesDefaultsAndOneMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("keepsWhatWasRead");
        QTest::newRow("missing") << u"missing"_s << false;
        QTest::newRow("empty") << u"empty"_s << false;
        QTest::newRow("one byte short") << u"short"_s << true;
        QTest::newRow("read-only") << u"read-only"_s << false;
        QTest::newRow("a folder in its place") << u"folder"_s << false;
    }

    void unreadableFileGivesDefaultsAndOneMessage()
    {
        Fixture f;
        QFETCH(QString, kind);
        QFETCH(bool, keepsWhatWasRead);
        // The record every spoiled file starts from has every field off its default, so any field
        // kept from it is visible.
        const QByteArray record = encodeSettings(customSettings());
        if (kind == u"empty"_s)
            f.appDir.write(IniName, {});
        else if (kind == u"short"_s)
            f.appDir.write(IniName, record.first(SettingsRecordSize - 1));
        else if (kind == u"read-only"_s) {
            // The whole valid record is written, so only the missing write permission can make the
            // load refuse it.
            f.appDir.write(IniName, record);
            makeReadOnly(f.appDir.file(IniName));
        } else if (kind == u"folder"_s)
            QVERIFY(QDir(f.appDir.path()).mkdir(IniName));
        // Taken after the setup, so the last check can prove the load changed nothing that was
        // there.
        const QByteArray fileBefore = f.appDir.read(IniName);

        // The load reports its problems through the given dialogs, which the fixture traces.
        SettingsFile file(f.appDir.path(), f.dialogs);
        const TSettings loaded = file.load();

        // The fields without a default keep what the short file held; shutdownScheduled, which
        // the end of the file cuts through, has a default.
        TSettings expected = keepsWhatWasRead ? customSettings() : TSettings();
        // Defaults are applied for the same folder the load used, because some defaults, such as
        // the homepage address, are built from the program folder.
        applySettingsDefaults(expected, f.appDir.path());
        QVERIFY(loaded == expected);
        // Exactly one message, and it must be the cannot-load text: a second message or other
        // wording fails the row.
        QCOMPARE(f.trace.texts(u"message"_s), QStringList{CannotLoad});
        // Nothing is written back.
        QCOMPARE(f.appDir.exists(IniName), kind != u"missing"_s);
        QCOMPARE(f.appDir.read(IniName), fileBefore);
    }

    void longerFileGivesItsFirstRecord()
    {
        Fixture f;
        // A valid record followed by 100 extra bytes.
        f.appDir.write(IniName, encodeSettings(customSettings()) + QByteArray(100, 'x'));
        SettingsFile file(f.appDir.path(), f.dialogs);
        // Only the first SettingsRecordSize bytes count; the trailing bytes neither spoil the load
        // nor cause a message, as the empty trace shows.
        QVERIFY(file.load() == customSettings());
        QVERIFY(f.trace.all().isEmpty());
    }

    void loadThenSaveKeepsTheFileByteForByte()
    {
        Fixture f;
        // Random bytes but for the booleans, which a save always writes as -1 or 0.
        const QByteArray original = encodeSettings(decodeSettings(randomRecord(42)), randomRecord(42));
        f.appDir.write(IniName, original);
        SettingsFile file(f.appDir.path(), f.dialogs);
        TSettings settings = file.load();
        // The save reproduces pads and unused bytes that TSettings cannot hold, so SettingsFile
        // must write over the bytes it loaded.
        QVERIFY(file.save(settings));
        QCOMPARE(f.appDir.read(IniName), original);

        // A later change still keeps the other bytes of the file as they were read.
        settings.assistantName = u"나비"_s;
        QVERIFY(file.save(settings));
        const QByteArray saved = f.appDir.read(IniName);
        // assistantName takes a length byte and 10 bytes from offset 564, so 564 + 1 + 10 = 575;
        // every byte before and after that span must equal the original.
        QCOMPARE(saved.first(564), original.first(564));
        QCOMPARE(saved.sliced(575), original.sliced(575));
        QCOMPARE(decodeSettings(saved).assistantName, u"나비"_s);
        QVERIFY(f.trace.all().isEmpty());
    }

    // The start-up saves the record it has just read: the file is then left as it is (a
    // replacement would wait for the disk), and a real change still replaces it.
    void savingWhatTheFileHoldsLeavesTheFileAlone()
    {
        Fixture f;
        f.appDir.write(IniName, encodeSettings(customSettings()));
        // Returns the inode of the settings file, or 0 when stat fails; the same inode after a
        // save means the file was not replaced, a new inode means a new file took its name.
        const auto inode = [&] {
            struct stat st {};
            return ::stat(QFile::encodeName(f.appDir.file(IniName)).constData(), &st) == 0 ? st.st_ino : 0;
        };
        const ino_t before = inode();
        SettingsFile file(f.appDir.path(), f.dialogs);
        TSettings settings = file.load();
        // Saving exactly what was loaded must not replace the file.
        QVERIFY(file.save(settings));
        QCOMPARE(inode(), before);

        settings.assistantName = u"나비"_s;
        QVERIFY(file.save(settings));
        // A changed name is a real change, so the file is replaced by a new one rather than
        // rewritten in place.
        QVERIFY(inode() != before);
        QCOMPARE(decodeSettings(f.appDir.read(IniName)).assistantName, u"나비"_s);
    }

    void saveReplacesTheFileLeavingNoTemporaryFile()
    {
        Fixture f;
        // Starts from a record of 0x01 bytes with owner read-write and group read, so both content
        // and permissions show whether the replacement took the old file's place properly.
        f.appDir.write(IniName, QByteArray(SettingsRecordSize, '\x01'));
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(f.appDir.file(IniName), mode));

        SettingsFile file(f.appDir.path(), f.dialogs);
        // QVERIFY2 prints errorString when the save fails, so a failing run says why.
        QVERIFY2(file.save(customSettings()), qPrintable(file.errorString()));

        // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
        // also fails the check.
        QCOMPARE(QDir(f.appDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{IniName});
        const QByteArray saved = f.appDir.read(IniName);
        QCOMPARE(saved.size(), SettingsRecordSize);
        QVERIFY(decodeSettings(saved) == customSettings());
        // The replacement must carry the old file's permission bits, here owner read-write and
        // group read.
        QCOMPARE(modeOf(f.appDir.file(IniName)), mode);
    }

    // Each row is a way the save cannot complete: no folder, a plain file where the folder should
    // be, a read-only settings file, or a folder in which no file can be created.
    void failedSaveIsReportedAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder missing") << u"missing folder"_s;
        QTest::newRow("folder is a file") << u"file as folder"_s;
        QTest::newRow("read-only file") << u"read-only"_s;
        QTest::newRow("folder not writable") << u"read-only folder"_s;
    }

    void failedSaveIsReportedAndKeepsTheOldFile()
    {
        Fixture f;
        QFETCH(QString, kind);
        const QByteArray old = encodeSettings(customSettings());
        QString appDir = f.appDir.path();
        if (kind == u"missing folder"_s) {
            // A path under the temporary folder that is never created.
            appDir = f.appDir.file(u"gone"_s);
        } else if (kind == u"file as folder"_s) {
            f.appDir.write(u"plain"_s, "x");
            // The folder path names a plain file, so nothing can be created under it.
            appDir = f.appDir.file(u"plain"_s);
        } else if (kind == u"read-only"_s) {
            f.appDir.write(IniName, old);
            makeReadOnly(f.appDir.file(IniName));
        } else {
            f.appDir.write(IniName, old);
            // Owner read and search only, so no new file can be created in the folder while the
            // old file stays readable.
            QFile::setPermissions(f.appDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QFile probe(f.appDir.file(u"probe"_s));
            // If a file can still be created, the process ignores folder permissions and the row
            // cannot be tested; write permission is given back first so the temporary folder can
            // be removed.
            if (probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QFile::setPermissions(f.appDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
                QSKIP("This process may write into any folder.");
            }
        }

        SettingsFile file(appDir, f.dialogs);
        const bool saved = file.save(TSettings());
        // Restored before any check, because a failed QVERIFY returns at once and the temporary
        // folder could then not be cleaned up.
        QFile::setPermissions(f.appDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QVERIFY(!saved);
        QVERIFY(!file.errorString().isEmpty());
        // Only the two rows that wrote the old file have it in the temporary folder, and there it
        // must be unchanged byte for byte.
        if (f.appDir.exists(IniName))
            QCOMPARE(f.appDir.read(IniName), old);
        QVERIFY(f.trace.all().isEmpty());   // the caller shows the error
    }

    // The disk fills up under the save: the write, not the opening, fails. The old record must
    // survive whole, and no temporary file may be left to take the last of the room.
    void saveOnAFullDiskKeepsTheOldRecord_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file system full") << u"full"_s;
        QTest::newRow("file cut off mid-record") << u"limit"_s;
    }

    void saveOnAFullDiskKeepsTheOldRecord()
    {
        // Builds its own trace and dialogs instead of the Fixture, because for the full-disk row
        // the folder must be on the small file system.
        QFETCH(QString, kind);
        TraceReader trace;
        Trace traceWriter(trace.path());
        AnsweringDialogs dialogs(traceWriter, true);
        SmallFileSystem disk;
        TempAppDir fallback;
        const bool full = kind == u"full"_s;
        // Without a small file system the full-disk row is skipped with the reason disk.why()
        // gives; the limit row needs none and uses an ordinary temporary folder.
        if (full && !disk.isValid())
            QSKIP(qPrintable(disk.why()));
        const QString appDir = full ? disk.path() : fallback.path();
        const QString ini = appDir + u'/' + IniName;
        const QByteArray old = encodeSettings(customSettings());
        {
            // The old file is written with QFile directly and closed when this block ends, before
            // the load reads it.
            QFile file(ini);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }

        SettingsFile file(appDir, dialogs);
        // The save follows a load, as at start-up, so SettingsFile holds the record it read.
        QVERIFY(file.load() == customSettings());
        bool saved = true;
        if (full) {
            // Filled only after the old record is in place, so only the save runs out of room.
            disk.fill();
            // Default settings differ from what was loaded, so this is a real change that has to
            // write.
            saved = file.save(TSettings());
        } else {
            // Half a record lets the write start and cuts it off mid-record; the limit object
            // lives only until the end of this block.
            FileSizeLimit limit(SettingsRecordSize / 2);
            saved = file.save(TSettings());
        }

        QVERIFY(!saved);
        QVERIFY2(!file.errorString().isEmpty(), "the user is told why");
        QFile kept(ini);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        // Only plain files, hidden ones included, are listed.
        const QStringList left = QDir(appDir).entryList(QDir::Files | QDir::Hidden) ;
        // filter keeps every name that contains the settings file name, so a temporary file named
        // after it would show up here too; the settings file must be the only one.
        QCOMPARE(left.filter(IniName), QStringList{IniName});
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
