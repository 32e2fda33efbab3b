#pragma once

#include <QRandomGenerator>
#include <QString>

#include <functional>

class Clock;
class PopupNotice;
class SentenceList;
class Speech;
class UserFunctionControls;

// The sentence-reading function: which sentence comes next and what one step does with it.
class SentenceReader
{
public:
    SentenceReader(SentenceList &list, const UserFunctionControls &controls, const Clock &clock, Speech &speech,
                   PopupNotice &popup);

    // After the list was read from its file: count it, start again from the first sentence.
    void listLoaded();
    int SentenceCount = 0;
    int SentenceNext = 1;          // 1-based, list order
    bool SentencesFinished = false;

    // One step: choose, split, show, say. onFinish runs when this step reads the last sentence of a
    // list read once through, before the sentence is said.
    void step(const std::function<void()> &onFinish);

private:
    int chooseRow(const std::function<void()> &onFinish);

    SentenceList &m_list;
    const UserFunctionControls &m_controls;
    const Clock &m_clock;
    Speech &m_speech;
    PopupNotice &m_popup;
    QRandomGenerator m_random;
};
