// The workshop's clipboard copy on a real X display: another program (xclip) reads what it put
// there, and a running Vokari in clipboard mode speaks it. Skipped without a display; run it
// under scripts/with-test-services.sh.
#include "httpclient.h"
#include "muMessageTest.h"
#include "settingsrecord.h"
#include "vokariprocess.h"
#include "workshoptesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool onX11()
{
    return QGuiApplication::platformName() == u"xcb";
}

// The clipboard as xclip reads it. The window that owns the clipboard lives in this process, so
// the event loop must run while xclip asks for it.
QString xclipOutput()
{
    QProcess xclip;
    xclip.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-o"_s});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 5000)) {
        xclip.kill();
        xclip.waitForFinished();
        return u"<xclip hung>"_s;
    }
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

class TestWorkshopClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!onX11())
            QSKIP("needs an X display (scripts/with-test-services.sh)");
        if (QStandardPaths::findExecutable(u"xclip"_s).isEmpty())
            QSKIP("needs xclip");
    }

    void copyLandsOnTheClipboard_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("untrimmed lines") << u" 첫째 줄\n둘째 줄 "_s << false << u" 첫째 줄\r\n둘째 줄 "_s;
        QTest::newRow("inside the wrapper") << u"안녕, 보카리?"_s << true << u"<vokari>안녕, 보카리?</vokari>"_s;
    }

    void copyLandsOnTheClipboard()
    {
        QFETCH(QString, memo);
        QFETCH(bool, protocol);
        QFETCH(QString, clipboard);
        LocalReceiver receiver;
        const std::unique_ptr<HttpClient> http = createHttpClient();
        RecordingDialogs dialogs;
        TfrmVokariMsgTest window(*http, dialogs, receiver.path());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (protocol)
            window.ckbUseProtocol->click();
        window.memoClipboardTTS->setPlainText(memo);
        window.sbtnCopyTextToClipboard->click();
        QCOMPARE(xclipOutput(), clipboard);
    }

    void vokariSpeaksTheCopy()
    {
        VokariProcess vokari;
        vokari.setDisplay(qEnvironmentVariable("DISPLAY"));
        TSettings s;
        applySettingsDefaults(s, vokari.appDir());
        s.startWithFunctions = true;
        s.timeAnnouncement = s.sponsorSignal = false;
        s.greetingAtStart = false;
        s.clipboardTTS = s.clipboardUseProtocol = true;
        s.clipboardEverySeconds = 1;
        const QByteArray record = encodeSettings(s);
        QCOMPARE(record.size(), SettingsRecordSize);
        QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, record));
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));

        const std::unique_ptr<HttpClient> http = createHttpClient();
        RecordingDialogs dialogs;
        TfrmVokariMsgTest window(*http, dialogs, AppChannel::serverName(vokari.runtimeDir()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ckbUseProtocol->click();
        window.memoClipboardTTS->setPlainText(u"클립보드에서 읽을 글"_s);
        window.sbtnCopyTextToClipboard->click();
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().texts(u"speak"_s).contains(u"클립보드에서 읽을 글"_s), 10000);
        QVERIFY(vokari.stop());
        QCOMPARE(dialogs.messages, QStringList());
    }
};

int main(int argc, char *argv[])
{
    // The registration picks the offscreen platform, whose clipboard no other program can see.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWorkshopClipboard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workshopclipboard.moc"
