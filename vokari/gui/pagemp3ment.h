#pragma once

#include <QWidget>

struct TSettings;
class QCheckBox;
class QSpinBox;

// "MP3 멘트": start delay and order of the announcement programme. listArea is where the corner
// list goes.
class PageMP3Ment : public QWidget
{
    Q_OBJECT

public:
    explicit PageMP3Ment(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QSpinBox *UpDownStartMP3MentAfter = nullptr;
    QCheckBox *ckbShuffleMP3 = nullptr;
    QCheckBox *ckbRepeatMP3 = nullptr;
    QWidget *listArea = nullptr;

private:
    void ckbShuffleMP3Click();
};
