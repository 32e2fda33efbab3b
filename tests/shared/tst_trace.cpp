/*
 * Tests the JSON-lines trace: each written event becomes one line that TraceReader parses back,
 * starting with a millisecond timestamp and the event name, then the fields in the order given. A
 * Trace built without a path writes no file. A listener set on such a Trace still receives events,
 * filtered by an optional list of event names. The answering and headless dialog objects are
 * checked to trace every message and question as a "message" event carrying its text and the
 * answer given.
 */
#include "dialogs.h"
#include "trace.h"
#include "tracereader.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTrace : public QObject
{
    Q_OBJECT

private slots:
    void linesKeepKeyOrderAndEscapeText()
    {
        TraceReader reader;
        // Trace writes to reader.path(), and the reader then parses that same file.
        Trace trace(reader.path());
        // The text mixes Hangul, quotes, newline, CR, tab, backslash and the control characters
        // U+0001 and U+001F; each must be escaped so the event stays on one line.
        trace.write(u"speak"_s, {{u"voice"_s, u"main"_s}, {u"text"_s, u"안녕 \"따옴표\"\n줄\r\t\\ \x01\x1f"_s}});
        trace.write(u"volume"_s, {{u"left"_s, 65535}, {u"right"_s, 0}});

        QFile file(reader.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 3);   // two lines and the empty rest after the last newline
        // Key order is checked exactly: t first, then ev, then voice and text in the order they
        // were passed, not sorted.
        static const QRegularExpression shape(
            uR"(^\{"t":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}","ev":"speak","voice":"main","text":".*"\}$)"_s);
        QVERIFY2(shape.match(QString::fromUtf8(lines[0])).hasMatch(), lines[0].constData());
        // Integers come out as bare JSON numbers, 65535 and 0, not strings or floats.
        QVERIFY(lines[1].endsWith(R"("ev":"volume","left":65535,"right":0})"));

        const auto speak = reader.events(u"speak"_s);
        QCOMPARE(speak.size(), 1);
        // Round trip: the reader unescapes the text back to exactly what was written.
        QCOMPARE(speak[0].value(u"text"_s).toString(), u"안녕 \"따옴표\"\n줄\r\t\\ \x01\x1f"_s);
    }

    void disabledTraceWritesNothing()
    {
        TraceReader reader;
        // A default-constructed Trace has no file, so write must not create one at the reader's
        // path.
        Trace trace;
        trace.write(u"poweroff"_s);
        QVERIFY(!QFile::exists(reader.path()));
    }

    // Headless output listens to the trace while its file is off.
    void listenerHearsItsEventsWithTheFileOff()
    {
        Trace trace;
        QStringList heard;
        trace.setListener([&](const QString &event, const QJsonObject &fields) {
            heard.append(event + u' ' + fields.value(u"text"_s).toString());
        }, {u"speak"_s, u"balloon"_s});
        trace.write(u"speak"_s, {{u"voice"_s, u"main"_s}, {u"text"_s, u"하나"_s}});
        trace.write(u"purge"_s, {{u"voice"_s, u"main"_s}});
        trace.write(u"balloon"_s, {{u"text"_s, u"둘"_s}});
        QCOMPARE(heard, (QStringList{u"speak 하나"_s, u"balloon 둘"_s}));

        // A listener set with no name list hears every event, purge included.
        trace.setListener([&](const QString &event, const QJsonObject &) { heard.append(event); });
        trace.write(u"purge"_s);
        QCOMPARE(heard.last(), u"purge"_s);
    }

    void answeringDialogsTraceAndAnswer_data()
    {
        QTest::addColumn<QByteArray>("env");
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << QByteArray("yes") << true;
        QTest::newRow("no") << QByteArray("no") << false;
        // The value is matched without regard to case, so YES answers like yes.
        QTest::newRow("upper-case YES") << QByteArray("YES") << true;
    }

    void answeringDialogsTraceAndAnswer()
    {
        QFETCH(QByteArray, env);
        QFETCH(bool, answer);
        TraceReader reader;
        Trace trace(reader.path());
        // The variable exists only around the factory call and is removed at once, so no later
        // test sees it.
        qputenv("VOKARI_ANSWER", env);
        auto dialogs = answeringDialogsFromEnvironment(trace);
        qunsetenv("VOKARI_ANSWER");
        QVERIFY(dialogs);
        dialogs->message(u"알림"_s);
        QCOMPARE(dialogs->question(u"질문?"_s), answer);
        const auto messages = reader.events(u"message"_s);
        // The message and the question are both traced as message events, the question second,
        // with its answer written as yes or no.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1].value(u"text"_s).toString(), u"질문?"_s);
        QCOMPARE(messages[1].value(u"answer"_s).toString(), answer ? u"yes"_s : u"no"_s);
    }

    void noAnswerVariableMeansRealDialogs()
    {
        Trace trace;
        qunsetenv("VOKARI_ANSWER");
        // Without the variable the factory returns null.
        QVERIFY(!answeringDialogsFromEnvironment(trace));
    }

    // Nobody can click a box without a display: messages count as read, questions are answered No
    // (each one guards something that would be deleted or discarded), and both are traced.
    void headlessDialogsReadMessagesAndRefuseQuestions()
    {
        TraceReader reader;
        Trace trace(reader.path());
        const auto dialogs = headlessDialogs(trace);
        dialogs->message(u"알림"_s);
        QVERIFY(!dialogs->question(u"목록을 비우시겠습니까?"_s, u"확인"_s, Dialogs::Icon::Warning));
        const auto messages = reader.events(u"message"_s);
        QCOMPARE(messages.size(), 2);
        // The message counts as read, so its traced answer is yes; the refused question's is no.
        QCOMPARE(messages[0].value(u"answer"_s).toString(), u"yes"_s);
        QCOMPARE(messages[1].value(u"answer"_s).toString(), u"no"_s);
    }
};

QTEST_GUILESS_MAIN(TestTrace)
#include "tst_trace.moc"
