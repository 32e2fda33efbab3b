/*
 * Tests the Qt widget forms behind the relay: the line-sending form, the IP/port form, the adapter
 * that runs them modally for the relay, and the clipboard wrapper that writes to the trace. Forms
 * take RecordingDialogs so their validation messages can be read back, and their results are read
 * from public fields (accepted, line, ip, port) after a button or key press. Modal asks are driven
 * by zero-delay timers that press a button once the form's own event loop is running.
 */
#include "SendMessageToOther.h"
#include "messagingfakes.h"
#include "modify_ip_port.h"
#include "qtclipboard.h"
#include "trace.h"
#include "tracereader.h"
#include "widgetrelaydialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestRelayWidgets : public QObject
{
    Q_OBJECT

private slots:
    void sendLineDialog()
    {
        RecordingDialogs dialogs;
        TfrmSendLineMsg form(dialogs);
        QCOMPARE(form.objectName(), u"TfrmSendLineMsg"_s);
        QCOMPARE(form.windowTitle(), u"Send Message over the net."_s);
        QCOMPARE(form.btnSend->objectName(), u"btnSend"_s);
        QCOMPARE(form.btnSend->text(), u"전송"_s);
        QCOMPARE(form.btnCancel->text(), u"취소"_s);

        form.caption = u"네트워크로 메세지 보내기"_s;
        form.prompt = u"1.2.3.4:80로 메세지를 보낼 메세지를 입력하세요."_s;
        form.edMsgLine->setText(u"left from last time"_s);
        // show() is where caption and prompt reach the title and label and where the line left
        // from the last use is cleared, so they must be set before it.
        form.show();
        QCOMPARE(form.windowTitle(), form.caption);
        QCOMPARE(form.lbTitle->text(), form.prompt);
        QVERIFY(form.edMsgLine->text().isEmpty());

        form.edMsgLine->setText(u" \t "_s);
        // A line of blanks is refused with a message; the form stays open and not accepted.
        form.btnSend->click();
        QCOMPARE(dialogs.messages, QStringList{u"문장을 입력하세요!"_s});
        QVERIFY(form.isVisible());
        QVERIFY(!form.accepted);

        form.edMsgLine->setText(u"  안녕 하세요 "_s);
        QTest::keyClick(form.edMsgLine, Qt::Key_Return);   // Enter sends as the button does
        QVERIFY(form.accepted);
        // Only the outer blanks are trimmed; the space between the words stays.
        QCOMPARE(form.line, u"안녕 하세요"_s);
        QVERIFY(!form.isVisible());

        form.show();
        // Cancel after a success resets accepted, so an earlier accept can't carry over to the
        // next use.
        form.btnCancel->click();
        QVERIFY(!form.accepted);
    }

    void targetDialog()
    {
        RecordingDialogs dialogs;
        TfrmModifyIPPort form(dialogs);
        QCOMPARE(form.windowTitle(), u"IP/Port 변경"_s);
        // The address box holds at most 25 characters and the port box 6.
        QCOMPARE(form.edIP->maxLength(), 25);
        QCOMPARE(form.edPort->maxLength(), 6);
        QCOMPARE(form.btnSave->text(), u"저장"_s);

        form.prompt = u"메세지를 받을 컴퓨터의 IP 번호나 DNS 주소를 입력하세요,"_s;
        form.ip = u"127.0.0.1"_s;
        form.port = u"80"_s;
        form.show();
        QCOMPARE(form.lbTitle->text(), form.prompt);
        QCOMPARE(form.edIP->text(), u"127.0.0.1"_s);
        QCOMPARE(form.edPort->text(), u"80"_s);

        form.edIP->setText(u"  "_s);
        // A blank address is refused with a message, and the form stays open.
        form.btnSave->click();
        QCOMPARE(dialogs.messages, QStringList{u"IP나 DNS를 입력하세요!"_s});
        QVERIFY(form.isVisible() && !form.accepted);

        form.edIP->setText(u" relay.example "_s);
        form.edPort->setText(u" 8080"_s);
        form.btnSave->click();
        QVERIFY(form.accepted);
        // Save trims both boxes and writes the results back into ip and port.
        QCOMPARE(form.ip, u"relay.example"_s);
        QCOMPARE(form.port, u"8080"_s);
    }

    void relayAsksThroughTheDialogs()
    {
        RecordingDialogs dialogs;
        WidgetRelayDialogs relayDialogs(dialogs);
        TfrmSendLineMsg &form = relayDialogs.frmSendLineMsg();
        // askLine runs the form modally and only returns once it closes, so the click is queued:
        // the zero-delay timer fires inside the form's event loop and the answer comes back as the
        // return value.
        QTimer::singleShot(0, &form, [&form] {
            form.edMsgLine->setText(u"줄"_s);
            form.btnSend->click();
        });
        QCOMPARE(relayDialogs.askLine(u"c"_s, u"p"_s), std::optional<QString>(u"줄"_s));
        QTimer::singleShot(0, &form, [&form] { form.btnCancel->click(); });
        // Cancel gives an empty optional, not an empty string.
        QCOMPARE(relayDialogs.askLine(u"c"_s, u"p"_s), std::optional<QString>());

        TfrmModifyIPPort &target = relayDialogs.frmModifyIPPort();
        QTimer::singleShot(0, &target, [&target] { target.btnSave->click(); });
        // Saving untouched boxes returns the ip and port passed in, since the form is prefilled
        // with them.
        const auto answer = relayDialogs.askTarget(u"p"_s, u"10.0.0.9"_s, u"7070"_s);
        QVERIFY(answer);
        QCOMPARE(answer->ip, u"10.0.0.9"_s);
        QCOMPARE(answer->port, u"7070"_s);
    }

    void clipboardIsTraced()
    {
        TraceReader reader;
        Trace trace(reader.path());
        QtClipboard clipboard(trace);
        clipboard.setText(u"http://127.0.0.1:80/vokari=안녕=vokari"_s);
        QCOMPARE(clipboard.text(), u"http://127.0.0.1:80/vokari=안녕=vokari"_s);
        clipboard.clear();
        QVERIFY(clipboard.text().isEmpty());
        // Each setText and clear is traced under the clipboard tag in order, the clear as an empty
        // text.
        QCOMPARE(reader.texts(u"clipboard"_s), (QStringList{u"http://127.0.0.1:80/vokari=안녕=vokari"_s, QString()}));
    }
};

QTEST_MAIN(TestRelayWidgets)
#include "tst_relaywidgets.moc"
