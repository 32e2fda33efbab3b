/*
 * A modal dialog that edits one sentence. editLine shows "<br>" as real breaks in the memo, runs
 * the dialog, and on accept returns the memo text passed through trimBlanks and oneLineText. The
 * memo is set up through keepMemoOneLine with maxLength. The preview button speaks the memo's
 * current text through a voice that the dialog builds from the factory on first use and keeps for
 * its lifetime.
 */
#include "LineEdit.h"

#include "listfile.h"
#include "settingscontrols.h"
#include "tavrin.h"
#include "voice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Handed to keepMemoOneLine for the sentence memo; the corner dialog passes 255 instead.
constexpr int maxLength = 1024;
}

TfrmLineEdit::TfrmLineEdit(VoiceFactory makeVoice, QWidget *parent)
    : QDialog(parent)
    , Memo1(new QPlainTextEdit(this))
    , sbtnPreHear(new QToolButton(this))
    , btnModify(new QPushButton(u"수정"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
    , m_makeVoice(std::move(makeVoice))
{
    setObjectName(u"frmLineEdit"_s);
    setWindowTitle(u"문장 수정"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    keepMemoOneLine(Memo1, maxLength);
    Memo1->setMinimumSize(420, 110);
    sbtnPreHear->setObjectName(u"sbtnPreHear"_s);
    sbtnPreHear->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    sbtnPreHear->setToolTip(u"미리 듣기"_s);
    sbtnPreHear->setAccessibleName(u"미리 듣기"_s);
    Memo1->setAccessibleName(u"문장"_s);
    sbtnPreHear->setAutoRaise(true);
    btnModify->setObjectName(u"btnModify"_s);
    btnCancel->setObjectName(u"btnCancel"_s);
    // Enter belongs to nobody: it must neither break the line nor end the dialog by surprise.
    btnModify->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    auto *hints = new QVBoxLayout;
    hints->addWidget(createLabel(u"1. 줄 띄기는 <br>로 표시하세요."_s, this));
    hints->addWidget(createLabel(u"2. 현재 시간을 알려주는 <time> 태그를 사용하실 수 있습니다 "_s, this));

    auto *buttons = new QHBoxLayout;
    buttons->addLayout(hints, 1);
    buttons->addWidget(sbtnPreHear);
    buttons->addWidget(btnModify);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    connect(sbtnPreHear, &QToolButton::clicked, this, &TfrmLineEdit::sbtnPreHearClick);
    connect(btnModify, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmLineEdit::~TfrmLineEdit() = default;

// A sentence is one line of text.lst: a line break pasted into the memo would split it in two at
// the next load, so breaks travel as "<br>", which the sentence step turns back into a break.
std::optional<QString> TfrmLineEdit::editLine(const QString &text)
{
    // The copy is needed because text is const; e.g. "안녕<br>하세요" shows as two memo lines.
    Memo1->setPlainText(QString(text).replace(u"<br>"_s, u"\n"_s));
    // Putting the caret at the end lets typing continue the sentence rather than start before it.
    Memo1->moveCursor(QTextCursor::End);
    Memo1->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // Rejecting by 취소, Esc or the close box all give nullopt.
    return oneLineText(trimBlanks(Memo1->toPlainText()));
}

void TfrmLineEdit::sbtnPreHearClick()
{
    const QString text = Memo1->toPlainText();
    // A blank memo neither speaks nor creates the voice; otherwise the untrimmed text is spoken as
    // typed.
    if (trimBlanks(text).isEmpty())
        return;
    // Made only on the first real preview, so a dialog that is never previewed never builds a
    // voice; later clicks reuse it.
    if (!m_voice)
        m_voice = m_makeVoice();
    m_voice->speak(text);
}
