#pragma once

#include <QString>
#include <QStringView>

// espeak-ng reads Hangul letter by letter: 입니다 comes out "ip-ni-da", 신라 "sin-ra", 좋다 with a
// doubled t. These functions respell Korean as it is pronounced, so that reading the result letter
// by letter gives the standard pronunciation (입니다 → 임니다, 신라 → 실라, 좋다 → 조타).
//
// First the text is read as a Korean reader reads it (readKoreanText: numbers, units, dates, times,
// acronyms). Then the sound changes at each syllable boundary inside a word (a run of Hangul
// syllables): liaison, final neutralisation, palatalisation, nasalisation, liquidisation, ㄹ after
// other finals read ㄴ, aspiration with ㅎ, ㅎ dropped before a vowel, double finals simplified or
// split, ㅢ after a consonant said ㅣ. What the letters do not show comes from the word lists in
// koreanlexicon.cpp: the joints of compounds (ㄴ inserted: 솜이불 → 솜니불; the plain final carried
// over: 겉옷 → 거돋), tensing in Sino-Korean words (발달 → 발딸), after verb stems in ㄴ or ㅁ
// (안고 → 안꼬) and after the modifier -ㄹ, also across a space (할 것을 → 할 꺼슬), the ㅅ between
// compound parts (냇가 → 내까), and words that break the rules (문법 → 문뻡). Tensing after a stop is
// written out (학교 → 학꾜): the engine leaves ㄱ lax there. 져, 쪄, 쳐 are said 저, 쩌, 처.
//
// A short word ending in a stop is said with the next word after a space, the sound changes
// applied across it (못 와요 → 모돠요, 국 먹어 → 궁머거, 몇 개 → 멷깨); see joinsNextWord().
//
// Everything that is not Hangul and no number, sign or acronym is copied unchanged.
QString koreanPronunciation(QStringView text);

// The same for SSML (as sapiToSsml writes it): only text outside tags is respelled, and not inside
// <say-as interpret-as="characters">, which spells letters out. koreanVoice tells whether the
// voice reads the text as Korean; an element <voice xml:lang="…"> switches that for its content.
QString koreanPronunciationInSsml(QStringView ssml, bool koreanVoice);
