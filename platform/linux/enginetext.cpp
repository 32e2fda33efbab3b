/*
 * Turns SAPI-style text into SSML, applying Korean pronunciation only for the voice "ko" or a
 * "ko+" variant.
 */
#include "enginetext.h"

#include "koreanpronunciation.h"
#include "sapitossml.h"

using namespace Qt::StringLiterals;

bool isKoreanVoice(const VoiceProfile &profile)
{
    return profile.voice == u"ko" || profile.voice.startsWith(u"ko+");
}

QString ssmlForEngine(const QString &text, const VoiceProfile &profile)
{
    return koreanPronunciationInSsml(sapiToSsml(text), isKoreanVoice(profile));
}
