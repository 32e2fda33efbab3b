/*
 * A one-line input dialog for a message to send over the net. showEvent loads the caller's caption
 * and prompt and empties the line each time the dialog opens. The send button refuses a blank line
 * through m_dialogs.message. Otherwise it stores the text after trimBlanks in line, sets accepted
 * and closes.
 */
#include "SendMessageToOther.h"

#include "dialogs.h"
#include "wireformat.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmSendLineMsg::TfrmSendLineMsg(Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , lbTitle(new QLabel(this))
    , edMsgLine(new QLineEdit(this))
    , btnSend(new QPushButton(u"전송"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
    , m_dialogs(dialogs)
{
    setObjectName(u"TfrmSendLineMsg"_s);
    setWindowTitle(u"Send Message over the net."_s);
    lbTitle->setObjectName(u"lbTitle"_s);
    lbTitle->setWordWrap(true);
    // The prompt names the line; a screen reader reads it with the line.
    lbTitle->setBuddy(edMsgLine);
    edMsgLine->setObjectName(u"edMsgLine"_s);
    edMsgLine->setMinimumWidth(360);
    btnSend->setObjectName(u"btnSend"_s);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Enter in the line sends, as the default button.
    btnSend->setDefault(true);
    btnCancel->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSend);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbTitle);
    layout->addWidget(edMsgLine);
    layout->addLayout(buttons);

    connect(btnSend, &QPushButton::clicked, this, &TfrmSendLineMsg::btnSendClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSendLineMsg::btnCancelClick);
}

// This runs on every showing, so a reused dialog never shows the previous message or an old
// caption.
void TfrmSendLineMsg::showEvent(QShowEvent *event)
{
    setWindowTitle(caption);
    lbTitle->setText(prompt);
    edMsgLine->clear();
    edMsgLine->setFocus();
    QDialog::showEvent(event);
}

void TfrmSendLineMsg::btnSendClick()
{
    const QString text = trimBlanks(edMsgLine->text());
    if (text.isEmpty()) {
        m_dialogs.message(u"문장을 입력하세요!"_s);
        return;
    }
    // The fields are set before accept(), so they are ready when the modal loop returns to the
    // caller.
    accepted = true;
    line = text;
    accept();
}

void TfrmSendLineMsg::btnCancelClick()
{
    // Escape and the title-bar close call reject() directly and skip this handler, so accepted
    // then keeps the value the caller set.
    accepted = false;
    reject();
}
