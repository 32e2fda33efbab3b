#include "enginetext.h"

#include "koreanpronunciation.h"
#include "sapitossml.h"

bool isKoreanVoice(QStringView voice)
{
    return voice == u"ko" || voice.startsWith(u"ko+");
}

QString ssmlForEngine(const QString &text, QStringView voice)
{
    return koreanPronunciationInSsml(sapiToSsml(text), isKoreanVoice(voice));
}
