/*
 * Builds the workshop's one window and sends what it composes to Vokari in three ways: the first
 * page over the local channel through AppChannel, the second as an HTTP request made by HttpClient
 * on a worker QThread, and the third by putting text on the clipboard. The constructor first
 * builds the pages, the reference lists, the menu and the status bar, which create every widget
 * pointer, and only then connects signals to those pointers. The first show queues FormActivate,
 * which fills the IP field, the title and the status. m_sending is the one piece of state shared
 * with the worker thread: btnSendOverIP stays disabled while it is set, and the destructor waits
 * on it.
 */
#include "muMessageTest.h"

#include "appchannel.h"
#include "dialogs.h"
#include "httpclient.h"
#include "messageurl.h"
#include "systeminfo.h"
#include "tavrin.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Chosen by ShowVokariStatus from one IsVokariRunning check; within this file that happens only in
// FormActivate, after the first show.
const QString StatusRunning = u"Vokari 실행중입니다.  (^_^)"_s;
const QString StatusNotRunning = u"Vokar를 먼저 실행해 주세요.  (-___-)a"_s;

// Fills ListBox1. A double-click puts the chosen command into the first memo between <cmd> and
// </cmd>.
const QStringList Commands = {
    u"time"_s, u"today"_s, u"weather"_s, u"goto:http://"_s, u"diskspace"_s,
    u"nextsong"_s, u"prevsong"_s, u"stopsong"_s, u"playsong"_s,
};

// One row of ListView1: markup goes in the first column, description in the second.
struct MarkupRow
{
    QString markup;
    QString description;
};

// The number of rows also sets ListView1's fixed height in buildReferenceLists, so a row added
// here makes the list taller instead of adding a scroll bar.
const QList<MarkupRow> MarkupReference = {
    {u"<volume level=\"50\">텍스트</volume>"_s, u"소리 크기 (0 ~ 100)"_s},
    {u"<rate absspeed=\"5\">텍스트</rate>"_s, u"절대 속도 (-10 ~ 0 ~ 10)"_s},
    {u"<rate speed=\"5\">텍스트</rate>"_s, u"상대 속도 (-10 ~ 0 ~ 10)"_s},
    {u"<pitch absmiddle=\"5\">텍스트</pitch>"_s, u"음 절대 높이 (-10 ~ 0 ~ 10)"_s},
    {u"<pitch middle=\"5\">텍스트</pitch>"_s, u"음 상대 높이 (-10 ~ 0 ~ 10)"_s},
    {u"<emph>텍스트</emph>"_s, u"강조"_s},
    {u"<spell>텍스트</spell>"_s, u"철자를 읽는다 (영문)"_s},
    {u"<silence msec=\"500\"/>"_s, u"무음(공백) 넣기"_s},
    // espeak-ng's Korean voice; Vokari honours a voice element's language, not its name.
    {u"<voice required=\"Name=ko\">텍스트</voice>"_s, u"목소리를 선택한다"_s},
};

// Shown in ListBoxLANGID as plain text, one entry per item.
const QStringList LanguageIds = {
    u"한국어 : 412"_s, u"영어 (US) : 409"_s, u"영어 (UK) : 809"_s, u"포르투갈어 (BR) : 416"_s,
    u"포르투갈어 (PT) : 816"_s, u"일본어 : 411"_s, u"중국어 : 404"_s, u"중국어 (PRC) : 804"_s,
    u"스페인어 (SPA) : 40a"_s, u"스페인어 (ARG) : 2c0a"_s, u"스페인어 (CHI) : 340a"_s,
    u"스페인어 (MEX) : 80a"_s, u"스페인어 (VEN) : 200a"_s, u"독일어 : 407"_s, u"프랑스어 : 40c"_s,
};

// How long a network send may take, connecting included.
constexpr int SendTimeoutMs = 10000;

// A memo's text with its lines separated by CR LF, the way every receiver has always seen it.
QString memoText(const QPlainTextEdit *memo)
{
    // QPlainTextEdit gives its lines separated by LF, so "a\nb" comes back as "a\r\nb".
    return memo->toPlainText().replace(u'\n', u"\r\n"_s);
}

