#pragma once

#include <QDialog>
#include <QString>

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the address and port of the computer that relayed messages go to. The caller sets the
// prompt and the two values and clears the accepted flag; after it closes, accepted tells whether
// ip and port hold the new, trimmed target.
class TfrmModifyIPPort : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmModifyIPPort(Dialogs &dialogs, QWidget *parent = nullptr);

    QString prompt;
    QString ip;
    QString port;
    bool accepted = false;

    QLabel *lbTitle = nullptr;
    QLineEdit *edIP = nullptr;
    QLineEdit *edPort = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnSaveClick();
    void btnCancelClick();

    Dialogs &m_dialogs;
};
