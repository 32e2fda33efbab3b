/*
 * Checks the shell service's open and runWithParameters without showing anything or starting real
 * programs. Handlers for http, https and file route every desktop open to a UrlCatcher, which
 * keeps the addresses in order. Programs are started from a shell script in a temporary directory
 * that appends one line per start to args.txt. init clears the caught addresses, that log and the
 * dry-run variable before each test.
 */
#include "services.h"
#include "shell.h"
#include "trace.h"
#include "tracereader.h"

#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Stands in for the desktop: every address the shell opens lands here, never in a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    // The slot's name is the one passed to setUrlHandler, which calls it with the URL to open.
    void open(const QUrl &url) { urls.append(url); }
};

class TestShell : public QObject
{
    Q_OBJECT

private:
    static constexpr const char *schemes[] = {"http", "https", "file"};
    UrlCatcher m_catcher;
    QTemporaryDir m_dir;

    // Every file written here is made executable by its owner, the HTML pages included; an empty
    // path comes back if the file cannot be opened.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(bytes);
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    // A program that appends one line per start: the number of its arguments, then each in brackets.
    QString argumentRecorder()
    {
        // The script's own name has a space, so its path must also reach the starter unsplit;
        // starting it with "a b" and "c" appends "2 [a b] [c]".
        return writeFile(u"record args"_s, "#!/bin/sh\n"
                                           "line=\"$#\"; for a in \"$@\"; do line=\"$line [$a]\"; done\n"
                                           "printf '%s\\n' \"$line\" >> \"$(dirname \"$0\")/args.txt\"\n");
    }
    QByteArray recordedArguments() const
    {
        QFile file(m_dir.filePath(u"args.txt"_s));
        // An empty array while nothing has run yet lets QTRY_COMPARE keep polling.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Requiring the offscreen platform keeps the run off a real display; a mismatch fails the
        // whole run.
        QCOMPARE(QGuiApplication::platformName(), u"offscreen"_s);
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "open");
    }

    void cleanupTestCase()
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    void init()
    {
        m_catcher.urls.clear();
        QFile::remove(m_dir.filePath(u"args.txt"_s));
        qunsetenv("VOKARI_DRY_RUN");
    }

    void openHandsTheTargetToTheDesktop_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("address") << u"https://www.naver.com/"_s << QUrl(u"https://www.naver.com/"_s);
        QTest::newRow("address without scheme") << u"www.naver.com"_s << QUrl(u"http://www.naver.com"_s);
        // The expected form has the raw characters and the space percent-encoded.
        QTest::newRow("search with raw Korean and a space")
            << u"https://www.google.com/search?q=고양이 사진"_s
            << QUrl(u"https://www.google.com/search?q=%EA%B3%A0%EC%96%91%EC%9D%B4%20%EC%82%AC%EC%A7%84"_s);
        const QString page = writeFile(u"vokari_rss_list.html"_s, "<html></html>");
        QTest::newRow("document") << page << QUrl::fromLocalFile(page);
        // The '#' and '?' in this name must stay part of the file path rather than turn into a
        // fragment and a query.
        const QString odd = writeFile(u"기사 #1?.html"_s, "<html></html>");
        QTest::newRow("document whose name looks like a fragment") << odd << QUrl::fromLocalFile(odd);
    }

    void openHandsTheTargetToTheDesktop()
    {
        QFETCH(QString, target);
        QFETCH(QUrl, expected);
        TraceReader reader;
        Trace trace(reader.path());
        const SystemServices services = createSystemServices(trace);
        services.shell->open(target);
        QCOMPARE(m_catcher.urls, QList<QUrl>{expected});
        // Comparing the fully encoded text as well pins down the exact percent-encoding, not just
        // QUrl equality.
        QCOMPARE(m_catcher.urls.first().toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded));
        const auto opened = reader.events(u"open"_s);
        QCOMPARE(opened.size(), 1);
        // The trace records the target as given, not the normalised URL.
        QCOMPARE(opened[0].value(u"target"_s).toString(), target);
    }

    void openIgnoresAnEmptyTarget()
    {
        Trace trace;
        const SystemServices services = createSystemServices(trace);
        services.shell->open(QString());
        // A target of only whitespace counts as empty too.
        services.shell->open(u"  "_s);
        QVERIFY(m_catcher.urls.isEmpty());
    }

    void runPassesTheParameterAsOneArgument_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QByteArray>("received");
        // No parameter means zero arguments, not one empty argument.
        QTest::newRow("no parameter") << QString() << QByteArray("0\n");
        QTest::newRow("path with spaces") << u"/tmp/내 문서/events.lst"_s << QByteArray("1 [/tmp/내 문서/events.lst]\n");
        // Shell syntax must arrive as one literal argument, so nothing may split the parameter or
        // hand it to a shell.
        QTest::newRow("shell syntax stays text") << u"x; touch \"$HOME/bad\" `id`"_s
                                                 << QByteArray("1 [x; touch \"$HOME/bad\" `id`]\n");
    }

    void runPassesTheParameterAsOneArgument()
    {
        QFETCH(QString, params);
        QFETCH(QByteArray, received);
        Trace trace;
        const SystemServices services = createSystemServices(trace);
        services.shell->runWithParameters(argumentRecorder(), params);
        // The start is asynchronous, so the log is polled until the line appears.
        QTRY_COMPARE(recordedArguments(), received);
    }

    // Passes as long as neither start of a missing or empty program fails the test or crashes it.
    void runOfAMissingProgramIsSilent()
    {
        Trace trace;
        const SystemServices services = createSystemServices(trace);
        services.shell->runWithParameters(m_dir.filePath(u"no such program"_s), u"x"_s);
        services.shell->runWithParameters(QString(), QString());
    }

    void dryRunTracesInsteadOfActing()
    {
        TraceReader reader;
        Trace trace(reader.path());
        qputenv("VOKARI_DRY_RUN", "1");
        const SystemServices dry = createSystemServices(trace);
        qunsetenv("VOKARI_DRY_RUN");
        const QString recorder = argumentRecorder();
        dry.shell->open(u"https://www.naver.com/"_s);
        dry.shell->runWithParameters(recorder, u"dry"_s);

        QCOMPARE(reader.events(u"open"_s).size(), 1);
        QCOMPARE(reader.events(u"open"_s)[0].value(u"target"_s).toString(), u"https://www.naver.com/"_s);
        const auto runs = reader.events(u"run"_s);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].value(u"file"_s).toString(), recorder);
        QCOMPARE(runs[0].value(u"params"_s).toString(), u"dry"_s);
        QVERIFY(m_catcher.urls.isEmpty());

        // A real start after the dry one: only the real one leaves its mark.
        Trace quiet;
        createSystemServices(quiet).shell->runWithParameters(recorder, u"real"_s);
        // Had the dry run started the recorder, an earlier "1 [dry]" line would make this
        // comparison fail.
        QTRY_COMPARE(recordedArguments(), QByteArray("1 [real]\n"));
    }
};

// QTEST_MAIN makes a GUI application here, which platformName and the desktop URL handlers need.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
