/*
 * Builds two fixed-size information dialogs, "About Vokari" and "Project Brevia Version
 * Information", from a shared bold title label and a shared OK button box. Each constructor lays
 * its labels out in one centred column and fixes the dialog's size. The version label, and the
 * Vokari dialog's home-page link, start empty and are filled afterwards through the setters.
 */
#include "About.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *titleLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    // One and a half times the label's own point size, so a 9 pt default font gives a 13.5 pt
    // title.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    label->setFont(font);
    return label;
}

QDialogButtonBox *okButton(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
    // Only the caption changes; the button keeps its Ok role, so the box still emits accepted when
    // it is pressed.
    buttons->button(QDialogButtonBox::Ok)->setText(u"확인"_s);
    // Closing goes through accept(), so exec() on the dialog returns QDialog::Accepted.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    return buttons;
}

} // namespace

TfrmAboutVokari::TfrmAboutVokari(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TfrmAboutVokari"_s);
    setWindowTitle(u"About Vokari"_s);
    auto *layout = new QVBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setPixmap(QPixmap(u":/icons/vokari.png"_s));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(titleLabel(u"Vokari"_s, this), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(u"시간을 알려 주고, 문장과 일정과 소식을 읽어 주는 말하는 비서"_s, this), 0,
                      Qt::AlignHCenter);
    m_version = new QLabel(this);
    m_version->setObjectName(u"lbVersion"_s);
    layout->addWidget(m_version, 0, Qt::AlignHCenter);
    m_link = new QLabel(this);
    m_link->setObjectName(u"lbHomepage"_s);
    m_link->setOpenExternalLinks(true);
    m_link->setTextFormat(Qt::RichText);
    // Tab reaches the link and Enter opens it, as a click does.
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    layout->addWidget(m_link, 0, Qt::AlignHCenter);
    layout->addWidget(okButton(this));
    // The size is taken once, here, from the layout's hint with the width raised to at least 360
    // pixels; the user cannot resize the dialog afterwards.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TfrmAboutVokari::setVersionText(const QString &versionText)
{
    m_version->setText(u"Vokari "_s + versionText);
}

void TfrmAboutVokari::setHomepage(const QString &url)
{
    // The URL is HTML-escaped so that a quote or an ampersand in it cannot end the href attribute
    // early; since external links are enabled, activating the link opens it outside the program.
    m_link->setText(u"<a href=\"%1\">Vokari 홈페이지</a>"_s.arg(url.toHtmlEscaped()));
}

TfrmAboutProjectBrevia::TfrmAboutProjectBrevia(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"TfrmAboutProjectBrevia"_s);
    setWindowTitle(u"Project Brevia Version Information"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel(u"Project Brevia"_s, this), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(u"말로 돕는 작은 프로그램들의 모음"_s, this), 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(u"Vokari · VokariWorkshop · VokariEditor"_s, this), 0, Qt::AlignHCenter);
    m_version = new QLabel(this);
    m_version->setObjectName(u"lbVersion"_s);
    layout->addWidget(m_version, 0, Qt::AlignHCenter);
    layout->addWidget(okButton(this));
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void TfrmAboutProjectBrevia::setVersionText(const QString &versionText)
{
    m_version->setText(u"Vokari "_s + versionText);
}
