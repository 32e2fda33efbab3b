/*
 * Edits one pronunciation-dictionary entry. setEntry copies an entry into the controls and keeps
 * the whole entry in m_entry. entry() reads the controls back over that copy, and the OK button
 * checks the result with entryProblem before accepting. A problem found is shown in red under the
 * pattern and stays live: while it is shown, edits to the pattern or to the regular-expression
 * choice check it again.
 */
#include "dictionaryentrydialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DictionaryEntryDialog::DictionaryEntryDialog(QWidget *parent)
    : QDialog(parent)
    , edPattern(new QLineEdit(this))
    , lblProblem(new QLabel(this))
    , edReplacement(new QLineEdit(this))
    , rbAnywhere(new QRadioButton(u"어디서나(&Y)"_s, this))
    , rbWholeWord(new QRadioButton(u"낱말 전체(&W)"_s, this))
    , rbRegularExpression(new QRadioButton(u"정규 표현식(&X)"_s, this))
    , ckbCaseSensitive(new QCheckBox(u"대소문자 구분(&C)"_s, this))
    , btnOK(new QPushButton(u"확인"_s, this))
    , btnCancel(new QPushButton(u"취소"_s, this))
{
    setObjectName(u"DictionaryEntryDialog"_s);
    setWindowTitle(u"발음 사전 항목"_s);
    edPattern->setObjectName(u"edPattern"_s);
    lblProblem->setObjectName(u"lblProblem"_s);
    edReplacement->setObjectName(u"edReplacement"_s);
    rbAnywhere->setObjectName(u"rbAnywhere"_s);
    rbWholeWord->setObjectName(u"rbWholeWord"_s);
    rbRegularExpression->setObjectName(u"rbRegularExpression"_s);
    ckbCaseSensitive->setObjectName(u"ckbCaseSensitive"_s);
    btnOK->setObjectName(u"btnOK"_s);
    btnCancel->setObjectName(u"btnCancel"_s);

    lblProblem->setWordWrap(true);
    lblProblem->setStyleSheet(u"color: #b00000"_s);
    lblProblem->hide();
    btnOK->setDefault(true);
    setMinimumWidth(420);

    auto *patternLabel = new QLabel(u"찾을 말(&P)"_s, this);
    patternLabel->setBuddy(edPattern);
    auto *replacementLabel = new QLabel(u"바꿀 말(&R)"_s, this);
    replacementLabel->setBuddy(edReplacement);
    edPattern->setAccessibleName(u"찾을 말"_s);
    edReplacement->setAccessibleName(u"바꿀 말"_s);

    auto *types = new QGroupBox(u"방식"_s, this);
    auto *typeGroup = new QButtonGroup(this);
    auto *typeLayout = new QVBoxLayout(types);
    for (QRadioButton *button : {rbAnywhere, rbWholeWord, rbRegularExpression}) {
        typeGroup->addButton(button);
        typeLayout->addWidget(button);
    }
    rbWholeWord->setToolTip(u"앞뒤가 다른 글자에 붙어 있지 않을 때만 바꿉니다. 한국어 조사와 어미(보카리가, 보카리입니다)는 붙어 있어도 됩니다."_s);

    auto *form = new QFormLayout;
    form->addRow(patternLabel, edPattern);
    form->addRow(QString(), lblProblem);
    form->addRow(replacementLabel, edReplacement);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(types);
    layout->addWidget(ckbCaseSensitive);
    layout->addLayout(buttons);

    setTabOrder(edPattern, edReplacement);
    setTabOrder(edReplacement, rbAnywhere);
    setTabOrder(rbAnywhere, rbWholeWord);
    setTabOrder(rbWholeWord, rbRegularExpression);
    setTabOrder(rbRegularExpression, ckbCaseSensitive);
    setTabOrder(ckbCaseSensitive, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &DictionaryEntryDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &DictionaryEntryDialog::reject);
    // Once a problem is shown, it follows the typing, so the user sees when it is mended.
    connect(edPattern, &QLineEdit::textChanged, this, [this] {
        // The problem is refreshed only while it is visible, so nothing is reported before the
        // first OK.
        if (lblProblem->isVisible())
            showProblem();
    });
    // toggled fires on both checking and unchecking, so moving into or out of regular-expression
    // mode checks the pattern again.
    connect(rbRegularExpression, &QRadioButton::toggled, this, [this] {
        if (lblProblem->isVisible())
            showProblem();
    });
    // Fills the controls from a default-constructed entry, so the type buttons start with that
    // entry's type checked.
    setEntry(DictionaryEntry{});
}

void DictionaryEntryDialog::setEntry(const DictionaryEntry &entry)
{
    m_entry = entry;
    // Setting the text fires textChanged and may check a visible problem again; the hide further
    // down clears the label for the new entry.
    edPattern->setText(entry.pattern);
    edReplacement->setText(entry.replacement);
    rbAnywhere->setChecked(entry.type == DictionaryEntry::Type::Anywhere);
    rbWholeWord->setChecked(entry.type == DictionaryEntry::Type::WholeWord);
    rbRegularExpression->setChecked(entry.type == DictionaryEntry::Type::RegularExpression);
    ckbCaseSensitive->setChecked(entry.caseSensitive);
    lblProblem->hide();
    edPattern->setFocus();
}

DictionaryEntry DictionaryEntryDialog::entry() const
{
    // The copy supplies the fields that have no control here; only the four shown fields are
    // overwritten.
    DictionaryEntry e = m_entry;
    e.pattern = edPattern->text();
    e.replacement = edReplacement->text();
    // Regular expression takes precedence over whole word, and Anywhere is the fallback, so the
    // result has a type even when no button is checked.
    e.type = rbRegularExpression->isChecked() ? DictionaryEntry::Type::RegularExpression
           : rbWholeWord->isChecked()         ? DictionaryEntry::Type::WholeWord
                                              : DictionaryEntry::Type::Anywhere;
    e.caseSensitive = ckbCaseSensitive->isChecked();
    return e;
}

void DictionaryEntryDialog::showProblem()
{
    // An empty string from entryProblem means the entry is usable, and it hides the label.
    const QString problem = entryProblem(entry());
    lblProblem->setText(problem);
    lblProblem->setVisible(!problem.isEmpty());
    // A screen reader reads the field's description when it lands there.
    edPattern->setAccessibleDescription(problem);
}

void DictionaryEntryDialog::btnOKClick()
{
    // The check runs here because the live refresh starts only once a problem is visible; without
    // it, a problem would not be caught on the first OK.
    showProblem();
    if (lblProblem->isVisible()) {
        edPattern->setFocus();
        // Selecting the pattern lets the user retype it at once.
        edPattern->selectAll();
        return;
    }
    accept();
}
