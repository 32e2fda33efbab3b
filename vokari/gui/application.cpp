/*
 * Owns the program's parts and wires them together. The constructor makes the clock, dialogs, main
 * voice, sounds, tray menu and icon, clipboard, control adapter, relay dialogs and popup, hands
 * them to VokariApp, and connects VokariApp's requests to the slots here. The settings window and
 * the item dialogs are built lazily by their accessors; each accessor first builds the settings
 * window, which is their parent. Loaded settings are kept in m_loadedSettings, so a window built
 * later still shows them. In headless runs, printEvent writes the trace's balloon and speak events
 * to standard output.
 */
#include "application.h"

#include "About.h"
#include "LineEdit.h"
#include "ProgramItem.h"
#include "ScheduleItem.h"
#include "appdir.h"
#include "bottomstrip.h"
#include "clock.h"
#include "messageboxdialogs.h"
#include "messagingcontrols.h"
#include "mp3ment.h"
#include "mp3player.h"
#include "muSAPI.h"
#include "pagemp3ment.h"
#include "pagenetwork.h"
#include "pagerss.h"
#include "pageschedule.h"
#include "pagesentences.h"
#include "rssreader.h"
#include "popupnoticewidget.h"
#include "qtclipboard.h"
#include "schedulereminders.h"
#include "soundplayer.h"
#include "speech.h"
#include "systeminfo.h"
#include "trayicon.h"
#include "traymenu.h"
#include "traymenumodel.h"
#include "userfunctioncontrols.h"
#include "userfunctions.h"
#include "voice.h"
#include "voicesettingsdialog.h"
#include "vokariapp.h"
#include "widgetrelaydialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QCheckBox>
#include <QSpinBox>
#include <QLineEdit>
#include <QJsonObject>
#include <QMenu>

#include <cstdio>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;

// The settings window's controls that messaging and the user functions read at the moment they
// act, open or not. The window is made when one of them is first read or set.
class WindowControls final : public MessagingControls, public UserFunctionControls
{
public:
    // The window is reached through m_window on every access rather than once here, so the adapter
    // can exist before the window does, and the first read or write builds it.
    explicit WindowControls(std::function<TfrmVokari &()> window)
        : m_window(std::move(window))
    {
    }

    bool shuffleSentences() const override { return m_window().pageSentences()->ckbShuffleSentence->isChecked(); }
    bool repeatSentences() const override { return m_window().pageSentences()->ckbRepeatSentence->isChecked(); }
    bool popupSentence() const override { return m_window().pageSentences()->ckbPopupSentence->isChecked(); }
    // The spin box value is handed over as text; for example, 15 becomes "15".
    QString rssEveryMinutesText() const override { return QString::number(m_window().pageRSS()->UpDownRSS->value()); }
    QString rssKeywordsText() const override { return m_window().pageRSS()->edKeywordsRSS->text(); }

    QString tossIP() const override { return m_window().pageNetwork()->edTossIP->text(); }
    QString tossPort() const override { return m_window().pageNetwork()->edTossPort->text(); }
    void setTossTarget(const QString &ip, const QString &port) override
    {
        m_window().pageNetwork()->edTossIP->setText(ip);
        m_window().pageNetwork()->edTossPort->setText(port);
    }
    void setClipboardTTSmode(bool checked) override { m_window().bottomStrip()->ckbClipboardTTSmode->setChecked(checked); }

private:
    std::function<TfrmVokari &()> m_window;
};

