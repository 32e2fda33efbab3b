// Following the event log on disk: appends, a line written in two goes, the log renamed to its
// ".old" name and begun anew, a log deleted or emptied, a missing and an unreadable log.
#include "cp949.h"
#include "eventlogreader.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One complete log line as it lies on disk: CR LF at its end and encoded in code page 949, because
// the reader reads bytes from the file.
QByteArray entry(const QString &say)
{
    return toCp949(QString(u"<date>24. 3. 5.</date><time>오전 9시 7분 3초</time><say>"_s + say
                   + u"</say><timestamp>20240305090703</timestamp>\r\n"_s));
}

// The file is opened in append mode on every call, so each write lands at the current end. The
// QVERIFY and QCOMPARE here return from this helper only, and the test goes on after a failure.
void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The reader's reports, collected: the said texts it delivered, and whether a batch replaced the list.
class Listener
{
public:
    explicit Listener(EventLogReader &reader)
    {
        // The lambdas capture this, so the Listener has to live for as long as the reader may
        // emit.
        QObject::connect(&reader, &EventLogReader::entriesRead, &reader,
                         [this](const QList<EventEntry> &entries, bool replace) {
                             QStringList texts;
                             for (const EventEntry &e : entries)
                                 texts.append(e.say().toString());
                             // A batch reads "add: " or "replace: " followed by its texts joined
                             // with ", "; an empty replacing batch reads just "replace: ".
                             batches.append((replace ? u"replace: "_s : u"add: "_s) + texts.join(u", "_s));
                         });
        QObject::connect(&reader, &EventLogReader::stateChanged, &reader,
                         [this](EventLogReader::State state, const QString &detail) {
                             // Every report is kept in order, so a test can check that a state was
                             // reported once and not on every look.
                             states.append(state);
                             lastDetail = detail;
                         });
    }
    QStringList take()
    {
        // Returns the batches and empties them, so each check sees only what came since the last
        // take; states are not cleared.
        return std::exchange(batches, {});
    }

    QStringList batches;
    QList<EventLogReader::State> states;
    QString lastDetail;
};

} // namespace

class TestEventLogReader : public QObject
{
    Q_OBJECT

private slots:
    void appendsAreReadOnceEachAndHalfLinesWait()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        append(log, entry(u"하나"_s) + entry(u"둘"_s));
        EventLogReader reader(log);
        Listener listener(reader);

        // The first look delivers everything already in the log as one add batch and reports
        // Reading.
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 하나, 둘"_s});
        QCOMPARE(listener.states, QList{EventLogReader::State::Reading});
        // A look with nothing new delivers no batch: lines already delivered are not sent again.
        reader.poll();
        QCOMPARE(listener.take(), QStringList());

