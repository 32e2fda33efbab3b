/*
 * Builds the network tab in three groups: the address this computer receives messages on, the
 * computer it relays them to, and an MQTT broker. Receive and relay fields go to and from the
 * settings record through settingsToControls and controlsToSettings. Broker fields go to and from
 * a separate MqttSettings through mqttToControls and controlsToMqtt, and the settings window calls
 * both pairs. ckbMqttClick enables the broker fields only while their check boxes allow; it runs
 * at construction, on every toggle and after each load.
 */
#include "pagenetwork.h"

#include "mqttsettings.h"
#include "mqtttopics.h"
#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSysInfo>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PageNetwork::PageNetwork(QWidget *parent)
    : QWidget(parent)
{
    edServerIP = createEdit(u"edServerIP"_s, 25, this);
    sbtnGetLocalIP = createSpeedButton(u"sbtnGetLocalIP"_s, u"로컬 IP"_s, u"이 컴퓨터의 로컬 IP 찾기"_s, this);
    edServerPort = createEdit(u"edServerPort"_s, 6, this);
    ckbShowBalloonIPReceive =
        createCheckBox(u"ckbShowBalloonIPReceive"_s, u"메세지를 받을 때 풍선 알림말도 표시"_s, this);
    edTossIP = createEdit(u"edTossIP"_s, 25, this);
    edTossPort = createEdit(u"edTossPort"_s, 0, this);
    cbTossMode = createDropDown(u"cbTossMode"_s,
                                {u"메세지를 받으면 읽지 않고 전달만 하기"_s, u"메세지를 받으면 읽고 전달하기"_s}, this);
    sbtnTossServerTest = createSpeedButton(u"sbtnTossServerTest"_s, u"시험하기"_s,
                                           u"한 줄 메세지를 써서 위 컴퓨터로 보내 봅니다."_s, this);

    auto *receiveGroup = new QGroupBox(u"< 내 컴퓨터가 메세지를 받는 IP >"_s, this);
    auto *receive = new QGridLayout(receiveGroup);
    // One row each where it fits, so the broker's group below has room on the fixed-size window.
    receive->setContentsMargins(9, 4, 9, 4);
    edServerIP->setFixedWidth(180);
    edServerPort->setFixedWidth(70);
    receive->addWidget(createLabelFor(u"IP"_s, edServerIP, receiveGroup), 0, 0);
    receive->addWidget(edServerIP, 0, 1);
    receive->addWidget(sbtnGetLocalIP, 0, 2);
    receive->addWidget(createLabelFor(u"Port"_s, edServerPort, receiveGroup), 0, 3);
    receive->addWidget(edServerPort, 0, 4);
    receive->addWidget(ckbShowBalloonIPReceive, 0, 5);
    // Column 6 takes the spare width so the row's widgets stay packed at the left.
    receive->setColumnStretch(6, 1);

    auto *relayGroup = new QGroupBox(u"< 내가 넘겨주는 메세지를 받는 컴퓨터의 IP >"_s, this);
    auto *relay = new QGridLayout(relayGroup);
    relay->setVerticalSpacing(4);
    relay->setContentsMargins(9, 4, 9, 4);
    edTossIP->setFixedWidth(180);
    edTossPort->setFixedWidth(70);
    relay->addWidget(createLabelFor(u"IP 또는 DNS"_s, edTossIP, relayGroup), 0, 0);
    relay->addWidget(edTossIP, 0, 1);
    relay->addWidget(createLabelFor(u"Port"_s, edTossPort, relayGroup), 0, 2);
    relay->addWidget(edTossPort, 0, 3);
    relay->addWidget(sbtnTossServerTest, 0, 4);
    relay->addWidget(createLabelFor(u"네트워크 전달 mode 옵션"_s, cbTossMode, relayGroup), 1, 0);
    // The mode drop-down spans the four columns after its label and stays left-aligned instead of
    // stretching.
    relay->addWidget(cbTossMode, 1, 1, 1, 4, Qt::AlignLeft);
    relay->setColumnStretch(5, 1);

    ckbMqtt = createCheckBox(u"ckbMqtt"_s, u"MQTT 브로커에서 메세지 받기"_s, this);
    edMqttHost = createEdit(u"edMqttHost"_s, 253, this);
    edMqttPort = createEdit(u"edMqttPort"_s, 5, this);
    ckbMqttTLS = createCheckBox(u"ckbMqttTLS"_s, u"TLS"_s, this);
    edMqttCAFile = createEdit(u"edMqttCAFile"_s, 0, this);
    edMqttCAFile->setPlaceholderText(u"CA 파일 (비워 두면 시스템 인증서)"_s);
    edMqttCAFile->setAccessibleName(u"CA 파일"_s);
    edMqttUser = createEdit(u"edMqttUser"_s, 0, this);
    edMqttPassword = createEdit(u"edMqttPassword"_s, 0, this);
    edMqttPassword->setEchoMode(QLineEdit::Password);
    edMqttName = createEdit(u"edMqttName"_s, 0, this);
    // The host name is only a placeholder hint; an empty box is stored as an empty name.
    edMqttName->setPlaceholderText(QSysInfo::machineHostName());
    edMqttPrefix = createEdit(u"edMqttPrefix"_s, 0, this);
    // Likewise the default prefix is only a hint; an empty box stores an empty prefix.
    edMqttPrefix->setPlaceholderText(MqttTopics::defaultPrefix());

    auto *mqttGroup = new QGroupBox(u"< MQTT 브로커 >"_s, this);
    auto *mqtt = new QGridLayout(mqttGroup);
    mqtt->setVerticalSpacing(4);
    mqtt->setContentsMargins(9, 4, 9, 4);
    edMqttPort->setFixedWidth(70);
    mqtt->addWidget(ckbMqtt, 0, 0, 1, 2);
    mqtt->addWidget(createLabelFor(u"주소"_s, edMqttHost, mqttGroup), 0, 2);
    mqtt->addWidget(edMqttHost, 0, 3);
    mqtt->addWidget(createLabelFor(u"Port"_s, edMqttPort, mqttGroup), 0, 4);
    mqtt->addWidget(edMqttPort, 0, 5);
    mqtt->addWidget(ckbMqttTLS, 1, 0);
    mqtt->addWidget(edMqttCAFile, 1, 1, 1, 5);
    mqtt->addWidget(createLabelFor(u"사용자"_s, edMqttUser, mqttGroup), 2, 0);
    mqtt->addWidget(edMqttUser, 2, 1);
    mqtt->addWidget(createLabelFor(u"비밀번호"_s, edMqttPassword, mqttGroup), 2, 2);
    mqtt->addWidget(edMqttPassword, 2, 3, 1, 3);
    mqtt->addWidget(createLabelFor(u"이 컴퓨터 이름"_s, edMqttName, mqttGroup), 3, 0);
    mqtt->addWidget(edMqttName, 3, 1);
    mqtt->addWidget(createLabelFor(u"주제 접두어"_s, edMqttPrefix, mqttGroup), 3, 2);
    mqtt->addWidget(edMqttPrefix, 3, 3, 1, 3);
    mqtt->setColumnStretch(1, 1);
    mqtt->setColumnStretch(3, 1);
    // toggled, unlike clicked, also fires when code changes the boxes, so the enabled state
    // follows programmatic changes too.
    connect(ckbMqtt, &QCheckBox::toggled, this, &PageNetwork::ckbMqttClick);
    connect(ckbMqttTLS, &QCheckBox::toggled, this, &PageNetwork::ckbMqttClick);
    // Sets the enabled state for the boxes' initial values.
    ckbMqttClick();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 2);
    layout->setSpacing(2);
    layout->addWidget(receiveGroup);
    layout->addWidget(relayGroup);
    layout->addWidget(mqttGroup);
    layout->addStretch();
}

