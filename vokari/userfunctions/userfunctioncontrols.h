#pragma once

#include <QString>

// Settings-window controls that the user functions read at the moment they act, whether the
// window was saved or not (they hold the saved values once the record was copied into them).
class UserFunctionControls
{
public:
    virtual ~UserFunctionControls() = default;
    virtual bool shuffleSentences() const = 0;   // ckbShuffleSentence
    virtual bool repeatSentences() const = 0;    // ckbRepeatSentence
    virtual bool popupSentence() const = 0;      // ckbPopupSentence
    virtual QString rssEveryMinutesText() const = 0;   // edRSSEveryMin
    virtual QString rssKeywordsText() const = 0;       // edKeywordsRSS, as typed
};
