#pragma once

#include <QString>
#include <QStringView>

// espeak-ng reads Hangul letter by letter: 입니다 comes out "ip-ni-da", 신라 "sin-ra", 좋다 with a
// doubled t. These functions respell Korean as it is pronounced, so that reading the result letter
// by letter gives the standard pronunciation (입니다 → 임니다, 신라 → 실라, 좋다 → 조타).
//
// The sound changes at each syllable boundary inside a word (a run of Hangul syllables):
// nasalisation, liquidisation, ㄹ after other finals read ㄴ, aspiration with ㅎ, ㅎ dropped before
// a vowel, double finals simplified before a consonant and at the end of a word, and tensing where
// a simplified double final no longer shows the engine that it is due. ㅢ after a consonant is said
// ㅣ. A short table holds words that break the rules (의견란 → 의견난). Numbers before counters that
// take native numbers are spelt out first (3개 → 세 개). Liaison (먹어), palatalisation (같이),
// tensing after a plain stop (학교) and final neutralisation (옷) are left alone: espeak-ng already
// gets them right.
//
// Everything that is not Hangul or a counted number is copied unchanged.
QString koreanPronunciation(QStringView text);

// The same for SSML (as sapiToSsml writes it): only text outside tags is respelled, and not inside
// <say-as interpret-as="characters">, which spells letters out. koreanVoice tells whether the
// voice reads the text as Korean; an element <voice xml:lang="…"> switches that for its content.
QString koreanPronunciationInSsml(QStringView ssml, bool koreanVoice);
