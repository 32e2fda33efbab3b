#pragma once

#include "userfunctioncontrols.h"

// The settings window's sentence and RSS controls, as plain values a test sets.
class FakeUserFunctionControls final : public UserFunctionControls
{
public:
    bool shuffleSentences() const override { return shuffle; }
    bool repeatSentences() const override { return repeat; }
    bool popupSentence() const override { return popup; }
    QString rssEveryMinutesText() const override { return rssMinutes; }
    QString rssKeywordsText() const override { return rssKeywords; }

    bool shuffle = false;
    bool repeat = false;
    bool popup = false;
    QString rssMinutes = QStringLiteral("30");
    QString rssKeywords;
};