// The reverse of memoText. CR LF is replaced before a lone CR, so "a\r\nb\rc" becomes three lines;
// in the other order each CR LF would turn into two line breaks.
void setMemoText(QPlainTextEdit *memo, const QString &text)
{
    QString lines = text;
    lines.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    memo->setPlainText(lines);
}

// Scrolling memos always show the vertical bar and never wrap, so a long message line stays one
// line. The clipboard memo passes false and wraps.
QPlainTextEdit *memo(const QString &name, bool scrolling)
{
    auto *m = new QPlainTextEdit;
    m->setObjectName(name);
    if (scrolling) {
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    return m;
}

// With autoDefault off, Enter does not press a focused button; Space still does.
QPushButton *button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// A caption tied to the control it names, so a screen reader announces the control by it. Qt
// reads no caption for a list: a list takes the caption's words as its own name.
QLabel *captionFor(const QString &text, QWidget *control)
{
    auto *label = new QLabel(text);
    // QListWidget and QTreeWidget are both item views and take the caption as their accessible
    // name. Every other control becomes the label's buddy.
    if (qobject_cast<QAbstractItemView *>(control))
        control->setAccessibleName(text);
    else
        label->setBuddy(control);
    return label;
}

// Word wrap lets the long sentences fit the window's fixed 650-pixel width.
QLabel *explanation(const QString &text)
{
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmVokariMsgTest::TfrmVokariMsgTest(HttpClient &http, Dialogs &dialogs, const QString &channelPath, QWidget *parent)
    : QMainWindow(parent)
    , m_http(http)
    , m_dialogs(dialogs)
    , m_channelPath(channelPath)
{
    setObjectName(u"TfrmVokariMsgTest"_s);
    setWindowTitle(u"Vokari Workshop"_s);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->addTab(buildAppPage(), u"어플리케이션 수신 모드에 메세지 보내기"_s);
    PageControl1->addTab(buildNetworkPage(), u"네트워크 수신 모드에 메세지 보내기"_s);
    PageControl1->addTab(buildClipboardPage(), u"클립보드 TTS 모드"_s);
    // With no eliding and no scroll buttons, all three long tab titles show in full across the
    // fixed width.
    PageControl1->setElideMode(Qt::ElideNone);
    PageControl1->setUsesScrollButtons(false);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(buildReferenceLists());
    setCentralWidget(central);

    buildMenu();

    auto *statusBar1 = new QStatusBar;
    statusBar1->setObjectName(u"StatusBar1"_s);
    statusBar1->setSizeGripEnabled(false);
    // A permanent label: hovering a menu entry would wipe a temporary status message.
    m_status = new QLabel;
    statusBar1->addWidget(m_status, 1);
    setStatusBar(statusBar1);

    // Window shortcuts fire whichever control has the focus, on every page.
    auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    // sbtnSayRemoteMode is never disabled in this file, so this check always passes. The F9 check
    // below matters: it stops a second request while one is running.
    connect(f8, &QShortcut::activated, this, [this] {
        if (sbtnSayRemoteMode->isEnabled())
            sbtnSayRemoteModeClick();
    });
    auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
    connect(f9, &QShortcut::activated, this, [this] {
        if (btnSendOverIP->isEnabled())
            btnSendOverIPClick();
    });

    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmVokariMsgTest::PageControl1Change);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TfrmVokariMsgTest::ListBox1DblClick);
    connect(sbtnSayRemoteMode, &QPushButton::clicked, this, &TfrmVokariMsgTest::sbtnSayRemoteModeClick);
    // Clears the first memo directly, without a method of its own.
    connect(SpeedButton2, &QPushButton::clicked, memoAppMode, &QPlainTextEdit::clear);
    connect(SpeedButton5, &QPushButton::clicked, this, &TfrmVokariMsgTest::SpeedButton5Click);
    connect(btnSendOverIP, &QPushButton::clicked, this, &TfrmVokariMsgTest::btnSendOverIPClick);
    connect(sbtnCopyTextToClipboard, &QPushButton::clicked, this, &TfrmVokariMsgTest::sbtnCopyTextToClipboardClick);
    connect(sbtnEmptyMemoClipboardTTS, &QPushButton::clicked, memoClipboardTTS, &QPlainTextEdit::clear);
    // clicked, not toggled: only the user's ticking and unticking empties the memo.
    connect(ckbUseProtocol, &QCheckBox::clicked, this, &TfrmVokariMsgTest::ckbUseProtocolClick);

    // Width is fixed and only the height can change. The window is centred using the 650x700
    // rectangle, and only when a primary screen exists.
    setFixedWidth(650);
    setMinimumHeight(550);
    resize(650, 700);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// m_sending is a child of the window and is deleted after this body runs. Destroying a QThread
// that is still running is fatal in Qt, so the wait must come first.
TfrmVokariMsgTest::~TfrmVokariMsgTest()
{
    // The request holds references to the client; it ends within its time-out.
    if (m_sending)
        m_sending->wait();
}

QWidget *TfrmVokariMsgTest::buildAppPage()
{
    auto *page = new QWidget;
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->addItems(Commands);
    ListBox1->setFixedWidth(130);
    memoAppMode = memo(u"memoAppMode"_s, true);
    sbtnSayRemoteMode = button(u"sbtnSayRemoteMode"_s, u"보내기   (F8)"_s);
    SpeedButton2 = button(u"SpeedButton2"_s, u"비우기"_s);

    // Row 0 holds the explanation across both columns. The list caption sits above the list in
    // column 0, the memo spans rows 1 and 2 in column 1, and the buttons take row 3. Only row 2
    // stretches.
    auto *grid = new QGridLayout(page);
    grid->addWidget(explanation(u"Vokari의 [어플리케이션 수신 모드]를 작동시키면, 같은 컴퓨터(로컬)에 설치된 다른 프로그램이 보낸 메세지를 받아 읽어줍니다."_s), 0, 0, 1, 2);
    grid->addWidget(captionFor(u"Vokari 명령어"_s, ListBox1), 1, 0);
    // The memo has no caption label, so its name for screen readers is set here.
    memoAppMode->setAccessibleName(u"보낼 메세지"_s);
    grid->addWidget(ListBox1, 2, 0);
    grid->addWidget(memoAppMode, 1, 1, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbtnSayRemoteMode);
    buttons->addWidget(SpeedButton2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setRowStretch(2, 1);
    return page;
}

QWidget *TfrmVokariMsgTest::buildNetworkPage()
{
    auto *page = new QWidget;
    edIPtoSend = new QLineEdit;
    edIPtoSend->setObjectName(u"edIPtoSend"_s);
    // The port field starts at 7070 and can be edited; btnSendOverIPClick only requires it to be
    // non-empty.
    edPorttoSend = new QLineEdit(u"7070"_s);
    edPorttoSend->setObjectName(u"edPorttoSend"_s);
    edPorttoSend->setMaximumWidth(70);
    // Shows the second memo wrapped as it would be previewed; see SpeedButton5Click.
    SpeedButton5 = button(u"SpeedButton5"_s, u"보낼 메시지 미리보기 (with Protocol)"_s);
    SpeedButton5->setFlat(true);
    MemoIPSend = memo(u"MemoIPSend"_s, true);
    btnSendOverIP = button(u"btnSendOverIP"_s, u"보내기   (F9)"_s);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(explanation(u"Vokari의 [네트워크 수신 모드]를 작동시키면, 네트워크(LAN/WAN)에 연결되어 있는 다른 컴퓨터에서 보낸 메세지를 읽어줍니다."_s));
    layout->addWidget(explanation(u"Vokari의 [네트워크 송신 모드]를 작동시키면, [어플리케이션 수신 모드] 나 [네트워크 수신 모드]로 받은 메세지를 네트워크(LAN/WAN)에 연결되어 있는 다른 컴퓨터로 보낼 수 있습니다."_s));
    layout->addWidget(explanation(u"[네트워크 수신 모드]로 보내는 메시지는 정해진 프로토콜(문자)로 감싸서 만들어야 합니다."_s));
    auto *address = new QHBoxLayout;
    address->addWidget(captionFor(u"보낼 곳의 IP"_s, edIPtoSend));
    address->addWidget(edIPtoSend, 1);
    address->addWidget(captionFor(u"Port"_s, edPorttoSend));
    address->addWidget(edPorttoSend);
    address->addWidget(SpeedButton5);
    layout->addLayout(address);
    layout->addWidget(captionFor(u"메세지"_s, MemoIPSend));
    auto *message = new QHBoxLayout;
    message->addWidget(MemoIPSend, 1);
    message->addWidget(btnSendOverIP, 0, Qt::AlignBottom);
    layout->addLayout(message, 1);
    return page;
}

QWidget *TfrmVokariMsgTest::buildClipboardPage()
{
    auto *page = new QWidget;
    memoClipboardTTS = memo(u"memoClipboardTTS"_s, false);
    ckbUseProtocol = new QCheckBox(u"프로토콜 사용"_s);
    ckbUseProtocol->setObjectName(u"ckbUseProtocol"_s);
    memoClipboardTTS->setAccessibleName(u"클립보드로 복사할 텍스트"_s);
    sbtnCopyTextToClipboard = button(u"sbtnCopyTextToClipboard"_s, u"클립보드로 복사하기"_s);
    sbtnEmptyMemoClipboardTTS = button(u"sbtnEmptyMemoClipboardTTS"_s, u"비우기"_s);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(explanation(u"Vokari 환경설정에서 [클립보드 TTS] 기능을 켜면 지정한 시간마다 클립보드의 텍스트를 읽습니다."_s));
    layout->addWidget(memoClipboardTTS, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ckbUseProtocol);
    buttons->addStretch();
    buttons->addWidget(sbtnCopyTextToClipboard);
    buttons->addWidget(sbtnEmptyMemoClipboardTTS);
    layout->addLayout(buttons);
    return page;
}

QWidget *TfrmVokariMsgTest::buildReferenceLists()
{
    // Set up to behave as a read-only two-column table: no tree decoration and whole rows
    // selected. The header is hidden because captionFor names the list.
    ListView1 = new QTreeWidget;
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({u"마크업"_s, u"설명"_s});
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setColumnWidth(0, 240);
    ListView1->setColumnWidth(1, 180);
    for (const MarkupRow &row : MarkupReference)
        ListView1->addTopLevelItem(new QTreeWidgetItem({row.markup, row.description}));
    // Wider where the font needs it: a reference that cuts off its markup is no use.
    ListView1->resizeColumnToContents(0);
    // For example, if the markup column fits in 300 pixels it becomes 308; if it fits in 200 it
    // stays at 240.
    ListView1->setColumnWidth(0, std::max(240, ListView1->columnWidth(0) + 8));

    ListBoxLANGID = new QListWidget;
    ListBoxLANGID->setObjectName(u"ListBoxLANGID"_s);
    ListBoxLANGID->addItems(LanguageIds);

    auto *lists = new QWidget;
    auto *grid = new QGridLayout(lists);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(captionFor(u"SAPI 5 XML Markup"_s, ListView1), 0, 0);
    grid->addWidget(ListView1, 1, 0);
    grid->addWidget(captionFor(u"LANGID"_s, ListBoxLANGID), 0, 1);
    grid->addWidget(ListBoxLANGID, 1, 1);
    grid->setColumnStretch(0, 1);
    ListBoxLANGID->setFixedWidth(170);
    // Every markup row in sight without scrolling.
    const int rowHeight = std::max(ListView1->sizeHintForRow(0), ListView1->fontMetrics().height());
    ListView1->setFixedHeight(rowHeight * int(MarkupReference.size()) + 2 * ListView1->frameWidth() + 4);
    // setFixedHeight has just set ListView1's height, so both lists end up equally tall.
    ListBoxLANGID->setFixedHeight(ListView1->height());
    return lists;
}

void TfrmVokariMsgTest::buildMenu()
{
    QMenu *program = menuBar()->addMenu(u"프로그램"_s);
    program->setObjectName(u"pmProgram"_s);
    QAction *open = program->addAction(u"파일 열기"_s, this, &TfrmVokariMsgTest::pmOpenFileClick);
    open->setObjectName(u"pmOpenFile"_s);
    program->addSeparator();
    QAction *exit = program->addAction(u"종료"_s, this, [] { QApplication::quit(); });
    exit->setObjectName(u"pmExit"_s);

    QMenu *samples = menuBar()->addMenu(u"예문"_s);
    samples->setObjectName(u"pmSamples"_s);
    // Each action's lambda holds its own copy of sample, so every entry shows its own text in the
    // first memo.
    const auto addSample = [this, samples](const QString &caption, const QString &name, SampleText sample) {
        QAction *action = samples->addAction(caption, this, [this, sample] { showSample(sample); });
        action->setObjectName(name);
    };
    addSample(u"단순 문장"_s, u"pmSamplePlain"_s, SampleText::Plain);
    addSample(u"태그 문장"_s, u"pmSampleTagged"_s, SampleText::Tagged);
    samples->addSeparator();
    addSample(u"LANGID 선택"_s, u"pmSampleLanguage"_s, SampleText::Language);
    addSample(u"높이"_s, u"pmSamplePitch"_s, SampleText::Pitch);
    addSample(u"빠르기"_s, u"pmSampleRate"_s, SampleText::Rate);
    addSample(u"스펠링"_s, u"pmSampleSpelling"_s, SampleText::Spelling);
    addSample(u"소리 크기"_s, u"pmSampleVolume"_s, SampleText::Volume);
}

void TfrmVokariMsgTest::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first show runs FormActivate. Later shows, such as restoring after minimising,
    // leave the fields and the focus as the user left them.
    if (!m_activated) {
        m_activated = true;
        // After the window is up, so the focus lands in a visible memo.
        QTimer::singleShot(0, this, &TfrmVokariMsgTest::FormActivate);
    }
}

// Runs once, on the event loop after the window is visible. The status check inside can block for
// up to a second.
void TfrmVokariMsgTest::FormActivate()
{
    edIPtoSend->setText(localAddress());
    setWindowTitle(u"Vokari Workshop V"_s + fileVersion());
    ShowVokariStatus();
    // If page 0 is already current, setCurrentIndex emits no currentChanged, so the focus is set
    // explicitly on the next line.
    PageControl1->setCurrentIndex(0);
    memoAppMode->setFocus();
}

void TfrmVokariMsgTest::ShowVokariStatus()
{
    m_status->setText(IsVokariRunning() ? StatusRunning : StatusNotRunning);
}

QString TfrmVokariMsgTest::statusText() const
{
    return m_status->text();
}

// Connects to the local socket and waits at most 1000 ms on the GUI thread, then drops the
// connection at once. It is called at first show and on every F8 send.
bool TfrmVokariMsgTest::IsVokariRunning() const
{
    QLocalSocket socket;
    socket.connectToServer(m_channelPath);
    const bool listening = socket.waitForConnected(1000);
    socket.abort();
    return listening;
}

void TfrmVokariMsgTest::SendToVokari(const QString &text)
{
    // A Vokari that has gone since the check is not an error worth a word; the answer is not
    // looked at either.
    AppChannel::sendTo(m_channelPath, text, 10);
}

void TfrmVokariMsgTest::PageControl1Change(int index)
{
    // The array follows the order of the addTab calls. An index outside 0..2, such as -1 when no
    // tab exists, is ignored.
    QPlainTextEdit *const memos[] = {memoAppMode, MemoIPSend, memoClipboardTTS};
    if (index >= 0 && index < 3)
        memos[index]->setFocus();
}

void TfrmVokariMsgTest::ListBox1DblClick()
{
    // Needs a current item that is also selected. For example, double-clicking "time" replaces the
    // memo's contents with "<cmd>time</cmd>".
    const QListWidgetItem *item = ListBox1->currentItem();
    if (!item || !item->isSelected())
        return;
    memoAppMode->setPlainText(u"<cmd>"_s + item->text() + u"</cmd>"_s);
}

void TfrmVokariMsgTest::showSample(SampleText sample)
{
    setMemoText(memoAppMode, sampleText(sample));
}

void TfrmVokariMsgTest::pmOpenFileClick()
{
    // A cancelled dialog returns an empty path, and nothing changes.
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), u"Text files (*.txt)"_s);
    if (!path.isEmpty())
        loadIntoAppMemo(path);
}

