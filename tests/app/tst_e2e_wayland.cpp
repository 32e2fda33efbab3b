// The real vokari in a Wayland session: the weston compositor with XWayland, and Vokari started
// with both WAYLAND_DISPLAY and DISPLAY and no platform chosen, as a desktop session starts it. It
// must come up on XWayland, where its popup notice stands where it was told and its clipboard mode
// reads the clipboard while another program has the focus.
//
// weston runs nested in a private Xvfb (its x11 backend): its headless backend has no seat, and
// weston 10 crashes there as soon as an X program takes the clipboard.
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Runs an X tool against display; its output, trimmed, or nothing when it failed.
std::optional<QString> runOn(const QString &display, const QString &program, const QStringList &args,
                             const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, display);
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!input.isEmpty()) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A display number nobody uses, for the private X server weston runs in.
int freeDisplayNumber()
{
    for (int n = 600; n < 700; ++n)
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(n)) && !QFile::exists(u"/tmp/.X%1-lock"_s.arg(n)))
            return n;
    return -1;
}

// Xvfb, weston in it, and weston's XWayland; stopped (by their PIDs) with this object.
class WaylandSession
{
public:
    bool start(QString *why)
    {
        if (!m_runtime.isValid() || !QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return fail(why, u"no private runtime folder"_s);
        const int host = freeDisplayNumber();
        if (host < 0)
            return fail(why, u"no free X display number"_s);
        m_host.setProgram(u"Xvfb"_s);
        m_host.setArguments({u":%1"_s.arg(host), u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s, u"tcp"_s});
        m_host.setStandardOutputFile(QProcess::nullDevice());
        m_host.setStandardErrorFile(QProcess::nullDevice());
        m_host.start();
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(host)) && !deadline.hasExpired())
            QTest::qWait(50);
        if (!QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(host)))
            return fail(why, u"Xvfb did not start"_s);

        const QString log = m_runtime.filePath(u"weston.log"_s);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
        env.insert(u"DISPLAY"_s, u":%1"_s.arg(host));
        env.remove(u"WAYLAND_DISPLAY"_s);
        m_weston.setProcessEnvironment(env);
        m_weston.setProgram(u"weston"_s);
        m_weston.setArguments({u"--backend=x11-backend.so"_s, u"--xwayland"_s, u"--socket=vokari-test"_s,
                               u"--idle-time=0"_s, u"--log="_s + log});
        m_weston.setStandardOutputFile(QProcess::nullDevice());
        m_weston.setStandardErrorFile(QProcess::nullDevice());
        m_weston.start();
        // weston says which display its XWayland answers on; XWayland itself starts on demand.
        static const QRegularExpression listening(u"xserver listening on display (:\\d+)"_s);
        deadline.setRemainingTime(15000);
        while (!deadline.hasExpired() && m_weston.state() != QProcess::NotRunning) {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly)) {
                if (const auto match = listening.match(QString::fromUtf8(file.readAll())); match.hasMatch()) {
                    m_xwayland = match.captured(1);
                    break;
                }
            }
            QTest::qWait(50);
        }
        if (m_xwayland.isEmpty())
            return fail(why, u"weston did not offer XWayland"_s);
        return true;
    }
    ~WaylandSession()
    {
        for (QProcess *p : {&m_weston, &m_host}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(5000);
        }
    }

    QString waylandDisplay() const { return m_runtime.filePath(u"vokari-test"_s); }   // absolute: any runtime folder
    QString xwaylandDisplay() const { return m_xwayland; }
    QString log() const
    {
        QFile file(m_runtime.filePath(u"weston.log"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(2000)) : QString();
    }

private:
    static bool fail(QString *why, const QString &reason)
    {
        *why = reason;
        return false;
    }

    QTemporaryDir m_runtime;
    QProcess m_host;
    QProcess m_weston;
    QString m_xwayland;
};

} // namespace

class TestE2eWayland : public QObject
{
    Q_OBJECT

private slots:
    void onXWaylandPopupIsPlacedAndClipboardIsRead();
};

