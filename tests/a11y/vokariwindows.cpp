/*
 * Builds Vokari's settings window, dialogs and tray menu by name for the accessibility tests. A
 * static table maps each name to a maker lambda that builds one window from a shared Parts object
 * and fills it before it is shown. Parts holds the trace, recording dialogs, fixed clock and idle
 * settings host that the windows receive, and it owns every window made. names() lists the table's
 * keys in the sorted order std::map keeps, and create() runs the maker found under one key.
 */
#include "vokariwindows.h"

#include "About.h"
#include "LineEdit.h"
#include "ProgramItem.h"
#include "ScheduleItem.h"
#include "SendMessageToOther.h"
#include "fakeclock.h"
#include "idlesettingshost.h"
#include "modify_ip_port.h"
#include "mp3player.h"
#include "muSAPI.h"
#include "pagenetwork.h"
#include "recordingdialogs.h"
#include "settingsrecord.h"
#include "trace.h"
#include "trayicon.h"
#include "traymenu.h"
#include "traymenumodel.h"
#include "voice.h"
#include "voicesettingsdialog.h"
#include "pronunciationdialog.h"
#include "dictionaryentrydialog.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

struct VokariWindows::Parts
{
    Trace trace;
    RecordingDialogs dialogs;
    // A fixed instant, so dialogs that read the clock show the same date and time on every run.
    FakeClock clock{QDateTime(QDate(2024, 3, 6), QTime(14, 57, 12))};
    IdleSettingsHost host;
    std::unique_ptr<Mp3Player> preview;
    std::unique_ptr<TrayMenuModel> menuModel;
    std::unique_ptr<TrayIcon> tray;
    // Declared after the objects the windows are given by reference, so the windows are destroyed
    // first when Parts goes.
    std::vector<std::unique_ptr<QWidget>> windows;

    // Returns a factory rather than a voice: each call of it creates a fresh Voice under that
    // name, logging to trace. It captures this, so it must not outlive Parts.
    std::function<std::unique_ptr<Voice>()> voice(const QString &name)
    {
        return [this, name] { return createVoice(name, trace); };
    }
};

