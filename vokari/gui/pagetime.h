#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

// "시간 알림": the announcement interval, 오전/오후, and the sponsor of the time signal.
class PageTime : public QWidget
{
    Q_OBJECT

public:
    explicit PageTime(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QSpinBox *UpDownClock = nullptr;
    QCheckBox *ckbSayAMPM = nullptr;
    QToolButton *sbtnPreviewTime = nullptr;
    QLineEdit *edSponser = nullptr;
    QToolButton *sbtnPreviewSponser = nullptr;
};
