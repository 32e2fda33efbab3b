#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "RSS": fetch interval, which articles to read and how, keywords. listArea is where the feed
// addresses and the article list go.
class PageRSS : public QWidget
{
    Q_OBJECT

public:
    explicit PageRSS(QWidget *parent = nullptr);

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
};
