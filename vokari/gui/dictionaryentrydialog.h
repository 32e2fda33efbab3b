#pragma once

#include "userdictionary.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// One entry of the pronunciation dictionary, added or edited. "확인" refuses an entry that cannot
// be used (an empty pattern, a regular expression that does not compile) and says why right under
// the pattern, where it was typed.
class DictionaryEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DictionaryEntryDialog(QWidget *parent = nullptr);

    void setEntry(const DictionaryEntry &entry);
    DictionaryEntry entry() const;   // as the controls show it

private:
    void showProblem();
    void btnOKClick();

    DictionaryEntry m_entry;          // keeps what the dialog does not show (the comment)
    QLineEdit *edPattern;
    QLabel *lblProblem;
    QLineEdit *edReplacement;
    QRadioButton *rbAnywhere;
    QRadioButton *rbWholeWord;
    QRadioButton *rbRegularExpression;
    QCheckBox *ckbCaseSensitive;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
