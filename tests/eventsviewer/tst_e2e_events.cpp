// The events viewer from the outside: Vokari logs a message, its tray entry "이벤트 목록 보기" asks
// for the viewer (traced in dry-run mode), and the viewer, started for real the way Vokari starts
// it, shows the message. Needs an X display with a tray host (scripts/with-test-services.sh),
// xdotool and xclip; the content is read back through the viewer's own copy to the clipboard.
// A picture of the viewer goes to $VOKARI_SHOT_DIR (default: the temporary folder's vokari-shots).
#include "appchannel.h"
#include "cp949.h"
#include "settingsrecord.h"
#include "trace.h"
#include "traymenu.h"
#include "traymenumodel.h"
#include "vokariprocess.h"
#include "xwindows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString ViewerTitle = u"Vokari 이벤트 목록"_s;

std::optional<QString> run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString logText(const VokariProcess &vokari)
{
    QFile file(vokari.appFile(u"events.lst"_s));
    return file.open(QIODevice::ReadOnly) ? fromCp949(file.readAll()) : QString();
}

// The tray menu as it stands now: built as Vokari builds it, with every change the trace reports.
std::unique_ptr<TrayMenuModel> currentMenu(const VokariProcess &vokari, Trace &silent)
{
    auto menu = std::make_unique<TrayMenuModel>(silent);
    buildTrayMenu(*menu);
    for (const QJsonObject &e : vokari.trace().events(u"menu"_s)) {
        const QString id = e.value(u"entry"_s).toString();
        if (!menu->contains(id))
            continue;
        menu->setEnabled(id, e.value(u"enabled"_s).toBool());
        menu->setVisible(id, e.value(u"visible"_s).toBool());
    }
    return menu;
}

// Presses of Up that reach the entry id from the bottom of its menu: a menu opened with nothing
// chosen goes to its last entry, a submenu opened with Right wraps from its first to its last.
int upPresses(const TrayMenuModel &menu, const QString &parentId, const QString &id)
{
    int presses = 0;
    bool counting = false;
    for (const TrayMenuModel::Entry &e : menu.children(parentId)) {
        counting = counting || e.id == id;
        if (counting && !e.separator && e.visible && e.enabled)
            ++presses;
    }
    return presses;
}

QStringList keys(const QString &key, int times)
{
    QStringList result;
    for (int i = 0; i < times; ++i)
        result.append(key);
    return result;
}

// The viewer's window, once it is shown with its title; empty when it did not come.
QString viewerWindow(const QProcess &viewer)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        for (const QString &window : visibleWindows(viewer.processId()))
            if (xdotool({u"getwindowname"_s, window}).value_or(QString()) == ViewerTitle)
                return window;
        QTest::qWait(100);
    }
    return {};
}

} // namespace

class TestE2eEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void trayEntryShowsTheLoggedMessage();

private:
    QString m_display;
};

void TestE2eEvents::initTestCase()
{
    QVERIFY2(!VokariProcess::programPath().isEmpty(), "VOKARI_BUILD_APPDIR is not set");
    m_display = qEnvironmentVariable("DISPLAY");
    if (m_display.isEmpty())
        QSKIP("needs an X display with a tray host (scripts/with-test-services.sh)");
    for (const QString &tool : {u"xdotool"_s, u"xclip"_s})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(u"needs "_s + tool));
    QDeadlineTimer hostDeadline(15000);
    while (xdotool({u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"tint2"_s}).value_or(QString()).isEmpty()) {
        if (hostDeadline.hasExpired())
            QSKIP("no tray host (tint2) on the display");
        QTest::qWait(100);
    }
}