        // A write caught half done: the line is shown once its end is there, not in pieces.
        const QByteArray third = entry(u"셋째 줄입니다"_s);
        // Half the entry's bytes plus one cuts the line before its CR LF; the reader has to hold
        // this part back until the rest arrives.
        append(log, third.left(third.size() / 2 + 1));
        reader.poll();
        QCOMPARE(listener.take(), QStringList());
        // The rest of the line and one more entry: both come in one batch, the held-back line
        // whole.
        append(log, third.mid(third.size() / 2 + 1) + entry(u"다섯"_s));
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 셋째 줄입니다, 다섯"_s});
    }

    void unfinishedLastLineIsShownAfterAWhile()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        // The log ends in a line without its end. The first look delivers only the complete entry;
        // the fragment comes later.
        append(log, entry(u"하나"_s) + "<date>24. 3. 5.</date><time>");   // the disk filled up
        EventLogReader reader(log);
        Listener listener(reader);
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 하나"_s});
        // The comma operator makes each retry look at the log first and then check for a batch, so
        // the fragment must come within three seconds of looking.
        QTRY_VERIFY_WITH_TIMEOUT((reader.poll(), !listener.batches.isEmpty()), 3000);
        QCOMPARE(listener.take(), QStringList{u"add: <date>24. 3. 5.</date><time>"_s});
    }

    void renamedLogIsFollowedToItsSuccessor()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        append(log, entry(u"하나"_s));
        EventLogReader reader(log);
        Listener listener(reader);
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 하나"_s});

        // Written just before the rename, read from the renamed file; the new log comes after it.
        append(log, entry(u"둘"_s));
        // The entry written just before the rename must still be read, now from the file under its
        // ".old" name.
        QVERIFY(QFile::rename(log, dir.file(u"events.old.lst"_s)));
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 둘"_s});
        // No new log until Vokari says something: nothing is missing meanwhile.
        QCOMPARE(listener.states, QList{EventLogReader::State::Reading});

        append(log, entry(u"셋"_s));
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 셋"_s});

        // Renamed again (the old ".old" replaced) and begun anew at once.
        append(log, entry(u"넷"_s));
        // The old ".old" file is removed so the rename can take its name; the new log is begun
        // before the look, and the test expects the renamed file's tail and then the new log's
        // entry, in that order, in one batch.
        QVERIFY(QFile::remove(dir.file(u"events.old.lst"_s)));
        QVERIFY(QFile::rename(log, dir.file(u"events.old.lst"_s)));
        append(log, entry(u"다섯"_s));
        reader.poll();
        QCOMPARE(listener.take(), QStringList{u"add: 넷, 다섯"_s});
        QCOMPARE(listener.states, QList{EventLogReader::State::Reading});
    }

    void logThatLosesItsEntriesStartsTheListAfresh_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("afterwards");
        // Emptying the log or putting another file at its path gives a replacing batch; deleting
        // it first reports Missing with an empty replacing batch, so the new log's entry comes as
        // an add.
        QTest::newRow("emptied in place") << u"truncate"_s << u"replace: 새 것"_s;
        QTest::newRow("deleted (list emptied), then begun anew") << u"delete"_s << u"add: 새 것"_s;
        QTest::newRow("replaced by another file") << u"replace"_s << u"replace: 새 것"_s;
    }

    void logThatLosesItsEntriesStartsTheListAfresh()
    {
        QFETCH(QString, how);
        QFETCH(QString, afterwards);
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        append(log, entry(u"하나"_s) + entry(u"둘"_s));
        EventLogReader reader(log);
        Listener listener(reader);
        reader.poll();
        listener.take();

        if (how == u"truncate") {
            QFile file(log);
            // Opening with Truncate empties the file in place; it is closed when the block ends.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (how == u"delete") {
            QVERIFY(QFile::remove(log));
            reader.poll();
            QCOMPARE(listener.take(), QStringList{u"replace: "_s});
            QCOMPARE(listener.states.last(), EventLogReader::State::Missing);
        } else {
            // Appending no bytes creates an empty file, which is then renamed onto the log's path
            // in place of the deleted log.
            append(dir.file(u"other.lst"_s), QByteArray());
            QVERIFY(QFile::remove(log));
            QVERIFY(QFile::rename(dir.file(u"other.lst"_s), log));
        }
        append(log, entry(u"새 것"_s));
        reader.poll();
        QCOMPARE(listener.take(), QStringList{afterwards});
        QCOMPARE(listener.states.last(), EventLogReader::State::Reading);
    }

    void missingLogIsReportedUntilItAppears()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        EventLogReader reader(log);
        Listener listener(reader);
        reader.poll();
        reader.poll();
        // Two looks at a missing log give a single Missing report.
        QCOMPARE(listener.states, QList{EventLogReader::State::Missing});   // said once, not on every look
        QCOMPARE(listener.take(), QStringList());

        append(log, entry(u"처음"_s));
        reader.poll();
        QCOMPARE(listener.states.last(), EventLogReader::State::Reading);
        QCOMPARE(listener.take(), QStringList{u"add: 처음"_s});
    }

    void unreadableLogIsReportedWithTheReason()
    {
        TempAppDir dir;
        // A folder at the log's path cannot be opened as a file, whatever the permissions.
        QVERIFY(QDir(dir.path()).mkdir(u"events.lst"_s));   // unreadable even to root
        EventLogReader reader(dir.file(u"events.lst"_s));
        Listener listener(reader);
        reader.poll();
        QCOMPARE(listener.states, QList{EventLogReader::State::Unreadable});
        // The Unreadable report carries a reason in its detail.
        QVERIFY(!listener.lastDetail.isEmpty());
        QCOMPARE(listener.take(), QStringList());
    }

    // The same, driven by change notifications instead of explicit looks.
    void followingNeedsNoLooks()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        append(log, entry(u"하나"_s));
        EventLogReader reader(log);
        Listener listener(reader);
        // follow() delivers the log's present entries at once, before any wait; after that, change
        // notifications trigger the reads.
        reader.follow();
        QCOMPARE(listener.take(), QStringList{u"add: 하나"_s});

        append(log, entry(u"둘"_s));
        QTRY_COMPARE(listener.batches, QStringList{u"add: 둘"_s});
        listener.take();
        QVERIFY(QFile::rename(log, dir.file(u"events.old.lst"_s)));
        append(log, entry(u"셋"_s));
        // The batches are joined with " | " so that extra or split batches show up in a failure
        // message.
        QTRY_COMPARE(listener.batches.join(u" | "_s), u"add: 셋"_s);
    }
};

QTEST_GUILESS_MAIN(TestEventLogReader)
#include "tst_eventlogreader.moc"
