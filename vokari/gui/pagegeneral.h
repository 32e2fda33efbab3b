#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QToolButton;

// "일반 설정": language, voice feedback, balloons while speaking, the event log, the greeting.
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
    QToolButton *sbtnShowEventsList = nullptr;
    QToolButton *sbtnOpenVoiceSettings = nullptr;
};
