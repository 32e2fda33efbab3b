#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// "메세지 수신 / 전달": the address the message server listens on and the computer that relayed
// messages go to.
class PageNetwork : public QWidget
{
    Q_OBJECT

public:
    explicit PageNetwork(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QLineEdit *edServerIP = nullptr;
    QToolButton *sbtnGetLocalIP = nullptr;
    QLineEdit *edServerPort = nullptr;
    QCheckBox *ckbShowBalloonIPReceive = nullptr;
    QLineEdit *edTossIP = nullptr;
    QLineEdit *edTossPort = nullptr;
    QComboBox *cbTossMode = nullptr;
    QToolButton *sbtnTossServerTest = nullptr;
};