Application::Application(Trace &trace, SystemServices services, bool headless, QObject *parent)
    : QObject(parent)
    , m_trace(trace)
    , m_headless(headless)
    , m_services(std::move(services))
{
    // Only balloon and speak events reach printEvent. The listener captures this, which is why the
    // destructor removes it.
    if (m_headless)
        m_trace.setListener([this](const QString &event, const QJsonObject &fields) { printEvent(event, fields); },
                            {u"balloon"_s, u"speak"_s});

    m_clock = std::make_unique<SystemClock>();
    m_dialogs = createDialogs(m_trace);
    m_voice = createVoice(u"main"_s, m_trace);
    m_sounds = createSoundPlayer(m_trace);
    m_menu = std::make_unique<TrayMenuModel>(m_trace);
    buildTrayMenu(*m_menu);
    m_tray = std::make_unique<TrayIcon>(*m_menu, m_trace);
    m_clipboard = std::make_unique<QtClipboard>(m_trace);
    // The lambda puts off building the window until a control is first read or set.
    m_controls = std::make_unique<WindowControls>([this]() -> TfrmVokari & { return window(); });
    // m_dialogs must already exist here, because the relay wraps it.
    m_relayDialogs = std::make_unique<WidgetRelayDialogs>(*m_dialogs);
    m_popup = std::make_unique<LazyPopupNotice>(m_trace);

    m_app = std::make_unique<VokariApp>(VokariApp::Environment{
        m_trace, *m_clock, *m_dialogs, m_services, *m_voice, *m_sounds, *m_tray, *m_menu, *m_clipboard, *m_controls,
        *m_relayDialogs, *m_controls, *m_popup, programFolder(), &localAddress, nullptr, m_headless});

    // The windows and dialogs are made when first needed: building them all (and the fonts they
    // lay out their texts with) would hold up the greeting, and many runs never open one.
    connect(m_app.get(), &VokariApp::settingsLoaded, this,
            [this] {
                // The window shows the record as it was loaded, whenever the window is made.
                m_loadedSettings = m_app->settings();
                // A window that is already built is refreshed at once; a window built later takes
                // m_loadedSettings in window().
                if (m_window)
                    m_window->settingsToControls(*m_loadedSettings);
                m_popup->setPosition(m_app->settings().popupPosition);
            });
    connect(m_app.get(), &VokariApp::settingsApplied, this,
            [this] { m_popup->setPosition(m_app->settings().popupPosition); });
    connect(m_app.get(), &VokariApp::configWindowRequested, this, &Application::showConfig);
    connect(m_app.get(), &VokariApp::voiceSettingsRequested, this, &Application::showVoiceSettings);
    // Queued, so quit runs from the event loop after the emitting handler has returned.
    connect(m_app.get(), &VokariApp::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // The tray menu shows "읽기 멈추기" only while the voice speaks: kept current while it is open.
    connect(m_tray.get(), &TrayIcon::menuOpened, m_app.get(),
            [this](bool open) { m_app->speech().setStatusShown(Speech::StatusViewer::TrayMenu, open); });
    // Only these two menu ids are handled here; any other id is ignored by this handler.
    connect(m_menu.get(), &TrayMenuModel::triggered, this, [this](const QString &id) {
        if (id == u"pmAbout")
            showAbout();
        else if (id == u"Brevia1")
            showBrevia();
    });
}

TfrmVokari &Application::window()
{
    if (m_window)
        return *m_window;
    // The window gets VokariApp and the dialogs. Each page is then attached to the logic it edits,
    // and the pages with item dialogs get a callback that opens that dialog on demand.
    m_window = std::make_unique<TfrmVokari>(*m_app, *m_dialogs);
    m_window->pageSentences()->attach(m_app->userFunctions().sentences(), *m_dialogs,
                                      [this](const QString &text) { return lineEdit().editLine(text); });
    m_window->pageSentences()->setSentenceFiles(
        programFolder() + u"/DATA"_s, [this](const QString &folder, const QString &filter) {
            return QFileDialog::getOpenFileName(m_window.get(), QString(), folder, filter);
        });
    m_window->pageRSS()->attach(m_app->rss());
    m_window->pageSchedule()->attach(m_app->schedule().list(), *m_dialogs,
                                     [this](const ScheduleDialogExchange &x) { return scheduleItem().edit(x); });
    m_window->pageMP3Ment()->attach(
        m_app->mp3Ment().list(), *m_dialogs,
        [this](const std::optional<TfrmMP3MentAddModify::Corner> &corner) { return programItem().edit(corner); });
    // Settings loaded before the window existed are applied now. If they have not been loaded yet,
    // the settingsLoaded handler applies them later.
    if (m_loadedSettings)
        m_window->settingsToControls(*m_loadedSettings);
    return *m_window;
}

TfrmLineEdit &Application::lineEdit()
{
    // The dialog is parented to the settings window, so the first call also builds that window.
    // The voice is passed as a factory, so it is made only when the dialog calls it.
    if (!m_lineEdit)
        m_lineEdit = std::make_unique<TfrmLineEdit>([this] { return createVoice(u"LineEdit"_s, m_trace); }, &window());
    return *m_lineEdit;
}

TfrmSchedule &Application::scheduleItem()
{
    if (!m_scheduleItem)
        m_scheduleItem = std::make_unique<TfrmSchedule>(
            *m_clock, *m_dialogs, [this] { return createVoice(u"ScheduleItem"_s, m_trace); }, &window());
    return *m_scheduleItem;
}

TfrmMP3MentAddModify &Application::programItem()
{
    if (!m_programItem) {
        // The preview player is made first because the dialog keeps a reference to it. It is
        // declared before m_programItem, so it is also destroyed after it.
        m_previewMusic = createMp3Player(u"ProgramItem"_s, m_trace);
        m_programItem = std::make_unique<TfrmMP3MentAddModify>(
            *m_clock, *m_dialogs, *m_previewMusic, [this] { return createVoice(u"ProgramItem"_s, m_trace); },
            [this](const QString &current, const QString &filter) {
                // This callback runs only after construction, when m_programItem is set, so the
                // file dialog opens over the item dialog.
                return QFileDialog::getOpenFileName(m_programItem.get(), QString(), current, filter);
            },
            &window());
    }
    return *m_programItem;
}

Application::~Application()
{
    // The headless listener captures this, and the trace outlives this object, so it must stop
    // calling printEvent. The members are then destroyed in reverse declaration order, so the
    // windows go before m_app.
    m_trace.setListener({});
}

void Application::start()
{
    // The icon first: the status balloon at the end of start-up belongs to it, and the balloon of
    // an icon not shown yet is dropped.
    if (!m_headless)
        m_tray->show();
    m_app->FormCreate();
}

void Application::terminate()
{
    // std::exchange returns the old flag, so a second signal returns here without repeating the
    // shutdown.
    if (std::exchange(m_terminating, true))
        return;
    // exit(), not quit(): quit() first asks every window to close, and a window that refuses (the
    // settings window, a box waiting for its answer) would keep the program running.
    QCoreApplication::exit(0);
    // exit() only tells the event loops to return, so this still runs before any of them does.
    m_app->terminate();
}

void Application::showConfig()
{
    window().showForConfig();
    m_popup->setPosition(m_app->settings().popupPosition);
}

void Application::showVoiceSettings()
{
    if (!m_voiceSettings)
        m_voiceSettings = std::make_unique<VoiceSettingsDialog>(m_trace, *m_dialogs);
    // The dialog is kept and is not modal, so a second request brings the same dialog to the front
    // instead of opening another.
    m_voiceSettings->show();
    m_voiceSettings->raise();
    m_voiceSettings->activateWindow();
}

void Application::showAbout()
{
    if (!m_about)
        m_about = std::make_unique<TfrmAboutVokari>();
    // The version and homepage are set on every showing, before the modal exec.
    m_about->setVersionText(m_app->versionInfo().versionString);
    m_about->setHomepage(m_app->productHomepage());
    m_about->exec();
}

void Application::showBrevia()
{
    if (!m_brevia)
        m_brevia = std::make_unique<TfrmAboutProjectBrevia>();
    m_brevia->setVersionText(m_app->versionInfo().versionString);
    m_brevia->exec();
}

void Application::printEvent(const QString &event, const QJsonObject &fields)
{
    QString line;
    // A balloon prints as "[title] text"; for example, title A and text B give "[A] B". Speech
    // prints as "> text" only for the main voice and only when the text is not blank, so other
    // voices and empty utterances print nothing.
    if (event == u"balloon")
        line = u"[%1] %2"_s.arg(fields.value(u"title"_s).toString(), fields.value(u"text"_s).toString());
    else if (event == u"speak" && fields.value(u"voice"_s).toString() == u"main"
             && !fields.value(u"text"_s).toString().trimmed().isEmpty())
        line = u"> "_s + fields.value(u"text"_s).toString();
    else
        return;
    // Carriage returns become line breaks, so a terminal does not write over the start of the
    // line.
    line.replace(u'\r', u'\n');
    std::printf("%s\n", line.toUtf8().constData());
    // The output is flushed each time, so the line shows at once when standard output is a pipe or
    // a file.
    std::fflush(stdout);
}
