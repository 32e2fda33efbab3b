#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QComboBox;
class QSpinBox;

// "문장 읽기": interval, order and the popup notice of sentence reading. listArea is where the
// sentence list and its buttons go.
class PageSentences : public QWidget
{
    Q_OBJECT

public:
    explicit PageSentences(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QSpinBox *UpDownSentence = nullptr;
    QCheckBox *ckbShuffleSentence = nullptr;
    QCheckBox *ckbRepeatSentence = nullptr;
    QCheckBox *ckbPopupSentence = nullptr;
    QComboBox *cbPopupPosition = nullptr;
    QWidget *listArea = nullptr;

private:
    void ckbShuffleSentenceClick();
};
