#pragma once

#include <QString>
#include <QWidget>

struct TSettings;
class QComboBox;
class QLineEdit;

// "음성 명령": the assistant's name, the user's own web addresses and the answer to a phrase that
// is not understood.
class PageVoiceCommand : public QWidget
{
    Q_OBJECT

public:
    explicit PageVoiceCommand(QWidget *parent = nullptr);

    void settingsToControls(const TSettings &settings);
    void controlsToSettings(TSettings &settings) const;

    QLineEdit *edVokariName = nullptr;
    QLineEdit *edURLHomepage = nullptr;
    QLineEdit *edURLWeather = nullptr;
    QLineEdit *edURLEmail = nullptr;
    QComboBox *cbUnidentified = nullptr;

private:
    void edURLHomepageEdited(const QString &text);

    QString m_homepageBefore;
};
