#pragma once

#include "ProgramItem.h"

#include <QWidget>

#include <functional>
#include <optional>

struct TSettings;
class Dialogs;
class Mp3MentList;
class QCheckBox;
class QMenu;
class QSpinBox;
class QToolButton;
class QTreeView;

// "MP3 멘트": start delay and order of the announcement programme, and the corner list with its
// editing buttons. Edits change the list only; it is written when the settings are saved.
class PageMP3Ment : public QWidget
{
    Q_OBJECT

public:
    explicit PageMP3Ment(QWidget *parent = nullptr);

    // Edits one corner in the dialog "코너 추가/수정" (nullopt: a new one); the corner when
    // accepted. TfrmMP3MentAddModify in the program.
    using CornerEditor = std::function<std::optional<TfrmMP3MentAddModify::Corner>(
        const std::optional<TfrmMP3MentAddModify::Corner> &)>;
    void attach(Mp3MentList &list, Dialogs &dialogs, CornerEditor editCorner);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QSpinBox *UpDownStartMP3MentAfter = nullptr;
    QCheckBox *ckbShuffleMP3 = nullptr;
    QCheckBox *ckbRepeatMP3 = nullptr;
    QWidget *listArea = nullptr;
    QTreeView *ListViewMP3Ment = nullptr;
    QToolButton *sbtnNewCorner = nullptr;
    QToolButton *sbtnModifyCorner = nullptr;
    QToolButton *sbtnDeleteCorner = nullptr;
    QToolButton *SpeedButton1 = nullptr;   // up
    QToolButton *SpeedButton2 = nullptr;   // down
    QMenu *pmMP3Ment = nullptr;

    int selectedRow() const;   // -1 without a selection
    void selectRow(int row);

    void sbtnNewCornerClick();
    void sbtnModifyCornerClick();
    void sbtnDeleteCornerClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void pmEmptyMP3ListClick();

private:
    void ckbShuffleMP3Click();
    void createListArea();

    Mp3MentList *m_list = nullptr;
    Dialogs *m_dialogs = nullptr;
    CornerEditor m_editCorner;
};
