#pragma once

#include <QWidget>

#include <functional>
#include <optional>

struct TSettings;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;
class QTreeView;
class SentenceList;

// "문장 읽기": interval, order and the popup notice of sentence reading, and the sentence list
// with its editing buttons. Edits change the list only; it is written when the settings are saved.
class PageSentences : public QWidget
{
    Q_OBJECT

public:
    explicit PageSentences(QWidget *parent = nullptr);

    // Edits one line: the new (trimmed) text when accepted. TfrmLineEdit in the program.
    using LineEditor = std::function<std::optional<QString>(const QString &text)>;
    void attach(SentenceList &list, Dialogs &dialogs, LineEditor editLine);

    // Picks a file to open, starting in folder, with a file dialog filter; empty when cancelled.
    using FileChooser = std::function<QString(const QString &folder, const QString &filter)>;
    // Where sentence files are looked for first (the program folder's DATA), and how.
    void setSentenceFiles(const QString &dataFolder, FileChooser chooseFile);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QSpinBox *UpDownSentence = nullptr;
    QCheckBox *ckbShuffleSentence = nullptr;
    QCheckBox *ckbRepeatSentence = nullptr;
    QCheckBox *ckbPopupSentence = nullptr;
    QComboBox *cbPopupPosition = nullptr;
    QWidget *listArea = nullptr;
    QTreeView *ListViewSentence = nullptr;
    QLineEdit *edNewSentence = nullptr;
    QToolButton *sbtnAddNew = nullptr;
    QToolButton *sbtnModify = nullptr;
    QToolButton *sbtnDelete = nullptr;
    QToolButton *sbtnOpenSentenceFile = nullptr;
    QToolButton *SpeedButton3 = nullptr;   // up
    QToolButton *SpeedButton4 = nullptr;   // down
    QMenu *pmSentence = nullptr;

    int selectedRow() const;   // -1 without a selection
    void selectRow(int row);

private:
    void sbtnAddNewClick();
    void sbtnModifyClick();
    void sbtnDeleteClick();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void pmEmptySentenceListClick();
    void sbtnOpenSentenceFileClick();
    void ckbShuffleSentenceClick();
    QWidget *createListArea();

    SentenceList *m_list = nullptr;
    Dialogs *m_dialogs = nullptr;
    QString m_dataFolder;
    FileChooser m_chooseFile;
    LineEditor m_editLine;
};
