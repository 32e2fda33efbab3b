// The workshop window's rules, driven as a user would: keys, clicks and menu items, against a
// fake receiver on the local channel and a scripted HTTP client.
#include "fakehttpclient.h"
#include "muMessageTest.h"
#include "sampletexts.h"
#include "systeminfo.h"
#include "textfile.h"
#include "workshoptesting.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The success reply. f9SendsOverHttp shows that another reply ending in "sent" is also accepted,
// while "Not Found" gives the send-error dialog.
const QString Sent = u"Vokari : Your message has been sent."_s;

// The window as the program shows it, started up and with the keyboard focus.
struct Workshop
{
    // http and dialogs are declared before window, so they are constructed before the window takes
    // them by reference.
    explicit Workshop(const QString &channelPath)
        : window(http, dialogs, channelPath)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A status text appears whether or not the receiver listens (see startUp), so this waits
        // for the activation in both cases.
        QTRY_VERIFY(!window.statusText().isEmpty());   // the start-up activation ran
    }

    // Puts the focus into the memo of page (0..2), as a user clicking there would.
    void focusPage(int page)
    {
        window.PageControl1->setCurrentIndex(page);
        // Memos are in page order: 0 the app memo, 1 the network memo, 2 the clipboard memo.
        QPlainTextEdit *const memos[] = {window.memoAppMode, window.MemoIPSend, window.memoClipboardTTS};
        memos[page]->setFocus();
        QTRY_VERIFY(memos[page]->hasFocus());
    }

    // Sends to whatever has the focus, so focusPage comes first. The window handles F8 and F9 from
    // any page's memo.
    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    FakeHttpClient http;
    RecordingDialogs dialogs;
    TfrmVokariMsgTest window;
};

// What the receiver got up to a closing text sent after the action: anything the action sent
// has arrived by then.
QStringList receivedBefore(LocalReceiver &receiver)
{
    const QString end = u"-- end --"_s;
    if (!AppChannel::sendTo(receiver.path(), end))
        return {u"<receiver unreachable>"_s};
    if (!QTest::qWaitFor([&] { return receiver.texts.contains(end); }, 5000))
        return {u"<closing text never arrived>"_s};
    // Taking everything before the marker drops the marker and anything after it. An empty list
    // means the action sent nothing.
    return receiver.texts.mid(0, receiver.texts.indexOf(end));
}

// Start and end tags of voice markup: every element opened is closed, innermost first.
bool tagsBalance(const QString &text)
{
    // Group 1 is the slash of an end tag, group 2 the name and group 3 the slash of a self-closing
    // tag. For example, "<a><b/></a>" pushes a, skips b and pops a, so it is balanced.
    static const QRegularExpression tag(u"<(/?)([A-Za-z]+)[^>]*?(/?)>"_s);
    QStringList open;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Names are lowercased, so "<Pitch>" is closed by "</pitch>".
        const QString name = m.captured(2).toLower();
        // Self-closing elements open nothing, so they are skipped.
        if (!m.captured(3).isEmpty())
            continue;
        // An end tag with nothing open, or one that closes an element other than the innermost,
        // fails at once.
        if (m.captured(1).isEmpty())
            open.append(name);
        else if (open.isEmpty() || open.takeLast() != name)
            return false;
    }
    // Elements still open at the end were never closed.
    return open.isEmpty();
}

} // namespace

