#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QToolButton;

// "일반 설정": language, voice feedback, balloons while speaking, the event log, the greeting, and
// starting with the desktop session.
class PageGeneral : public QWidget
{
    Q_OBJECT

public:
    explicit PageGeneral(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QComboBox *cbLang = nullptr;
    QCheckBox *ckbUseVoiceFeedback = nullptr;
    QCheckBox *ckbBalloonWhenSpecking = nullptr;
    QCheckBox *ckbSaveEvents = nullptr;
    QCheckBox *ckbSayGreetingsAtStart = nullptr;
    // Not part of the settings record: it shows and changes the session's autostart entry at once.
    QCheckBox *ckbStartAtLogin = nullptr;
    QToolButton *sbtnShowEventsList = nullptr;
    QToolButton *sbtnOpenVoiceSettings = nullptr;

private:
    void ckbStartAtLoginClick(bool checked);
};
