#pragma once

#include <QDialog>

#include <functional>
#include <memory>

#include "voiceprofile.h"

class Dialogs;
class PronunciationDialog;
class QComboBox;
class QPushButton;
class QSpinBox;
class Trace;
class Voice;

// Where the user picks the voice and speed every Vokari voice speaks with. It stands in for the
// system's speech settings that Windows has and Linux lacks; the choice is kept per user, apart
// from the settings record. "확인" stores it, "취소" leaves the stored choice as it was.
class VoiceSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    VoiceSettingsDialog(Trace &trace, Dialogs &dialogs, QWidget *parent = nullptr);
    ~VoiceSettingsDialog() override;

    VoiceProfile profile() const;   // as the controls show it

    // Asks for the folder of a neural voice, starting in start; empty when none was chosen.
    using FolderChooser = std::function<QString(const QString &start)>;
    void setFolderChooser(FolderChooser chooseFolder) { m_chooseFolder = std::move(chooseFolder); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void btnPreviewClick();
    void btnOKClick();
    void btnVoiceFolderClick();
    void btnDictionaryClick();
    void stopPreview();

    Trace &m_trace;
    Dialogs &m_dialogs;
    std::unique_ptr<Voice> m_previewVoice;   // made on the first preview: most openings never need it
    FolderChooser m_chooseFolder;
    std::unique_ptr<PronunciationDialog> m_pronunciation;   // made when first asked for

    QComboBox *cbVoice;
    QSpinBox *UpDownRate;
    QPushButton *btnVoiceFolder;
    QPushButton *btnPreview;
    QPushButton *btnDictionary;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
