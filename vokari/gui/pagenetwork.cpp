#include "pagenetwork.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
    receive->setVerticalSpacing(8);
    edServerIP->setFixedWidth(180);
    edServerPort->setFixedWidth(70);
    receive->addWidget(createLabel(u"IP"_s, receiveGroup), 0, 0);
    receive->addWidget(edServerIP, 0, 1);
    receive->addWidget(sbtnGetLocalIP, 0, 2);
    receive->addWidget(createLabel(u"Port"_s, receiveGroup), 0, 3);
    receive->addWidget(edServerPort, 0, 4);
    receive->addWidget(ckbShowBalloonIPReceive, 1, 0, 1, 6);
    receive->setColumnStretch(5, 1);

    auto *relayGroup = new QGroupBox(u"< 내가 넘겨주는 메세지를 받는 컴퓨터의 IP >"_s, this);
    auto *relay = new QGridLayout(relayGroup);
    relay->setVerticalSpacing(8);
    edTossIP->setFixedWidth(180);
    edTossPort->setFixedWidth(70);
    relay->addWidget(createLabel(u"IP 또는 DNS"_s, relayGroup), 0, 0);
    relay->addWidget(edTossIP, 0, 1);
    relay->addWidget(createLabel(u"Port"_s, relayGroup), 0, 2);
    relay->addWidget(edTossPort, 0, 3);
    relay->addWidget(sbtnTossServerTest, 0, 4);
    relay->addWidget(createLabel(u"네트워크 전달 mode 옵션"_s, relayGroup), 1, 0);
    relay->addWidget(cbTossMode, 1, 1, 1, 4, Qt::AlignLeft);
    relay->setColumnStretch(5, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 10);
    layout->setSpacing(14);
    layout->addWidget(receiveGroup);
    layout->addWidget(relayGroup);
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
    settings.serverIP = trimmedText(edServerIP);
    settings.serverPort = trimmedText(edServerPort);
    settings.balloonOnNetworkMessage = ckbShowBalloonIPReceive->isChecked();
    settings.relayIP = trimmedText(edTossIP);
    settings.relayPort = trimmedText(edTossPort);
    settings.relayOption = choiceOf(cbTossMode);
}
