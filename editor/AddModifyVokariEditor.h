#pragma once

#include <QDialog>

#include <memory>

class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class Trace;
class Voice;
struct EditorExchange;

// The item dialog: where one editor row is typed. It edits the exchange record that the editor
// window fills before showing it and reads back when it was closed with Save. Created once and
// reused: the language, speed and count controls keep their last choice between adds.
class TfrmAddModifyVokariEditor : public QDialog
{
    Q_OBJECT

public:
    TfrmAddModifyVokariEditor(EditorExchange &exchange, Dialogs &dialogs, Trace &trace, QWidget *parent = nullptr);
    ~TfrmAddModifyVokariEditor() override;

    void ClearTextFields();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void sbtnSaveClick();
    void sbtnCancelClick();
    void btnPreviewClick();
    void edText1Change();
    void edText2Change();
    QString currentVoiceMarkup() const;

    EditorExchange &m_exchange;
    Dialogs &m_dialogs;
    Trace &m_trace;
    std::unique_ptr<Voice> m_previewVoice;   // made on the first preview: most uses never need it

    QCheckBox *ckbAutoCopyTextToVoice;
    QLineEdit *edText1;
    QSpinBox *UpDown1;
    QLineEdit *edNumBR;
    QLineEdit *edText2;
    QComboBox *cbLang1;
    QLineEdit *edVoice1;
    QComboBox *cbSpeed1;
    QCheckBox *ckbUseSilence;
    QSpinBox *UpDown2;
    QLineEdit *edSeconds;
    QComboBox *cbLang2;
    QLineEdit *edVoice2;
    QComboBox *cbSpeed2;
    QPushButton *btnPreview;
    QPushButton *sbtnSave;
    QPushButton *sbtnCancel;
};