namespace {

using Maker = std::function<QWidget *(VokariWindows::Parts &)>;

// Hands ownership to parts.windows and returns the pointer as its own type, so the maker can go on
// filling the window. The pointer stays valid as long as Parts lives.
template<typename Window>
Window *keep(VokariWindows::Parts &parts, std::unique_ptr<Window> window)
{
    Window *raw = window.get();
    parts.windows.push_back(std::move(window));
    return raw;
}

const std::map<QString, Maker> &makers()
{
    using Parts = VokariWindows::Parts;
    // Built once on first use and shared by every VokariWindows. The makers keep no state of their
    // own; everything they make goes into the Parts passed in.
    static const std::map<QString, Maker> all{
        {u"settings"_s,
         [](Parts &p) -> QWidget * {
             // The record gets its defaults first, so settingsToControls has values to copy into
             // the controls.
             applySettingsDefaults(p.host.record, u"/opt/vokari"_s);
             auto *window = keep(p, std::make_unique<TfrmVokari>(p.host, p.dialogs));
             window->settingsToControls(p.host.record);
             window->pageNetwork()->mqttToControls(p.host.mqtt);
             window->FormActivate();
             return window;
         }},
        {u"lineedit"_s,
         [](Parts &p) -> QWidget * {
             auto *dialog = keep(p, std::make_unique<TfrmLineEdit>(p.voice(u"LineEdit"_s)));
             dialog->Memo1->setPlainText(u"좋은 아침입니다."_s);
             return dialog;
         }},
        {u"scheduleitem"_s,
         [](Parts &p) -> QWidget * {
             auto *dialog =
                 keep(p, std::make_unique<TfrmSchedule>(p.clock, p.dialogs, p.voice(u"ScheduleItem"_s)));
             dialog->prepare(ScheduleDialogExchange{});
             return dialog;
         }},
        {u"programitem"_s,
         [](Parts &p) -> QWidget * {
             // Kept in Parts because the dialog is given the player by reference, so the player
             // must outlive it.
             p.preview = createMp3Player(u"ProgramItem"_s, p.trace);
             auto *dialog = keep(p, std::make_unique<TfrmMP3MentAddModify>(
                                        p.clock, p.dialogs, *p.preview, p.voice(u"ProgramItem"_s),
                                        [](const QString &, const QString &) { return QString(); }));
             dialog->prepare(std::nullopt);
             return dialog;
         }},
        {u"sendline"_s,
         [](Parts &p) -> QWidget * {
             auto *dialog = keep(p, std::make_unique<TfrmSendLineMsg>(p.dialogs));
             dialog->caption = u"네트워크로 메세지 보내기"_s;
             dialog->prompt = u"192.168.0.7:80로 메세지를 보낼 메세지를 입력하세요."_s;
             return dialog;
         }},
        {u"modifyipport"_s,
         [](Parts &p) -> QWidget * {
             auto *dialog = keep(p, std::make_unique<TfrmModifyIPPort>(p.dialogs));
             dialog->prompt = u"메세지를 받을 컴퓨터의 IP 번호나 DNS 주소를 입력하세요,"_s;
             dialog->ip = u"192.168.0.7"_s;
             dialog->port = u"80"_s;
             return dialog;
         }},
        {u"voicesettings"_s,
         [](Parts &p) -> QWidget * { return keep(p, std::make_unique<VoiceSettingsDialog>(p.trace, p.dialogs)); }},
        {u"pronunciation"_s,
         [](Parts &p) -> QWidget * { return keep(p, std::make_unique<PronunciationDialog>(p.trace, p.dialogs)); }},
        {u"dictionaryentry"_s,
         [](Parts &p) -> QWidget * { return keep(p, std::make_unique<DictionaryEntryDialog>()); }},
        {u"aboutvokari"_s,
         [](Parts &p) -> QWidget * {
             auto *dialog = keep(p, std::make_unique<TfrmAboutVokari>());
             dialog->setVersionText(u"V" VOKARI_VERSION ""_s);
             dialog->setHomepage(u"https://vokari.example.org/"_s);
             return dialog;
         }},
        {u"aboutbrevia"_s,
         [](Parts &p) -> QWidget * {
             auto *dialog = keep(p, std::make_unique<TfrmAboutProjectBrevia>());
             dialog->setVersionText(u"V" VOKARI_VERSION ""_s);
             return dialog;
         }},
        {u"traymenu"_s,
         [](Parts &p) -> QWidget * {
             // The model and icon live in Parts: the icon is built on the model by reference, and
             // the menu bar below shows the icon's menu.
             p.menuModel = std::make_unique<TrayMenuModel>(p.trace);
             buildTrayMenu(*p.menuModel);
             p.tray = std::make_unique<TrayIcon>(*p.menuModel, p.trace);
             // A popup menu is no child of its program in the accessibility tree (a screen reader
             // meets it through its focus events), so a window's menu bar holds the same menu.
             auto *window = keep(p, std::make_unique<QWidget>());
             window->setWindowTitle(u"Vokari"_s);
             auto *bar = new QMenuBar(window);
             // addMenu returns the menu's action; its text titles the bar's one entry.
             bar->addMenu(p.tray->menu())->setText(u"Vokari"_s);
             window->resize(300, 80);
             return window;
         }},
    };
    return all;
}

} // namespace

VokariWindows::VokariWindows()
    : m_parts(std::make_unique<Parts>())
{
}

VokariWindows::~VokariWindows() = default;

QStringList VokariWindows::names()
{
    QStringList all;
    for (const auto &[name, make] : makers())
        all << name;
    return all;
}

// Each call makes a new window, even for a name already made, and each stays until this object is
// destroyed. An unknown name gives nullptr.
QWidget *VokariWindows::create(const QString &name)
{
    const auto found = makers().find(name);
    return found == makers().end() ? nullptr : found->second(*m_parts);
}
