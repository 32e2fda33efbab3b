// The workshop's clipboard copy on a real X display: another program (xclip) reads what it put
// there, and a running Vokari in clipboard mode speaks it, asking for it only when it changed.
// Skipped without a display; run it under scripts/with-test-services.sh.
#include "httpclient.h"
#include "muMessageTest.h"
#include "settingsrecord.h"
#include "vokariprocess.h"
#include "workshoptesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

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

// Vokari reading the clipboard at a poll every second, with nothing else that speaks.
TSettings clipboardReading(const QString &appDir)
{
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    s.timeAnnouncement = s.sponsorSignal = false;
    s.greetingAtStart = false;
    s.clipboardTTS = true;
    s.clipboardEverySeconds = 1;
    return s;
}

// Clipboard text that counts how often another program asked this process for it. The clipboard
// keeps it after the test, so it shares the count.
class CountedText : public QMimeData
{
public:
    CountedText(const QString &text, std::shared_ptr<int> asked)
        : m_asked(std::move(asked))
    {
        setText(text);
    }

protected:
    QVariant retrieveData(const QString &type, QMetaType preferred) const override
    {
        ++*m_asked;
        return QMimeData::retrieveData(type, preferred);
    }

private:
    std::shared_ptr<int> m_asked;
};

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
        TSettings s = clipboardReading(vokari.appDir());
        s.clipboardUseProtocol = true;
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

    // Polling every second must not ask the clipboard's owner every second: once Vokari has read a
    // text it leaves it alone until something new is copied, and then reads the new text.
    void vokariAsksTheOwnerOnlyAfterACopy()
    {
        VokariProcess vokari;
        vokari.setDisplay(qEnvironmentVariable("DISPLAY"));
        QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(clipboardReading(vokari.appDir()))));
        if (!vokari.setFakeTime(u"@2024-03-05 15:04:05 x20"_s))   // a poll every 50 ms
            QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));
        // Emptied at start, so that only what is copied afterwards is read.
        QTRY_VERIFY_WITH_TIMEOUT(!vokari.trace().events(u"clipboard"_s).isEmpty(), 5000);

        // Blank text is not taken, so this process keeps owning the clipboard and sees every ask.
        const auto asked = std::make_shared<int>(0);
        QGuiApplication::clipboard()->setMimeData(new CountedText(u" \t "_s, asked));
        QTRY_VERIFY_WITH_TIMEOUT(*asked > 0, 5000);
        const int afterFirstRead = *asked;
        QTest::qWait(1500);   // some thirty polls
        QCOMPARE(*asked, afterFirstRead);

        const auto askedAgain = std::make_shared<int>(0);
        QGuiApplication::clipboard()->setMimeData(new CountedText(u"새로 복사한 글"_s, askedAgain));
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().texts(u"speak"_s).contains(u"새로 복사한 글"_s), 10000);
        QVERIFY(*askedAgain > 0);
        QVERIFY2(vokari.stop(), qPrintable(vokari.diagnostics()));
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
