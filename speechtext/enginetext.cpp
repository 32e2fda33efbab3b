/*
 * Turns a voice's text into engine SSML: SAPI markup translated first, then the user dictionary if
 * given, then the Korean respelling.
 */
#include "enginetext.h"

#include "koreanpronunciation.h"
#include "sapitossml.h"
#include "userdictionary.h"

bool isKoreanVoice(QStringView voice)
{
    // Only "ko" or a "ko+" variant counts; "kor" does not.
    return voice == u"ko" || voice.startsWith(u"ko+");
}

QString ssmlForEngine(const QString &text, QStringView voice)
{
    return koreanPronunciationInSsml(sapiToSsml(text), isKoreanVoice(voice));
}

QString ssmlForEngine(const QString &text, QStringView voice, const UserDictionary &dictionary)
{
    return koreanPronunciationInSsml(dictionary.applyInSsml(sapiToSsml(text)), isKoreanVoice(voice));
}
