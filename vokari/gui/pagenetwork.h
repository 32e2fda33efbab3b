#pragma once

#include <QWidget>

struct MqttSettings;
struct TSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

// "메세지 수신 / 전달": the address the message server listens on, the computer that relayed
// messages go to, and the MQTT broker this Vokari listens on.
class PageNetwork : public QWidget
{
    Q_OBJECT

public:
    explicit PageNetwork(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;
    void mqttToControls(const MqttSettings &settings);
    void controlsToMqtt(MqttSettings &settings) const;

    QLineEdit *edServerIP = nullptr;
    QToolButton *sbtnGetLocalIP = nullptr;
    QLineEdit *edServerPort = nullptr;
    QCheckBox *ckbShowBalloonIPReceive = nullptr;
    QLineEdit *edTossIP = nullptr;
    QLineEdit *edTossPort = nullptr;
    QComboBox *cbTossMode = nullptr;
    QToolButton *sbtnTossServerTest = nullptr;

    QCheckBox *ckbMqtt = nullptr;
    QLineEdit *edMqttHost = nullptr;
    QLineEdit *edMqttPort = nullptr;
    QCheckBox *ckbMqttTLS = nullptr;
    QLineEdit *edMqttCAFile = nullptr;
    QLineEdit *edMqttUser = nullptr;
    QLineEdit *edMqttPassword = nullptr;
    QLineEdit *edMqttName = nullptr;
    QLineEdit *edMqttPrefix = nullptr;

private:
    void ckbMqttClick();
};
