#pragma once

#include "userdictionary.h"

#include <QDialog>

#include <memory>

class DictionaryEntryDialog;
class Dialogs;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Trace;
class Voice;

// "발음 사전": the user's pronunciation dictionaries, the one for every voice and the one for the
// voice chosen in the voice settings. The list is edited here and written when "확인" is pressed;
// a text typed at the bottom is spoken with the entries on screen, and what the engine is told
// is shown beside it.
class PronunciationDialog : public QDialog
{
    Q_OBJECT

public:
    PronunciationDialog(Trace &trace, Dialogs &dialogs, QWidget *parent = nullptr);
    ~PronunciationDialog() override;

    // The voice whose own dictionary is offered, and with which the test line speaks. Loads both
    // dictionaries from disk.
    void setVoice(const QString &voice);

    // The entries of the dictionary shown (every voice's, or the voice's own).
    QList<DictionaryEntry> entries() const;
    // Appends the file's entries to the list shown; a line it cannot use is named once.
    void importFile(const QString &path);
    void exportFile(const QString &path);
    // What the engine is told for the test line's text with the entries on screen.
    QString engineText() const;

private:
    enum Scope { EveryVoice = 0, ThisVoice = 1 };

    void showEntries();
    int currentRow() const;
    bool editEntry(DictionaryEntry *entry);
    void btnAddClick();
    void btnEditClick();
    void btnRemoveClick();
    void move(int by);
    void btnImportClick();
    void btnExportClick();
    void btnTryClick();
    void btnOKClick();
    UserDictionary dictionaryOnScreen() const;

    Trace &m_trace;
    Dialogs &m_dialogs;
    QString m_voice;
    QList<DictionaryEntry> m_entries[2];
    QList<DictionaryEntry> m_stored[2];
    int m_shown = EveryVoice;
    std::unique_ptr<DictionaryEntryDialog> m_entryDialog;
    std::unique_ptr<Voice> m_previewVoice;

    QComboBox *cbScope;
    QTreeWidget *lvEntries;
    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnRemove;
    QPushButton *btnUp;
    QPushButton *btnDown;
    QPushButton *btnImport;
    QPushButton *btnExport;
    QLineEdit *edTryText;
    QPushButton *btnTry;
    QLineEdit *edEngineText;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
