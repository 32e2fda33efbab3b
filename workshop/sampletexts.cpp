/*
 * Builds the sample texts from fixed lists of lines, one list per SampleText value, and joins the
 * chosen list into one string with CR LF between lines. An empty entry becomes a blank line, which
 * groups the lines into paragraphs. Most markup tags sit on lines of their own, opened before the
 * text they govern and closed after it.
 */
#include "sampletexts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Nested elements get a line per tag, so the structure is plain to see and easy to edit.
QStringList lines(SampleText sample)
{
    // Every enumerator returns from its own case, so control leaves the switch only for a value
    // outside the enumeration.
    switch (sample) {
    case SampleText::Plain:
        // Some items come twice on adjacent lines with no blank line between, so the two forms are
        // heard back to back: the jamo row, the phone number with and without quotes, and the
        // subtraction in digits and then in words.
        return {
            u"안녕하세요? 저는 보카리입니다. 컴퓨터에 쓰인 글을 소리 내어 읽어 드립니다."_s, u""_s,
            u"0 1 2 3 4 5 6 7 8 9 10"_s, u""_s,
            u"345678987654321"_s, u""_s,
            u"345,678,987,654,321.53709"_s, u""_s,
            u"0.03141592"_s, u""_s,
            u"가 나 다 라 마 바 사 아 자 차 카 타 파 하"_s, u""_s,
            u"가나다라마바사아자차카타파하"_s, u""_s,
            u"ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ"_s,
            u"ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ"_s, u""_s,
            u"ㅂ과 ㅏ와 ㅌ이 모이면 밭이라는 글자가 됩니다."_s, u""_s,
            u"전화번호는 \"5700-0124\"입니다."_s,
            u"전화번호는 5700-0124입니다."_s, u""_s,
            u"1200 - 700 = 500"_s,
            u"천이백 빼기 칠백은 오백입니다."_s, u""_s,
            u"f(x) = 2x + 11"_s, u""_s,
            u"Good morning."_s,
            u"My name is Vokari."_s,
            u"I read your messages aloud."_s,
            u"Have a nice day."_s, u""_s,
            u"감사합니다!"_s,
        };
    // The VOLUME LEVEL 90 opened near the top stays open for the whole sample and is closed only
    // by the last line. Each other tag is closed right after its text, and in the scale lines RATE
    // closes before the PITCH that encloses it.
    case SampleText::Tagged:
        return {
            u"<EMPH>"_s, u"안녕하세요!"_s, u"</EMPH>"_s, u""_s,
            u"<VOLUME LEVEL=\"90\">"_s, u""_s,
            u"저는 글을 소리로 바꾸어 들려 드리는 보카리입니다."_s, u""_s,
            u"<PITCH MIDDLE=\"+10\">"_s, u"목소리를 높게 낼 수도 있고,"_s, u"</PITCH>"_s, u""_s,
            u"<PITCH MIDDLE=\"-10\">"_s, u"낮게 낼 수도 있습니다."_s, u"</PITCH>"_s, u""_s,
            u"<RATE SPEED=\"+10\">"_s, u"아주 빠르게 말할 수도 있고,"_s, u"</RATE>"_s, u""_s,
            u"<RATE SPEED=\"-10\">"_s, u"아주 천천히 말할 수도 있습니다."_s, u"</RATE>"_s, u""_s,
            u"<VOLUME LEVEL=\"20\">"_s, u"작은 소리로 속삭이기도 하고,"_s, u"</VOLUME>"_s, u""_s,
            u"<VOLUME LEVEL=\"200\">"_s, u"큰 소리로 외치기도 합니다."_s, u"</VOLUME>"_s, u""_s,
            u"잠깐 쉬었다가"_s, u"<SILENCE MSEC=\"500\"/>"_s, u"다시 말하고,"_s,
            u"<SILENCE MSEC=\"3000\"/>"_s, u"한참 쉬었다가 다시 말합니다."_s, u""_s,
            u"음계를 불러 보겠습니다."_s, u""_s,
            u"<PITCH ABSMIDDLE=\"-10\">"_s, u"<RATE ABSSPEED=\"-5\">"_s, u"도"_s, u"</RATE>"_s, u"</PITCH>"_s, u""_s,
            u"<PITCH ABSMIDDLE=\"-5\">"_s, u"<RATE ABSSPEED=\"-2\">"_s, u"레"_s, u"</RATE>"_s, u"</PITCH>"_s, u""_s,
            u"<PITCH ABSMIDDLE=\"0\">"_s, u"<RATE ABSSPEED=\"0\">"_s, u"미"_s, u"</RATE>"_s, u"</PITCH>"_s, u""_s,
            u"<PITCH ABSMIDDLE=\"5\">"_s, u"<RATE ABSSPEED=\"2\">"_s, u"파"_s, u"</RATE>"_s, u"</PITCH>"_s, u""_s,
            u"<PITCH ABSMIDDLE=\"10\">"_s, u"<RATE ABSSPEED=\"5\">"_s, u"솔"_s, u"</RATE>"_s, u"</PITCH>"_s, u""_s,
            u"</VOLUME>"_s,
        };
    case SampleText::Language:
        return {
            u"<lang langid=\"412\">"_s, u"한국어 문장입니다."_s, u"</lang>"_s, u""_s,
            u"<lang langid=\"409\">"_s, u"A English voice should speak this!"_s, u"</lang>"_s, u""_s,
            u"<lang langid=\"416\">"_s, u"Esta é uma frase de teste em português."_s, u"</lang>"_s,
        };
    // Pitch, Rate and Volume each leave their first tag open when the second starts, so the second
    // is nested in the first, and both closing tags come together at the end.
    case SampleText::Pitch:
        return {
            u"<pitch absmiddle=\"5\">"_s, u"노픈소리. 고음입니다."_s, u""_s,
            u"<pitch absmiddle=\"-5\">"_s, u"낮은 목소리. 저음입니다."_s, u""_s,
            u"</pitch>"_s, u"</pitch>"_s,
        };
    case SampleText::Rate:
        return {
            u"<rate absspeed=\"5\">"_s, u"속도 5입니다. 빠른 속도입니다."_s, u""_s,
            u"<rate absspeed=\"-5\">"_s, u"속도를 늦춥니다."_s, u"-5로 지정했습니다."_s, u""_s,
            u"</rate>"_s, u"</rate>"_s,
        };
    // Each word is given first inside a spell tag and then as plain text, with a one-second
    // silence before the next word.
    case SampleText::Spelling:
        return {
            u"<spell>nabi</spell>"_s, u"nabi"_s, u"<silence msec=\"1000\"/>"_s,
            u"<spell>나비</spell>"_s, u"나비"_s, u"<silence msec=\"1000\"/>"_s,
            u"<spell>대한민국</spell>"_s, u"대한민국"_s,
        };
    case SampleText::Volume:
        return {
            u"<volume level=\"50\">"_s, u"50프로 볼륨"_s, u""_s,
            u"<volume level=\"100\">"_s, u"100프로 볼륨"_s, u""_s,
            u"</volume>"_s, u"</volume>"_s,
        };
    }
    // Reached only for a value cast from outside the enumerators; the empty list makes sampleText
    // return an empty string.
    return {};
}

} // namespace

QString sampleText(SampleText sample)
{
    // The separator goes only between entries, so {"a", "", "b"} becomes "a\r\n\r\nb", with no
    // line break after the last line.
    return lines(sample).join(u"\r\n"_s);
}
