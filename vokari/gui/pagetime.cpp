/*
 * Builds the time-announcement settings page: how many minutes between announcements, whether
 * 오전/오후 is said, and the sponsor name for the time signal, each with a play button beside it.
 * settingsToControls and controlsToSettings copy the same three fields in opposite directions. The
 * preview buttons are built here but carry no stored value.
 */
#include "pagetime.h"

#include "settings.h"
#include "settingscontrols.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// An icon alone on the screen; a screen reader says what it previews.
QToolButton *createPreviewButton(const QString &name, const QString &spokenName, QWidget *parent)
{
    // Whatever text createSpeedButton puts on the button, the accessible name set next is what a
    // screen reader says, and the icon-only style keeps any text off the screen.
    QToolButton *button = createSpeedButton(name, u"Say now"_s, u"Say now"_s, parent);
    button->setAccessibleName(spokenName);
    // The play icon comes from the parent's style, so it matches the platform's standard
    // media-play glyph.
    button->setIcon(parent->style()->standardIcon(QStyle::SP_MediaPlay));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

PageTime::PageTime(QWidget *parent)
    : QWidget(parent)
{
    UpDownClock = createUpDown(u"UpDownClock"_s, u"edClockTime"_s, 1, 360, 1, this);
    ckbSayAMPM = createCheckBox(u"ckbSayAMPM"_s, u"\"오전\", \"오후\"를 붙여 시간을 말하기"_s, this);
    sbtnPreviewTime = createPreviewButton(u"sbtnPreviewTime"_s, u"시간 알림 미리 듣기"_s, this);
    edSponser = createEdit(u"edSponser"_s, 30, this);
    sbtnPreviewSponser = createPreviewButton(u"sbtnPreviewSponser"_s, u"시보 알림 미리 듣기"_s, this);

    auto *timeGroup = new QGroupBox(u"시간 알림"_s, this);
    auto *interval = new QHBoxLayout;
    UpDownClock->setMinimumWidth(64);
    interval->addWidget(UpDownClock);
    // The caption follows the box and is tied to it, so the row reads "<N> 분마다 시간을 알려줍니다."
    interval->addWidget(createLabelFor(u"분마다 시간을 알려줍니다."_s, UpDownClock, timeGroup));
    interval->addSpacing(12);
    interval->addWidget(sbtnPreviewTime);
    interval->addStretch();
    auto *timeLayout = new QVBoxLayout(timeGroup);
    timeLayout->setSpacing(8);
    timeLayout->addLayout(interval);
    timeLayout->addWidget(ckbSayAMPM);

    auto *sponsorGroup = new QGroupBox(u"스폰서 제공 시보 알림"_s, this);
    auto *sponsorLayout = new QHBoxLayout(sponsorGroup);
    edSponser->setMinimumWidth(180);
    sponsorLayout->addWidget(edSponser);
    // The caption after the box reads on from the sponsor's name ("… 제공 시보"); alone it would not
    // say what goes into the box.
    edSponser->setAccessibleName(u"시보를 제공하는 스폰서"_s);
    sponsorLayout->addWidget(createLabel(u"제공 시보, [3시, 6시, 9시, 12시]를 알려드립니다!"_s, sponsorGroup));
    sponsorLayout->addSpacing(12);
    sponsorLayout->addWidget(sbtnPreviewSponser);
    sponsorLayout->addStretch();

    // Tab goes from the interval box to its preview button before reaching the checkbox, which
    // follows the order on screen where the button sits on the interval row.
    chainTabOrder({UpDownClock, sbtnPreviewTime, ckbSayAMPM, edSponser, sbtnPreviewSponser});

    // Both groups stay at the top, and the final stretch takes any extra height.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 10);
    layout->setSpacing(14);
    layout->addWidget(timeGroup);
    layout->addWidget(sponsorGroup);
    layout->addStretch();
}

void PageTime::settingsToControls(const TSettings &settings)
{
    UpDownClock->setValue(settings.timeEveryMinutes);
    ckbSayAMPM->setChecked(settings.sayAmPm);
    // setText does not emit textEdited, so loading a name is not mistaken for the user typing.
    edSponser->setText(settings.sponsorName);
}

void PageTime::controlsToSettings(TSettings &settings) const
{
    settings.timeEveryMinutes = UpDownClock->value();
    settings.sayAmPm = ckbSayAMPM->isChecked();
    // The name is saved as trimmedText returns it, not as the raw text of the box.
    settings.sponsorName = trimmedText(edSponser);
}
