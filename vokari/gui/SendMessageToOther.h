#pragma once

#include <QDialog>
#include <QString>

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for one line to send over the net. The caller sets the caption and the prompt and clears
// the accepted flag before showing it, and reads the line and the flag after it closes.
class TfrmSendLineMsg : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSendLineMsg(Dialogs &dialogs, QWidget *parent = nullptr);

    QString caption;
    QString prompt;
    QString line;          // trimmed, set when accepted
    bool accepted = false;

    QLabel *lbTitle = nullptr;
    QLineEdit *edMsgLine = nullptr;
    QPushButton *btnSend = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnSendClick();
    void btnCancelClick();

    Dialogs &m_dialogs;
};
