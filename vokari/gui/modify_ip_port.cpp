/*
 * A dialog for changing a network address and port. showEvent fills the prompt and both fields
 * from the public prompt, ip and port members each time the dialog opens. The save button writes
 * the entries back after trimBlanks, sets accepted and closes, unless the address is blank.
 */
#include "modify_ip_port.h"

#include "dialogs.h"
#include "wireformat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmModifyIPPort::TfrmModifyIPPort(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , lbTitle(new QLabel(this))
    , edIP(new QLineEdit(this))
    , edPort(new QLineEdit(this))
    , btnSave(new QPushButton(u"저장"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
    , m_dialogs(dialogs)
{
    setObjectName(u"TfrmModifyIPPort"_s);
    setWindowTitle(u"IP/Port 변경"_s);
    lbTitle->setObjectName(u"lbTitle"_s);
    lbTitle->setWordWrap(true);
    edIP->setObjectName(u"edIP"_s);
    // The line edits enforce these length caps while the user types; nothing else in this dialog
    // checks the form of the address or the port.
    edIP->setMaxLength(25);
    edIP->setMinimumWidth(240);
    edPort->setObjectName(u"edPort"_s);
    edPort->setMaxLength(6);
    btnSave->setObjectName(u"btnSave"_s);
    btnCancel->setObjectName(u"btnCancel"_s);
    btnSave->setDefault(true);
    btnCancel->setAutoDefault(false);

    auto *fields = new QFormLayout;
    fields->addRow(u"IP 또는 DNS"_s, edIP);
    fields->addRow(u"Port"_s, edPort);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmModifyIPPort::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmModifyIPPort::btnCancelClick);
}

void TfrmModifyIPPort::showEvent(QShowEvent *event)
{
    lbTitle->setText(prompt);
    edIP->setText(ip);
    edPort->setText(port);
    edIP->setFocus();
    QDialog::showEvent(event);
}

void TfrmModifyIPPort::btnSaveClick()
{
    const QString address = trimBlanks(edIP->text());
    // Only the address is required; an empty port is stored as an empty string.
    if (address.isEmpty()) {
        m_dialogs.message(u"IP나 DNS를 입력하세요!"_s);
        return;
    }
    accepted = true;
    ip = address;
    port = trimBlanks(edPort->text());
    accept();
}

void TfrmModifyIPPort::btnCancelClick()
{
    // Escape and the title-bar close call reject() directly, so accepted then keeps the value it
    // had before.
    accepted = false;
    reject();
}