class TestWorkshopWindow : public QObject
{
    Q_OBJECT

private slots:
    void startUp_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("status");
        QTest::newRow("Vokari running") << true << u"Vokari 실행중입니다.  (^_^)"_s;
        QTest::newRow("Vokari not running") << false << u"Vokar를 먼저 실행해 주세요.  (-___-)a"_s;
    }

    void startUp()
    {
        QFETCH(bool, listening);
        QFETCH(QString, status);
        LocalReceiver receiver;
        // Without listen() the receiver's path has no server behind it, so start-up shows the
        // second status.
        if (listening)
            QVERIFY(receiver.listen());
        FakeHttpClient http;
        RecordingDialogs dialogs;
        TfrmVokariMsgTest window(http, dialogs, receiver.path());
        // Before show the title has no version; after start-up it gains " V" and VOKARI_VERSION.
        QCOMPARE(window.windowTitle(), u"Vokari Workshop"_s);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(window.statusText(), status);
        QCOMPARE(window.windowTitle(), u"Vokari Workshop V"_s + QStringLiteral(VOKARI_VERSION));
        // Defaults: the local address from localAddress() and port 7070, on page 0 with the box
        // unticked.
        QCOMPARE(window.edIPtoSend->text(), localAddress());
        QCOMPARE(window.edPorttoSend->text(), u"7070"_s);
        QCOMPARE(window.PageControl1->currentIndex(), 0);
        QTRY_VERIFY(window.memoAppMode->hasFocus());
        QVERIFY(!window.ckbUseProtocol->isChecked());
        QCOMPARE(window.width(), 650);
        // The width is fixed at 650, and only a lower bound is checked for the height.
        QVERIFY(window.height() >= 550);

        // Each page hands the focus to its memo.
        window.PageControl1->setCurrentIndex(2);
        QTRY_VERIFY(window.memoClipboardTTS->hasFocus());
        window.PageControl1->setCurrentIndex(1);
        QTRY_VERIFY(window.MemoIPSend->hasFocus());
        QCOMPARE(dialogs.messages, QStringList());
    }

    void f8SendsOnTheLocalChannel_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QStringList askForText{u"문장을 입력하세요!"_s};
        // F8 trims the memo and joins lines with CR LF. An empty or blank memo sends nothing and
        // asks for text, unless the protocol box is ticked, when the empty wrapper is still sent.
        QTest::newRow("trimmed") << u"  안녕 하세요 \n"_s << false << 0 << QStringList{u"안녕 하세요"_s} << none;
        QTest::newRow("lines joined by CR LF") << u"첫째\n둘째"_s << false << 0 << QStringList{u"첫째\r\n둘째"_s} << none;
        QTest::newRow("empty") << QString() << false << 0 << none << askForText;
        QTest::newRow("only blanks and line breaks") << u" \n\t \n "_s << false << 0 << none << askForText;
        QTest::newRow("wrapper around an empty memo") << QString() << true << 0 << QStringList{u"<vokari></vokari>"_s} << none;
        QTest::newRow("wrapper around a blank memo") << u" \n "_s << true << 0 << QStringList{u"<vokari></vokari>"_s} << none;
        // F8 always sends the app memo, whatever page has the focus; these rows press it from
        // pages 1 and 2.
        QTest::newRow("wrapper around the trimmed text, from the network page")
            << u" 안녕 \n"_s << true << 1 << QStringList{u"<vokari>안녕</vokari>"_s} << none;
        QTest::newRow("from the clipboard page") << u"<cmd>time</cmd>"_s << false << 2 << QStringList{u"<cmd>time</cmd>"_s} << none;
    }

    void f8SendsOnTheLocalChannel()
    {
        QFETCH(QString, memo);
        QFETCH(bool, protocol);
        QFETCH(int, page);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, messages);
        LocalReceiver receiver;
        QVERIFY(receiver.listen());
        Workshop w(receiver.path());
        w.window.ckbUseProtocol->setChecked(protocol);
        // The memo is filled on page 0 even when the key is pressed on another page.
        w.window.memoAppMode->setPlainText(memo);
        w.focusPage(page);
        w.press(Qt::Key_F8);
        QCOMPARE(receivedBefore(receiver), sent);
        QCOMPARE(w.dialogs.messages, messages);
        // Sending leaves the memo untouched; only the sent copy is trimmed.
        QCOMPARE(w.window.memoAppMode->toPlainText(), memo);
    }

    void f8WithoutVokari()
    {
        LocalReceiver receiver;   // not listening
        Workshop w(receiver.path());
        const QString status = w.window.statusText();
        w.window.memoAppMode->setPlainText(u"안녕"_s);
        w.focusPage(0);
        w.press(Qt::Key_F8);
        // An unreachable channel raises this dialog and leaves the status as start-up set it.
        QCOMPARE(w.dialogs.messages, QStringList{u"Vokari를 실행하고 [어플리케이션에서 메세지 받기]를 선택하십시오!"_s});
        QCOMPARE(w.window.statusText(), status);

        // Vokari started later: the next press reaches it, though the status was set once.
        QVERIFY(receiver.listen());
        // The channel is looked up again on each press, so the second press reaches the receiver
        // that now listens, while the status stays stale.
        w.press(Qt::Key_F8);
        QCOMPARE(receivedBefore(receiver), QStringList{u"안녕"_s});
        QCOMPARE(w.window.statusText(), status);
    }

    void f9SendsOverHttp_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("reply");      // a null reply: the request fails
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("messages");
        const QStringList none;
        const QString host = u"http://127.0.0.1:7070"_s;
        QTest::newRow("Korean, percent-encoded") << u"127.0.0.1"_s << u"7070"_s << u"안녕"_s << Sent
                                                 << QStringList{host + u"/vokari=%EC%95%88%EB%85%95=vokari"_s} << none;
        // "?" becomes %3F, the space %20 and "#" %23, so the text cannot be cut off as a query or
        // fragment.
        QTest::newRow("? and # escaped, not cut") << u"127.0.0.1"_s << u"7070"_s << u"정말? 1#2"_s << Sent
                                                  << QStringList{host + u"/vokari=%EC%A0%95%EB%A7%90%3F%201%232=vokari"_s} << none;
        // "\n a\nb \n" trims to "a\nb", and its CR LF is encoded as %0D%0A.
        QTest::newRow("trimmed, lines joined by CR LF") << u"127.0.0.1"_s << u"7070"_s << u"\n a\nb \n"_s << Sent
                                                        << QStringList{host + u"/vokari=a%0D%0Ab=vokari"_s} << none;
        // Blanks around the address and port are removed before the URL is built.
        QTest::newRow("address and port trimmed") << u" 10.0.0.7 "_s << u" 80\t"_s << u"x"_s << u"… sent"_s
                                                  << QStringList{u"http://10.0.0.7:80/vokari=x=vokari"_s} << none;
        // The request is still made and recorded; only the reply text decides the error dialog.
        QTest::newRow("reply without sent") << u"127.0.0.1"_s << u"7070"_s << u"x"_s << u"Not Found"_s
                                            << QStringList{host + u"/vokari=x=vokari"_s}
                                            << QStringList{u"메세지 전송 에러. 다시 시도해 보십시오!"_s};
        // A null reply makes the fake client fail the request, which gives the connection dialog.
        QTest::newRow("request fails") << u"127.0.0.1"_s << u"7070"_s << u"x"_s << QString()
                                       << QStringList{host + u"/vokari=x=vokari"_s}
                                       << QStringList{u"인터넷이나 와이파이에 접속이 되어 있는지 확인해 보십시오!"_s};
        // A blank message, a blank address or an empty port sends no request at all, so urls stays
        // empty.
        QTest::newRow("blank message") << u"127.0.0.1"_s << u"7070"_s << u" \n\t"_s << Sent << none
                                       << QStringList{u"보낼 메세지를 입력하세요!"_s};
        QTest::newRow("blank address") << u"  "_s << u"7070"_s << u"x"_s << Sent << none
                                       << QStringList{u"IP와 Port 번호를 입력하세요!"_s};
        QTest::newRow("empty port") << u"127.0.0.1"_s << QString() << u"x"_s << Sent << none
                                    << QStringList{u"IP와 Port 번호를 입력하세요!"_s};
    }

    void f9SendsOverHttp()
    {
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, memo);
        QFETCH(QString, reply);
        QFETCH(QStringList, urls);
        QFETCH(QStringList, messages);
        LocalReceiver receiver;
        Workshop w(receiver.path());
        if (reply.isNull())
            w.http.queueError(u"Connection refused"_s);
        else
            w.http.queueReply(reply);
        // The wrapper belongs to the local channel and the clipboard, never to the network.
        w.window.ckbUseProtocol->setChecked(true);
        w.window.edIPtoSend->setText(address);
        w.window.edPorttoSend->setText(port);
        w.window.MemoIPSend->setPlainText(memo);
        // Pressed on page 0: F9 still sends MemoIPSend.
        w.focusPage(0);
        w.press(Qt::Key_F9);
        // The button comes back once the request, successful or not, has finished.
        QTRY_VERIFY(w.window.btnSendOverIP->isEnabled());
        // QTRY because the dialog may come up after the button is enabled again.
        QTRY_COMPARE(w.dialogs.messages, messages);
        QCOMPARE(w.http.urls(), urls);
        QCOMPARE(w.window.MemoIPSend->toPlainText(), memo);
    }

    void f9WhileSendingDoesNothing()
    {
        LocalReceiver receiver;
        Workshop w(receiver.path());
        QSemaphore answer;
        // The handler blocks until the semaphore is released, keeping the first request open while
        // the second F9 is pressed.
        w.http.setHandler([&answer](const QString &) {
            answer.acquire();
            return Sent;
        });
        // The port keeps its default of 7070.
        w.window.edIPtoSend->setText(u"127.0.0.1"_s);
        w.window.MemoIPSend->setPlainText(u"한 번만"_s);
        w.focusPage(1);
        w.press(Qt::Key_F9);
        // The button is disabled as soon as the first request starts.
        QVERIFY(!w.window.btnSendOverIP->isEnabled());
        // This press comes while the button is disabled and must start nothing; size() == 1 below
        // shows it was ignored.
        w.press(Qt::Key_F9);
        answer.release();
        QTRY_VERIFY(w.window.btnSendOverIP->isEnabled());
        QCOMPARE(w.http.urls().size(), 1);
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    void previewShowsTheUntrimmedMessage()
    {
        LocalReceiver receiver;
        Workshop w(receiver.path());
        w.window.MemoIPSend->setPlainText(u" 첫째\n둘째 "_s);
        // SpeedButton5 shows the message in a dialog instead of sending it: untrimmed, with lines
        // joined by CR LF, inside "vokari=" and "=vokari", and not percent-encoded.
        w.window.SpeedButton5->click();
        QCOMPARE(w.dialogs.messages, QStringList{u"vokari= 첫째\r\n둘째 =vokari"_s});
        QCOMPARE(w.http.urls(), QStringList());
    }

    void clipboardCopy_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<bool>("protocol");
        QTest::addColumn<QString>("clipboard");
        // Unlike F8 the copy is not trimmed, but its lines still become CR LF. An empty memo
        // without the wrapper leaves an empty clipboard.
        QTest::newRow("untrimmed text") << u" 안녕\n하세요 "_s << false << u" 안녕\r\n하세요 "_s;
        QTest::newRow("wrapper around untrimmed text") << u" 안녕 "_s << true << u"<vokari> 안녕 </vokari>"_s;
        QTest::newRow("empty memo empties the clipboard") << QString() << false << QString();
        QTest::newRow("wrapper around an empty memo") << QString() << true << u"<vokari></vokari>"_s;
    }

    void clipboardCopy()
    {
        QFETCH(QString, memo);
        QFETCH(bool, protocol);
        QFETCH(QString, clipboard);
        LocalReceiver receiver;
        Workshop w(receiver.path());
        // Something is on the clipboard beforehand, so the empty-memo row shows that the copy
        // replaced it.
        QGuiApplication::clipboard()->setText(u"이전에 복사한 글"_s);
        // Clicked before the memo is filled, because toggling the box empties the clipboard memo
        // (see clearing).
        if (protocol)
            w.window.ckbUseProtocol->click();
        w.window.memoClipboardTTS->setPlainText(memo);
        w.window.sbtnCopyTextToClipboard->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(w.dialogs.messages, QStringList());
    }

    void clearing()
    {
        LocalReceiver receiver;
        Workshop w(receiver.path());
        const auto fill = [&w] {
            w.window.memoAppMode->setPlainText(u"앱"_s);
            w.window.MemoIPSend->setPlainText(u"네트워크"_s);
            w.window.memoClipboardTTS->setPlainText(u"클립보드"_s);
        };
        const auto memos = [&w] {
            return QStringList{w.window.memoAppMode->toPlainText(), w.window.MemoIPSend->toPlainText(),
                               w.window.memoClipboardTTS->toPlainText()};
        };

        // Ticking and unticking the protocol box each empty the clipboard memo, and nothing else.
        for (const bool ticked : {true, false}) {
            fill();
            w.window.ckbUseProtocol->click();
            QCOMPARE(w.window.ckbUseProtocol->isChecked(), ticked);
            QCOMPARE(memos(), (QStringList{u"앱"_s, u"네트워크"_s, QString()}));
        }
        fill();
        // SpeedButton2 empties only the app memo.
        w.window.SpeedButton2->click();
        QCOMPARE(memos(), (QStringList{QString(), u"네트워크"_s, u"클립보드"_s}));
        fill();
        // sbtnEmptyMemoClipboardTTS empties only the clipboard memo.
        w.window.sbtnEmptyMemoClipboardTTS->click();
        QCOMPARE(memos(), (QStringList{u"앱"_s, u"네트워크"_s, QString()}));
    }

    void commandDoubleClickReplacesTheMemo()
    {
        LocalReceiver receiver;
        Workshop w(receiver.path());
        w.window.memoAppMode->setPlainText(u"지울 글"_s);
        QListWidget *list = w.window.ListBox1;
        // The list holds 9 command entries.
        QCOMPARE(list->count(), 9);
        // value(0) gives a null pointer when no entry matches, which the QVERIFY below reports.
        QListWidgetItem *item = list->findItems(u"goto:http://"_s, Qt::MatchExactly).value(0);
        QVERIFY(item);
        // The view counts a double-click only on the entry the press before it hit.
        const QPoint entry = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry);
        // The double-clicked entry, wrapped in <cmd> and </cmd>, replaces the whole memo.
        QCOMPARE(w.window.memoAppMode->toPlainText(), u"<cmd>goto:http://</cmd>"_s);

        // A double-click beside the entries, with none selected, changes nothing.
        list->clearSelection();
        w.window.memoAppMode->setPlainText(u"그대로"_s);
        // Near the bottom-left of the viewport, below the 9 entries, so no item is hit.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
        QCOMPARE(w.window.memoAppMode->toPlainText(), u"그대로"_s);
    }

    void samplesReplaceTheMemo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<SampleText>("sample");
        QTest::newRow("단순 문장") << u"pmSamplePlain"_s << SampleText::Plain;
        QTest::newRow("태그 문장") << u"pmSampleTagged"_s << SampleText::Tagged;
        QTest::newRow("LANGID 선택") << u"pmSampleLanguage"_s << SampleText::Language;
        QTest::newRow("높이") << u"pmSamplePitch"_s << SampleText::Pitch;
        QTest::newRow("빠르기") << u"pmSampleRate"_s << SampleText::Rate;
        QTest::newRow("스펠링") << u"pmSampleSpelling"_s << SampleText::Spelling;
        QTest::newRow("소리 크기") << u"pmSampleVolume"_s << SampleText::Volume;
    }

    void samplesReplaceTheMemo()
    {
        QFETCH(QString, action);
        QFETCH(SampleText, sample);
        const QString text = sampleText(sample);
        // A sample has at least one line break, every break is CR LF (no LF without a CR before
        // it), and its markup balances.
        QVERIFY(text.contains(u"\r\n"_s));
        QVERIFY(!text.contains(QRegularExpression(u"[^\r]\n"_s)));
        QVERIFY2(tagsBalance(text), qPrintable(text));

        LocalReceiver receiver;
        QVERIFY(receiver.listen());
        Workshop w(receiver.path());
        w.window.memoAppMode->setPlainText(u"지울 글"_s);
        QAction *item = w.window.findChild<QAction *>(action);
        QVERIFY(item);
        // Triggering the menu action replaces whatever the app memo held.
        item->trigger();
        // What goes out is the sample as written, line breaks and all.
        w.focusPage(0);
        w.press(Qt::Key_F8);
        // Compared with the sample trimmed, because F8 trims what it sends.
        QCOMPARE(receivedBefore(receiver), QStringList{text.trimmed()});
    }

    void textFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF\xEB\x98\xA0 ok\r\n") << u"똠 ok\r\n"_s;
        QTest::newRow("UTF-16LE with its mark") << QByteArray("\xFF\xFE\x20\xB6\x41\x00", 6) << u"똠A"_s;
        QTest::newRow("UTF-16BE with its mark") << QByteArray("\xFE\xFF\xB6\x20\x00\x41", 6) << u"똠A"_s;
        // 똠 is outside EUC-KR: only the Windows code page holds it.
        QTest::newRow("no mark: code page 949") << QByteArray("\x8C\x63 \xC7\xD1") << u"똠 한"_s;
        QTest::newRow("no mark, plain ASCII") << QByteArray("hello") << u"hello"_s;
        // A mark with nothing after it decodes to an empty text.
        QTest::newRow("a mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    }

    void textFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTextFile(bytes), text);
    }

    void openFileReplacesTheAppMemo()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("\xEF\xBB\xBF\xEC\xB2\xAB\r\n\xEB\x91\x98");   // 첫 CR LF 둘
        file.close();
        LocalReceiver receiver;
        Workshop w(receiver.path());
        w.window.memoAppMode->setPlainText(u"지울 글"_s);
        w.window.loadIntoAppMemo(file.fileName());
        // The UTF-8 mark is dropped, and the file's CR LF comes back from the memo as a single
        // "\n".
        QCOMPARE(w.window.memoAppMode->toPlainText(), u"첫\n둘"_s);
    }
};

QTEST_MAIN(TestWorkshopWindow)
#include "tst_workshopwindow.moc"