void TfrmVokariMsgTest::loadIntoAppMemo(const QString &path)
{
    QFile file(path);
    // If the file cannot be opened, the memo is left as it was and no message is shown.
    if (!file.open(QIODevice::ReadOnly))
        return;
    setMemoText(memoAppMode, decodeTextFile(file.readAll()));
}

void TfrmVokariMsgTest::sbtnSayRemoteModeClick()
{
    QString text = trimBlanks(memoText(memoAppMode));
    // The checkbox on the clipboard page also decides whether this page's text is wrapped in
    // <vokari> tags before sending.
    if (ckbUseProtocol->isChecked())
        text = u"<vokari>"_s + text + u"</vokari>"_s;
    if (text.isEmpty()) {
        m_dialogs.message(u"문장을 입력하세요!"_s);
        return;
    }
    // The running check happens again before each send, so a Vokari started after the first show
    // is found here.
    if (IsVokariRunning())
        SendToVokari(text);
    else
        m_dialogs.message(u"Vokari를 실행하고 [어플리케이션에서 메세지 받기]를 선택하십시오!"_s);
}

void TfrmVokariMsgTest::btnSendOverIPClick()
{
    const QString address = trimBlanks(edIPtoSend->text());
    const QString port = trimBlanks(edPorttoSend->text());
    // The address and port are checked before the message, so an empty address is reported even
    // when the message is empty too.
    if (address.isEmpty() || port.isEmpty()) {
        m_dialogs.message(u"IP와 Port 번호를 입력하세요!"_s);
        return;
    }
    const QString message = trimBlanks(memoText(MemoIPSend));
    if (message.isEmpty()) {
        m_dialogs.message(u"보낼 메세지를 입력하세요!"_s);
        return;
    }
    const QString url = encodeUrl(buildMessageUrl(address, port, message));

    // The request runs beside the window so it keeps painting; the button (and with it F9) stays
    // off until the answer is in, so a message goes out once per press.
    btnSendOverIP->setEnabled(false);
    // The lambda captures url by value and reports only a FetchError as a failure. The result is
    // queued back to the window, so sendOverIPFinished runs on the GUI thread.
    m_sending = QThread::create([this, url] {
        QString reply;
        bool failed = false;
        try {
            reply = m_http.fetchText(url, SendTimeoutMs);
        } catch (const FetchError &) {
            failed = true;
        }
        QMetaObject::invokeMethod(this, [this, reply, failed] { sendOverIPFinished(reply, failed); }, Qt::QueuedConnection);
    });
    // Making the window the thread's parent ties its lifetime to the window; the destructor waits
    // on it.
    m_sending->setParent(this);
    m_sending->start();
}