void PageNetwork::settingsToControls(const TSettings &settings)
{
    edServerIP->setText(settings.serverIP);
    edServerPort->setText(settings.serverPort);
    ckbShowBalloonIPReceive->setChecked(settings.balloonOnNetworkMessage);
    edTossIP->setText(settings.relayIP);
    edTossPort->setText(settings.relayPort);
    selectChoice(cbTossMode, settings.relayOption);
}

void PageNetwork::controlsToSettings(TSettings &settings) const
{
    // Texts are stored trimmed; the field-width cut happens later in the settings window's
    // fitSettingsTexts.
    settings.serverIP = trimmedText(edServerIP);
    settings.serverPort = trimmedText(edServerPort);
    settings.balloonOnNetworkMessage = ckbShowBalloonIPReceive->isChecked();
    settings.relayIP = trimmedText(edTossIP);
    settings.relayPort = trimmedText(edTossPort);
    settings.relayOption = choiceOf(cbTossMode);
}

void PageNetwork::ckbMqttClick()
{
    const bool on = ckbMqtt->isChecked();
    // Each pointer is cast to QWidget so the braced list has one element type.
    for (QWidget *box : {static_cast<QWidget *>(edMqttHost), static_cast<QWidget *>(edMqttPort),
                         static_cast<QWidget *>(ckbMqttTLS), static_cast<QWidget *>(edMqttUser),
                         static_cast<QWidget *>(edMqttPassword), static_cast<QWidget *>(edMqttName),
                         static_cast<QWidget *>(edMqttPrefix)})
        box->setEnabled(on);
    // The CA file needs both MQTT and TLS on; with MQTT on and TLS off it stays greyed.
    edMqttCAFile->setEnabled(on && ckbMqttTLS->isChecked());
}

void PageNetwork::mqttToControls(const MqttSettings &settings)
{
    ckbMqtt->setChecked(settings.enabled);
    edMqttHost->setText(settings.host);
    edMqttPort->setText(QString::number(settings.port));
    ckbMqttTLS->setChecked(settings.tls);
    edMqttCAFile->setText(settings.caFile);
    edMqttUser->setText(settings.user);
    edMqttPassword->setText(settings.password);
    edMqttName->setText(settings.name);
    edMqttPrefix->setText(settings.prefix);
    // Called explicitly because toggled fires only when a box's state changes, so loading values
    // equal to the current ones would leave the enabled state as it was.
    ckbMqttClick();
}

void PageNetwork::controlsToMqtt(MqttSettings &settings) const
{
    settings.enabled = ckbMqtt->isChecked();
    settings.host = trimmedText(edMqttHost);
    bool ok = false;
    // Text that is not a number, or lies outside 1..65535, falls back to 8883 with TLS and to
    // MqttTopics::DefaultPort without; "1883" gives 1883, while "abc", "0" or "70000" give the
    // fallback.
    const int port = trimmedText(edMqttPort).toInt(&ok);
    settings.port = ok && port > 0 && port < 65536 ? port : (ckbMqttTLS->isChecked() ? 8883 : MqttTopics::DefaultPort);
    settings.tls = ckbMqttTLS->isChecked();
    settings.caFile = trimmedText(edMqttCAFile);
    settings.user = trimmedText(edMqttUser);
    // A password may begin or end with a blank.
    settings.password = edMqttPassword->text();
    // Name and prefix are trimmed, so a box of blanks is stored empty like an empty one.
    settings.name = trimmedText(edMqttName);
    settings.prefix = trimmedText(edMqttPrefix);
}
