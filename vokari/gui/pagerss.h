#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;
class QTreeView;
class RssReader;

// "RSS": fetch interval, which articles to read and how, keywords, the feed addresses and the
// article list. The addresses and the list are the reader's; edits reach the files at "설정 저장".
class PageRSS : public QWidget
{
    Q_OBJECT

public:
    explicit PageRSS(QWidget *parent = nullptr);

    // Shows the reader's addresses and articles; until then the list area is empty.
    void attach(RssReader &reader);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    // The keyword box takes input only while the keyword filter is on.
    void ckbKeywordsRSSOnlyClick();

    QSpinBox *UpDownRSS = nullptr;
    QComboBox *cbRSSArticleList = nullptr;
    QComboBox *cbRSSReadMode = nullptr;
    QCheckBox *ckbRSSReadGuide = nullptr;
    QCheckBox *ckbKeywordsRSSOnly = nullptr;
    QLineEdit *edKeywordsRSS = nullptr;
    QWidget *listArea = nullptr;
    QPlainTextEdit *mmRSSList = nullptr;
    QToolButton *SpeedButton7 = nullptr;         // "주소 모음"
    QToolButton *sbtnBrowseRSS = nullptr;
    QToolButton *sbEmptyArticleList = nullptr;
    QTreeView *ListViewRSS = nullptr;
    QMenu *pmRSS = nullptr;

    int selectedRow() const;   // -1 without a selection

private:
    void createListArea();
    void showAddressLines();
    void mmRSSListChange();
    void N26Click();
    void N29Click();

    RssReader *m_reader = nullptr;
    bool m_showingLines = false;
};