void TfrmVokariMsgTest::sendOverIPFinished(const QString &reply, bool failed)
{
    // The worker has posted its result but may still be returning from the lambda. The wait makes
    // sure it has finished before it is deleted.
    m_sending->wait();
    delete m_sending;
    m_sending = nullptr;
    btnSendOverIP->setEnabled(true);
    // A FetchError gives the connection message. Any reply that contains "sent" counts as success
    // and shows nothing; every other reply gives the send-error message.
    if (failed)
        m_dialogs.message(u"인터넷이나 와이파이에 접속이 되어 있는지 확인해 보십시오!"_s);
    else if (!reply.contains(u"sent"_s))
        m_dialogs.message(u"메세지 전송 에러. 다시 시도해 보십시오!"_s);
}

void TfrmVokariMsgTest::SpeedButton5Click()
{
    // Shows the memo, with CR LF line breaks and untrimmed, between "vokari=" and "=vokari" in a
    // dialog; nothing is sent.
    m_dialogs.message(u"vokari="_s + memoText(MemoIPSend) + u"=vokari"_s);
}

void TfrmVokariMsgTest::sbtnCopyTextToClipboardClick()
{
    // The text is not trimmed. An empty memo copies an empty text, or "<vokari></vokari>" when the
    // checkbox is ticked.
    QString text = memoText(memoClipboardTTS);
    if (ckbUseProtocol->isChecked())
        text = u"<vokari>"_s + text + u"</vokari>"_s;
    QGuiApplication::clipboard()->setText(text);
}

void TfrmVokariMsgTest::ckbUseProtocolClick()
{
    // Connected to clicked, so every tick and untick by the user empties the memo.
    memoClipboardTTS->clear();
}
