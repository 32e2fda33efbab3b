#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QSpinBox;

// "특수 기능": reading the clipboard aloud and the time of the scheduled power-off.
class PageSpecial : public QWidget
{
    Q_OBJECT

public:
    explicit PageSpecial(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QSpinBox *UpDownEverySecondSayFromClipboard = nullptr;
    QCheckBox *ckbUseProtocolSayFromClipboard = nullptr;
    QCheckBox *ckbUseVoiceCommandSayFromClipboard = nullptr;
    QComboBox *cbAMPMShutdown = nullptr;
    QSpinBox *UpDownShutDownHour = nullptr;
    QSpinBox *UpDownShutDownMin = nullptr;
};
