#pragma once

#include <QWidget>

struct TSettings;
class BottomStrip;
class Dialogs;
class PageGeneral;
class PageMP3Ment;
class PageNetwork;
class PageRSS;
class PageSchedule;
class PageSentences;
class PageSpecial;
class PageTime;
class PageVoiceCommand;
class QTabWidget;
class SettingsWindowHost;

// The settings window ("환경설정"). Hidden while the program works in the tray; shown by
// showForConfig() and hidden again only by "설정 저장". It copies values between the settings
// record and its controls; everything that acts goes through the host.
class TfrmVokari : public QWidget
{
    Q_OBJECT

public:
    // Indexes of PageControl1.
    enum Page {
        GeneralPage = 0,
        TimePage = 1,
        SentencesPage = 2,
        SchedulePage = 3,
        MP3MentPage = 4,
        RSSPage = 5,
        NetworkPage = 6,
        SpecialPage = 7,
        VoiceCommandPage = 8,
    };

    TfrmVokari(SettingsWindowHost &host, Dialogs &dialogs, QWidget *parent = nullptr);

    // Copies the host's settings into the controls, shows the window centred and runs FormActivate.
    void showForConfig();

    void settingsToControls(const TSettings &settings);
    // Texts come out trimmed and cut to their field width, exactly as the record file keeps them.
    void controlsToSettings(TSettings &settings) const;

    // Turns to the page of the chosen user function, brings the greyed controls in line with their
    // check boxes, shows this computer's address as the receive address and the versioned caption.
    void FormActivate();

    QTabWidget *pageControl() const { return PageControl1; }
    PageGeneral *pageGeneral() const { return m_general; }
    PageTime *pageTime() const { return m_time; }
    PageSentences *pageSentences() const { return m_sentences; }
    PageSchedule *pageSchedule() const { return m_schedule; }
    PageMP3Ment *pageMP3Ment() const { return m_mp3Ment; }
    PageRSS *pageRSS() const { return m_rss; }
    PageNetwork *pageNetwork() const { return m_network; }
    PageSpecial *pageSpecial() const { return m_special; }
    PageVoiceCommand *pageVoiceCommand() const { return m_voiceCommand; }
    BottomStrip *bottomStrip() const { return m_bottom; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *createTopBand();

    void btnSaveCfgClick();
    void sbtnPreviewTimeClick();
    void sbtnPreviewSponserClick();
    void sbtnShowEventsListClick();
    void sbtnOpenVoiceSettingsClick();
    void sbtnGetLocalIPClick();
    void sbtnTossServerTestClick();
    void ckbTimeAlarmClick();
    void ckbSponserTimerClick();
    void ckbClipboardTTSmodeClick();
    void ckbAppMessageModeClick();
    void ckbServerModeClick();
    void ckbTossModeClick();
    void ckbShutdownClick();
    void cbUserFunctionTypeChange(int index);

    SettingsWindowHost &m_host;
    Dialogs &m_dialogs;
    QTabWidget *PageControl1 = nullptr;
    PageGeneral *m_general = nullptr;
    PageTime *m_time = nullptr;
    PageSentences *m_sentences = nullptr;
    PageSchedule *m_schedule = nullptr;
    PageMP3Ment *m_mp3Ment = nullptr;
    PageRSS *m_rss = nullptr;
    PageNetwork *m_network = nullptr;
    PageSpecial *m_special = nullptr;
    PageVoiceCommand *m_voiceCommand = nullptr;
    BottomStrip *m_bottom = nullptr;
};