void TestE2eWayland::onXWaylandPopupIsPlacedAndClipboardIsRead()
{
    for (const QString &tool : {u"weston"_s, u"Xwayland"_s, u"Xvfb"_s, u"xdotool"_s, u"xclip"_s})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + u" is not installed (scripts/install-deps.sh installs it)"_s));
    WaylandSession session;
    QString why;
    if (!session.start(&why))
        QSKIP(qPrintable(u"no Wayland session here: "_s + why + u"\n"_s + session.log()));
    const QString x = session.xwaylandDisplay();

    VokariProcess vokari;
    TSettings s;
    applySettingsDefaults(s, vokari.appDir());
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = false;
    s.clipboardTTS = true;
    s.clipboardEverySeconds = 1;
    s.userFunction = 2;   // sentence reading, with the popup in the middle of the screen
    s.sentenceEveryMinutes = 1;
    s.popupSentence = true;
    s.popupPosition = 5;
    QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(s)));
    QVERIFY(vokari.writeAppFile(u"text.lst"_s, QByteArray("\xEF\xBB\xBF") + u"가운데 알림\r\n"_s.toUtf8()));
    if (!vokari.setFakeTime(u"@2024-03-05 15:04:05 x20"_s))
        QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");
    // As a Wayland desktop session starts it: both displays, no platform chosen.
    vokari.setEnv(u"WAYLAND_DISPLAY"_s, session.waylandDisplay());
    vokari.setEnv(u"DISPLAY"_s, x);
    vokari.setEnv(u"XDG_SESSION_TYPE"_s, u"wayland"_s);
    vokari.unsetEnv(u"QT_QPA_PLATFORM"_s);
    QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics() + session.log()));
    QVERIFY2(!vokari.standardOutput().contains(u"[Vokari V2.0]"_s), "it came up headless");

    // The popup is an X window of XWayland, centred as position 5 asks.
    QTRY_VERIFY_WITH_TIMEOUT(!vokari.trace().events(u"popup"_s).isEmpty(), 15000);
    const QStringList size = runOn(x, u"xdotool"_s, {u"getdisplaygeometry"_s}).value_or(QString()).split(u' ');
    QCOMPARE(size.size(), 2);
    const QString expected = u"%1,%2"_s.arg(size[0].toInt() / 2 - 90).arg(size[1].toInt() / 2 - 90);
    QString where;
    const auto popupPosition = [&] {
        const QString windows = runOn(x, u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                                          QString::number(vokari.pid())}).value_or(QString());
        for (const QString &w : windows.split(u'\n', Qt::SkipEmptyParts)) {
            const QString geometry = runOn(x, u"xdotool"_s, {u"getwindowgeometry"_s, w}).value_or(QString());
            if (geometry.contains(u"Geometry: 180x180"_s)) {
                static const QRegularExpression position(u"Position: (\\d+,\\d+)"_s);
                where = position.match(geometry).captured(1);
            }
        }
        return where;
    };
    QTRY_COMPARE_WITH_TIMEOUT(popupPosition(), expected, 5000);

    // Text another program puts on the clipboard is read from the background, spoken and taken.
    const QString copied = u"클립보드에서 읽기"_s;
    QVERIFY(runOn(x, u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-i"_s}, copied.toUtf8()));
    QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().spokenSinceStart().contains(copied), 10000);
    // Taken: emptied by Vokari, and no longer there for another program. Asked only once Vokari has
    // ended: weston 10's selection bridge at times dies (and XWayland with it) when two clients ask
    // for the clipboard at the same moment, and Vokari asks again at each poll after weston offers
    // its own copy in place of the emptied clipboard.
    const auto emptied = [&] {
        const QList<QJsonObject> events = vokari.trace().events(u"clipboard"_s);
        return std::any_of(events.cbegin(), events.cend(),
                           [](const QJsonObject &e) { return e.value(u"text"_s).toString().isEmpty(); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(emptied(), 5000);
    QVERIFY2(vokari.stop(), qPrintable(vokari.diagnostics() + u"\n--- weston ---\n"_s + session.log()));
    QVERIFY(runOn(x, u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s}).value_or(QString()) != copied);
}

QTEST_GUILESS_MAIN(TestE2eWayland)
#include "tst_e2e_wayland.moc"
