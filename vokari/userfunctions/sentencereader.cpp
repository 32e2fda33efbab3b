/*
 * Chooses and delivers sentences. chooseRow picks a random row, or the next one in list order,
 * ending the pass when an unrepeated list is done. step turns the row into display and voice
 * texts, shows the popup and speaks. listLoaded must follow each load so that the count and the
 * position fit the new list.
 */
#include "sentencereader.h"

#include "clock.h"
#include "popupnotice.h"
#include "sentencefile.h"
#include "sentencelist.h"
#include "speech.h"
#include "tavrin.h"
#include "userfunctioncontrols.h"

using namespace Qt::StringLiterals;

SentenceReader::SentenceReader(SentenceList &list, const UserFunctionControls &controls, const Clock &clock,
                               Speech &speech, PopupNotice &popup)
    : m_list(list)
    , m_controls(controls)
    , m_clock(clock)
    , m_speech(speech)
    , m_popup(popup)
{
}

void SentenceReader::listLoaded()
{
    // A snapshot: later edits to the list are caught in step, not here.
    SentenceCount = m_list.count();
    SentenceNext = 1;
}

int SentenceReader::chooseRow(const std::function<void()> &onFinish)
{
    if (m_controls.shuffleSentences()) {
        // Reseeded from the clock's milliseconds on each pick. Random mode never advances
        // SentenceNext and never finishes; with a count of 0 it gives row 0, which step then
        // refuses.
        m_random.seed(quint32(m_clock.now().toMSecsSinceEpoch()));
        return SentenceCount > 0 ? int(m_random.bounded(SentenceCount)) : 0;
    }
    const int n = SentenceNext;
    SentenceNext = n + 1;
    // With a count of 3: n = 3 sets next to 4 > 3, so it resets to 1. Without repeat, onFinish
    // runs and the pass is marked finished, yet row 2 is still returned, so the last sentence is
    // read.
    if (n + 1 > SentenceCount) {
        SentenceNext = 1;
        if (!m_controls.repeatSentences()) {
            onFinish();
            SentencesFinished = true;
        }
    }
    return n - 1;
}

void SentenceReader::step(const std::function<void()> &onFinish)
{
    int row = chooseRow(onFinish);
    // The list may have been edited in the settings window since it was counted: a place past
    // its end reads the first sentence, and an emptied list reads nothing.
    if (row >= m_list.count())
        row = 0;
    // Checked after the clamp, because row 0 is no place in an empty list either.
    if (m_list.count() == 0)
        return;

    const SentenceTexts texts = ParseSentenceLine(m_list.sentence(row), m_clock.now().time());

    // The popup shows even when there is no voice text.
    if (m_controls.popupSentence())
        m_popup.showPopup(QString(), texts.display);
    if (!texts.voice.isEmpty())
        m_speech.speakOrBalloon(texts.voice);
}
