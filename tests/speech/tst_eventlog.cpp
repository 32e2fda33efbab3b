/*
 * Tests EventLog, which appends one line per text to events.lst in the given app folder, encoded
 * in code page 949, with date, time, say and timestamp elements and a CR LF end. A FakeClock fixes
 * the moment, and the QLocale passed in picks the regional date and time formats. The cases cover
 * blank texts that are skipped and line breaks turned into <br>. They also cover write failures
 * reported once through the failure handler, a full disk leaving only whole lines, held entries
 * flushed in order, rotation to events.old.lst at RotateAt, and a fresh file after the log is
 * moved away.
 */
#include "eventlog.h"
#include "fakeclock.h"
#include "smallfilesystem.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Passed to most logs here, so the date and time bytes built by entry() stay the same from test to
// test.
const QLocale Korean(QLocale::Korean, QLocale::SouthKorea);

// One entry as the log writes it for 2024-03-05 09:07:03 in the Korean locale; say holds the
// element's content already in code page 949.
QByteArray entry(const QByteArray &say)
{
    // Only the say content varies; tests that use another moment or locale compare against their
    // own bytes.
    return "<date>24. 3. 5.</date><time>\xBF\xC0\xC0\xFC 9\xBD\xC3 7\xBA\xD0 3\xC3\xCA</time><say>" + say
           + "</say><timestamp>20240305090703</timestamp>\r\n";
}

} // namespace

class TestEventLog : public QObject
{
    Q_OBJECT

private slots:
    void entriesAreAppendedInCp949()
    {
        TempAppDir app;
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
        EventLog log(app.path(), clock, Korean);
        // The log sits directly in the app folder it was given, under the name events.lst.
        QCOMPARE(log.path(), app.file(u"events.lst"_s));

        log.log(u"안녕"_s);
        log.log(u"x"_s);
        // Entries are appended in call order, each ending with CR LF, and the Hangul text is
        // compared as its code page 949 bytes.
        QCOMPARE(app.read(u"events.lst"_s), entry("\xBE\xC8\xB3\xE7") + entry("x"));
    }

    void sayElementKeepsTextAsGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("say");
        QTest::newRow("markup kept, not escaped")
            << u"<silence msec=\"2000\"/>a & b"_s << QByteArray("<silence msec=\"2000\"/>a & b");
        QTest::newRow("CR LF") << u"one\r\ntwo"_s << QByteArray("one<br>two");
        // Each CR, LF or CR LF is one break, so "\n\r" counts as two breaks and gives two <br> in
        // a row.
        QTest::newRow("bare CR and LF, and two in a row")
            << u"a\rb\nc\n\rd"_s << QByteArray("a<br>b<br>c<br><br>d");
        // Because the break becomes <br>, the forged elements cannot begin a line of their own,
        // and a reader splitting on CR LF still sees one entry.
        QTest::newRow("a forged entry stays inside the say element")
            << u"hi\r\n<date>1</date><time>2</time><say>forged</say><timestamp>3</timestamp>"_s
            << QByteArray("hi<br><date>1</date><time>2</time><say>forged</say><timestamp>3</timestamp>");
        QTest::newRow("blanks around the text kept") << u"  x\t "_s << QByteArray("  x\t ");
        QTest::newRow("syllables only the Windows table holds") << u"똠뷁"_s << QByteArray("\x8C\x63\x94\xEE");
        // A character the code page cannot hold becomes a single ?, even though the emoji is a
        // surrogate pair of two UTF-16 units.
        QTest::newRow("character outside the code page") << u"a😀b"_s << QByteArray("a?b");
    }

    void sayElementKeepsTextAsGiven()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, say);
        TempAppDir app;
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
        EventLog(app.path(), clock, Korean).log(text);
        QCOMPARE(app.read(u"events.lst"_s), entry(say));
    }

    void blankTextIsNotLogged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << u"   "_s;
        QTest::newRow("line breaks and tabs") << u"\r\n\t\n"_s;
        QTest::newRow("control characters") << u"\x01 \x1f\x7f"_s;
        // U+3000 counts as blank too, like the control characters U+0001, U+001F and U+007F above.
        QTest::newRow("ideographic space") << u"\u3000"_s;
    }

    void blankTextIsNotLogged()
    {
        QFETCH(QString, text);
        TempAppDir app;
        FakeClock clock;
        EventLog(app.path(), clock, Korean).log(text);
        // A blank text is not logged, so the file is never even created.
        QVERIFY(!app.exists(u"events.lst"_s));
    }

    void entriesUseTheUsersRegionalFormats()
    {
        TempAppDir app;
        FakeClock clock(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 9)));
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        // With en-US the date takes the short US form and the time uses 12 hours with PM, while
        // the timestamp keeps its fixed digits-only form.
        EventLog(app.path(), clock, us).log(u"x"_s);
        // The regional long time, without the time zone Qt would append.
        QCOMPARE(app.read(u"events.lst"_s),
                 QByteArray("<date>12/31/24</date><time>11:05:09 PM</time><say>x</say>"
                            "<timestamp>20241231230509</timestamp>\r\n"));
    }

    void lostEntriesAreReportedOncePerRun_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder missing") << u"missing"_s;
        QTest::newRow("log name taken by a folder") << u"folder"_s;
        QTest::newRow("read-only file") << u"readonly"_s;
    }

    void lostEntriesAreReportedOncePerRun()
    {
        QFETCH(QString, failure);
        TempAppDir app;
        QString appDir = app.path();
        if (failure == u"missing")
            appDir = app.file(u"gone"_s);
        else if (failure == u"folder")
            QVERIFY(QDir(app.path()).mkdir(u"events.lst"_s));
        else if (failure == u"readonly") {
            // File permissions do not stop root, so in this case the write would succeed and the
            // test could not fail as intended.
            if (geteuid() == 0)
                QSKIP("root writes to read-only files");
            app.write(u"events.lst"_s, "old\r\n");
            QVERIFY(QFile::setPermissions(app.file(u"events.lst"_s), QFileDevice::ReadOwner));
        }

        FakeClock clock;
        EventLog log(appDir, clock, Korean);
        QStringList reports;
        log.setFailureHandler([&](const QString &reason) { reports.append(reason); });
        log.log(u"lost"_s);   // returns quietly
        log.log(u"lost too"_s);
        // Two entries are lost but only one report arrives: each EventLog reports a lost entry
        // only once.
        QCOMPARE(reports.size(), 1);
        // Whatever the cause, the reason must name events.lst.
        QVERIFY2(reports.first().contains(u"events.lst"_s), qPrintable(reports.first()));
        // EventLog must not create the missing folder to write into it.
        QVERIFY(!QFileInfo::exists(app.file(u"gone"_s)));
        if (failure == u"readonly")
            QCOMPARE(app.read(u"events.lst"_s), QByteArray("old\r\n"));
    }

    // The disk fills up while the log grows: the entry that no longer fits is dropped whole,
    // never left cut off mid-line, and the loss is reported once.
    void fullDiskLeavesOnlyWholeLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file system full") << u"full"_s;
        QTest::newRow("file size limit") << u"limit"_s;
    }

    void fullDiskLeavesOnlyWholeLines()
    {
        QFETCH(QString, kind);
        // An 8 KiB file system. When it cannot be set up, the full case is skipped, and the limit
        // case uses an ordinary temporary folder either way.
        SmallFileSystem disk(8 * 1024);
        TempAppDir fallback;
        if (kind == u"full" && !disk.isValid())
            QSKIP(qPrintable(disk.why()));
        const QString appDir = kind == u"full" ? disk.path() : fallback.path();
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
        EventLog log(appDir, clock, Korean);
        int reports = 0;
        log.setFailureHandler([&](const QString &) { ++reports; });
        {
            // The size limit holds only inside this block; 1 << 30 bytes leaves the full case
            // unrestricted.
            FileSizeLimit limit(kind == u"limit" ? 4000 : 1 << 30);
            // 200 entries of well over 50 bytes each pass both 4000 bytes and the 8 KiB disk, so
            // writing must fail partway through.
            for (int i = 0; i < 200; ++i)
                log.log(u"메세지 %1 "_s.arg(i) + QString(20, u'x'));
        }
        // Only the first failure is reported, though every later entry fails too.
        QCOMPARE(reports, 1);

        QFile file(appDir + u"/events.lst"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Writing went on until space ran out, so more than 1000 bytes were stored.
        QVERIFY(bytes.size() > 1000);
        QVERIFY(bytes.endsWith("</timestamp>\r\n"));
        // The file ends with a whole entry, and it has as many line ends as entry starts, so no
        // entry was cut off.
        QCOMPARE(bytes.count("\r\n"), bytes.count("<date>"));
    }

    // Entries that another follows at once may share its write, but none is lost or reordered:
    // each is written before the next entry, when the event loop has its turn, or at the end.
    // Entries of one second share their date and time; the next second, here the next day, has
    // its own.
    void eachEntryCarriesItsOwnSecond()
    {
        TempAppDir app;
        // The clock starts 100 ms before midnight. A 50 ms step stays in the same second, and the
        // next 100 ms step crosses into the next day.
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 900)));
        EventLog log(app.path(), clock, Korean);
        log.log(u"a"_s);
        clock.advance(50);
        log.log(u"b"_s);
        clock.advance(100);
        log.log(u"c"_s);
        const QList<QByteArray> lines = app.read(u"events.lst"_s).split('\n');
        // Three lines, plus the empty rest after the last CR LF.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith("<date>24. 3. 5.</date>") && lines[0].contains("<timestamp>20240305235959<"), lines[0]);
        // In the same second, b's line matches a's in every byte except the say content.
        QCOMPARE(lines[1], QByteArray(lines[0]).replace("<say>a<", "<say>b<"));
        QVERIFY2(lines[2].startsWith("<date>24. 3. 6.</date>") && lines[2].contains("<timestamp>20240306000000<"), lines[2]);
        QVERIFY2(lines[2].contains(" 12\xBD\xC3 0\xBA\xD0 0\xC3\xCA</time>"), lines[2]);   // 오전 12시 0분 0초
    }

    void entriesThatMoreFollowAreWrittenInOrder()
    {
        TempAppDir app;
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
        {
            EventLog log(app.path(), clock, Korean);
            log.logBeforeMore(u"a"_s);
            log.logBeforeMore(u" "_s);   // blank: not logged, held or not
            log.logBeforeMore(u"b"_s);
            log.log(u"c"_s);
            // The plain log call writes every held entry before its own, in order.
            QCOMPARE(app.read(u"events.lst"_s), entry("a") + entry("b") + entry("c"));

            log.logBeforeMore(u"d"_s);
            // A held entry with nothing after it is written once the event loop runs, which
            // QTRY_COMPARE lets it do.
            QTRY_COMPARE(app.read(u"events.lst"_s), entry("a") + entry("b") + entry("c") + entry("d"));

            // Held again, this entry is written only when the log is destroyed at the end of the
            // block.
            log.logBeforeMore(u"e"_s);
        }
        QCOMPARE(app.read(u"events.lst"_s), entry("a") + entry("b") + entry("c") + entry("d") + entry("e"));
    }

    void bigLogBecomesTheOldLog()
    {
        TempAppDir app;
        app.write(u"events.old.lst"_s, "the log before last\r\n");
        {
            QFile full(app.file(u"events.lst"_s));
            QVERIFY(full.open(QIODevice::WriteOnly));
            // The file is 200 bytes below RotateAt, so one entry still fits and the next one
            // passes the limit.
            QVERIFY(full.resize(EventLog::RotateAt - 200));   // sparse: no time spent writing it
        }
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
        EventLog log(app.path(), clock, Korean);
        QCOMPARE(log.oldPath(), app.file(u"events.old.lst"_s));
        log.log(u"x"_s);   // fits below the limit
        log.log(u"y"_s);   // would pass it
        // x went into the full log before it was renamed, so the earlier events.old.lst content is
        // gone; y starts the new events.lst.
        QCOMPARE(QFileInfo(app.file(u"events.old.lst"_s)).size(), EventLog::RotateAt - 200 + entry("x").size());
        QCOMPARE(app.read(u"events.lst"_s), entry("y"));
    }

    void logMovedAwayStartsAgain()
    {
        TempAppDir app;
        FakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)));
        EventLog log(app.path(), clock, Korean);
        log.log(u"x"_s);
        // The file is renamed while the log is in use; the next entry must create a new events.lst
        // rather than follow the renamed file.
        QVERIFY(QFile::rename(app.file(u"events.lst"_s), app.file(u"saved.lst"_s)));
        log.log(u"y"_s);
        QCOMPARE(app.read(u"saved.lst"_s), entry("x"));
        QCOMPARE(app.read(u"events.lst"_s), entry("y"));
    }
};

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
