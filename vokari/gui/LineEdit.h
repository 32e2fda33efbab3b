#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;
class QPushButton;
class QToolButton;
class Voice;

// "문장 수정": edits one sentence. Enter does not break the line (a sentence is one line; "<br>"
// stands for a break, shown in the memo as one, and a pasted break comes back as "<br>"). The
// pre-hear button speaks the text as typed, tags and all, through the dialog's own voice, made on
// the first use.
class TfrmLineEdit : public QDialog
{
    Q_OBJECT

public:
    using VoiceFactory = std::function<std::unique_ptr<Voice>()>;
    explicit TfrmLineEdit(VoiceFactory makeVoice, QWidget *parent = nullptr);
    ~TfrmLineEdit() override;

    // Shows the dialog with text; the trimmed text on one line when it ends with "수정", nothing on
    // "취소".
    std::optional<QString> editLine(const QString &text);

    QPlainTextEdit *Memo1;
    QToolButton *sbtnPreHear;
    QPushButton *btnModify;
    QPushButton *btnCancel;

private:
    void sbtnPreHearClick();

    VoiceFactory m_makeVoice;
    std::unique_ptr<Voice> m_voice;
};