void TestE2eEvents::trayEntryShowsTheLoggedMessage()
{
    // A program folder whose path has a space and Korean letters, as on a Korean desktop.
    QTemporaryDir base;
    const QString appDir = base.filePath(u"보카리 프로그램"_s);
    QVERIFY(QDir().mkpath(appDir));
    VokariProcess vokari;
    vokari.setAppDir(appDir);
    vokari.setDisplay(m_display);
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = s.greetingAtStart = false;
    s.appMessageMode = s.saveEvents = true;
    const QByteArray record = encodeSettings(s);
    QCOMPARE(record.size(), SettingsRecordSize);
    QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, record));
    // A balloon does not close while the pointer rests on it, and a test before this one may have
    // left the pointer on the tray icon, where the start-up balloon appears.
    QVERIFY(xdotool({u"mousemove"_s, u"400"_s, u"300"_s}));
    QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));

    const QString message = u"보카리가 말한 것을 목록에서 봅니다\n둘째 줄도 보입니다"_s;
    QVERIFY(AppChannel::sendTo(AppChannel::serverName(vokari.runtimeDir()), message));
    QTRY_VERIFY_WITH_TIMEOUT(logText(vokari).contains(u"둘째 줄도 보입니다"_s), 10000);
    // Said and played out, and the "stop saying" entry gone from the menu again: the entries the
    // keys pass over are the ones counted below.
    QTRY_VERIFY_WITH_TIMEOUT(!vokari.trace().events(u"audio"_s).isEmpty()
                                 && vokari.trace().events(u"audio"_s).last().value(u"state"_s).toString() == u"end",
                             20000);
    Trace silent;
    QTRY_VERIFY_WITH_TIMEOUT(!currentMenu(vokari, silent)->entry(u"pmStopSaying"_s).visible, 5000);

    // "기타 기능" > "이벤트 목록 보기" in the real tray menu, with the keyboard.
    QStringList windows;
    // The icon alone: the status balloon sits over it for its ten seconds and would take the click.
    // On a loaded machine the balloon may wait for the icon's place before its ten seconds begin.
    QTRY_VERIFY2_WITH_TIMEOUT((windows = visibleWindows(vokari.pid())).size() == 1,
                              qPrintable(u"visible windows and heights: "_s + describeWindows(windows)), 45000);
    QCOMPARE(visibleWindows(vokari.pid(), 1, 64), windows);
    QVERIFY(xdotool({u"mousemove"_s, u"--window"_s, windows.first(), u"5"_s, u"5"_s, u"click"_s, u"1"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(visibleWindows(vokari.pid(), 150, 10000).size() == 1, 5000);   // the menu
    QTest::qWait(300);   // mapped is not yet holding the keyboard
    const auto menu = currentMenu(vokari, silent);
    QCOMPARE(menu->entry(u"pmEventsList"_s).caption, u"이벤트 목록 보기"_s);
    const QStringList presses = keys(u"Up"_s, upPresses(*menu, QString(), TrayIds::OtherFunctions)) + QStringList{u"Right"_s}
                                + keys(u"Up"_s, upPresses(*menu, TrayIds::OtherFunctions, u"pmEventsList"_s))
                                + QStringList{u"Return"_s};
    QVERIFY(xdotool(QStringList{u"key"_s, u"--delay"_s, u"150"_s} + presses));
    QTRY_COMPARE_WITH_TIMEOUT(vokari.trace().events(u"run"_s).size(), 1, 5000);
    const QJsonObject started = vokari.trace().events(u"run"_s).first();
    QCOMPARE(started.value(u"file"_s).toString(), vokari.appFile(u"events"_s));
    QCOMPARE(started.value(u"params"_s).toString(), QString());
    QVERIFY(vokari.stop());

    // The viewer in the program folder as an installed Vokari puts it there, a link to the program,
    // started as the shell would: by its path, without a parameter and, from the settings window,
    // with the log's full path as its one parameter.
    const QString built = QFileInfo(VokariProcess::programPath()).absolutePath() + u"/events"_s;
    QVERIFY(QFile::link(built, vokari.appFile(u"events"_s)));
    const QList<QStringList> parameterLists{{}, {vokari.appFile(u"events.lst"_s)}};
    for (const QStringList &parameters : parameterLists) {
        QProcess viewer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"VOKARI_APPDIR"_s);   // the viewer finds the log's folder by itself
        env.insert(u"DISPLAY"_s, m_display);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        viewer.setProcessEnvironment(env);
        viewer.start(started.value(u"file"_s).toString(), parameters);
        QVERIFY2(viewer.waitForStarted(), qPrintable(viewer.errorString()));
        const QString window = viewerWindow(viewer);
        QVERIFY2(!window.isEmpty(), "the viewer's window did not show");

        if (parameters.isEmpty()) {
            const QString shots = qEnvironmentVariable("VOKARI_SHOT_DIR", QDir::tempPath() + u"/vokari-shots"_s);
            QDir().mkpath(shots);
            QTest::qWait(500);   // painted
            const QString picture = shots + u"/events-viewer.png"_s;
            if (run(u"import"_s, {u"-window"_s, u"root"_s, picture}))
                qInfo("picture of the viewer: %s", qPrintable(picture));
        }

        // Into the search box, on to the list, all rows, copy; the text comes back from the
        // clipboard the viewer owns. Repeated until it does: a window just shown may miss keys.
        QString copied;
        QDeadlineTimer deadline(10000);
        while (!copied.contains(message) && !deadline.hasExpired()) {
            xdotool({u"windowfocus"_s, u"--sync"_s, window});
            xdotool({u"key"_s, u"--delay"_s, u"100"_s, u"ctrl+f"_s, u"Tab"_s, u"ctrl+a"_s, u"ctrl+c"_s});
            QTest::qWait(200);
            copied = run(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s}).value_or(QString());
        }
        QVERIFY2(copied.contains(message), qPrintable(copied));
        QVERIFY2(copied.count(u'\n') == 1, qPrintable(copied));   // one entry, its line break inside
        viewer.terminate();
        QVERIFY(viewer.waitForFinished(5000));
    }
}

QTEST_GUILESS_MAIN(TestE2eEvents)
#include "tst_e2e_events.moc"
