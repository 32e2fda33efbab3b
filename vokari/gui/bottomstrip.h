#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QPushButton;

// The quick switches under the pages, "프로그램 시작할 때 선택한 기능 시작하기" and "설정 저장".
// The switches only take effect when the settings are saved.
class BottomStrip : public QWidget
{
    Q_OBJECT

public:
    explicit BottomStrip(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QCheckBox *ckbTimeAlarm = nullptr;
    QCheckBox *ckbSponserTimer = nullptr;
    QComboBox *cbUserFunctionType = nullptr;
    QCheckBox *ckbClipboardTTSmode = nullptr;
    QCheckBox *ckbAppMessageMode = nullptr;
    QCheckBox *ckbServerMode = nullptr;
    QCheckBox *ckbTossMode = nullptr;
    QCheckBox *ckbShutdown = nullptr;
    QCheckBox *ckbStartWithFunctions = nullptr;
    QPushButton *btnSaveCfg = nullptr;
};
