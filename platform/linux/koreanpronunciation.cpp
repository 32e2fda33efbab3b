#include "koreanpronunciation.h"

#include "hangle.h"
#include "koreannumbers.h"

#include <QList>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Indices of HangulSyllable::initial.
enum Initial {
    IG, IGG, IN, ID, IDD, IR, IM, IB, IBB, IS, ISS, IVowel, IJ, IJJ, ICH, IK, IT, IP, IH
};

// Indices of HangulSyllable::final.
enum Final {
    FNone, FG, FGG, FGS, FN, FNJ, FNH, FD, FL, FLG, FLM, FLB, FLS, FLT, FLP, FLH, FM, FB, FBS, FS,
    FSS, FNG, FJ, FCH, FK, FT, FP, FH
};

constexpr int MedialUi = 19;  // ㅢ
constexpr int MedialI = 20;   // ㅣ

// Words whose pronunciation the rules get wrong, as the engine should read them. Most keep ㄴ
// before ㄹ where the rules would make ㄹㄹ (a word ending in ㄴ before a suffix 란, 량, 력, 령,
// 로, 론, 료, 류, 례); the rest insert ㄴ before 이, 야, 여, 요, 유 at a joint of two words.
constexpr std::pair<QStringView, QStringView> Exceptions[] = {
    {u"의견란", u"의견난"}, {u"임진란", u"임진난"}, {u"생산량", u"생산냥"}, {u"생산력", u"생산녁"},
    {u"결단력", u"결딴녁"}, {u"판단력", u"판단녁"}, {u"공권력", u"공꿘녁"}, {u"동원령", u"동원녕"},
    {u"상견례", u"상견녜"}, {u"횡단로", u"횡단노"}, {u"이원론", u"이원논"}, {u"입원료", u"이붠뇨"},
    {u"구근류", u"구근뉴"}, {u"음운론", u"음운논"}, {u"공신력", u"공신녁"}, {u"정신력", u"정신녁"},
    {u"신문로", u"신문노"}, {u"보존료", u"보존뇨"},
    {u"색연필", u"생년필"}, {u"솜이불", u"솜니불"}, {u"식용유", u"시굥뉴"}, {u"담요", u"담뇨"},
    {u"한여름", u"한녀름"}, {u"맨입", u"맨닙"}, {u"눈요기", u"눈뇨기"}, {u"휘발유", u"휘발류"},
    {u"서울역", u"서울력"},
};

int tensed(int initial)
{
    switch (initial) {
    case IG: return IGG;
    case ID: return IDD;
    case IB: return IBB;
    case IS: return ISS;
    case IJ: return IJJ;
    default: return initial;
    }
}

// A double final before a consonant, or at the end of a word (next is null), keeps one letter.
// tense: the standard pronunciation makes the next plain consonant tense.
int simplified(QChar syllable, int final, QChar next, bool *tense)
{
    HangulSyllable after;
    const bool consonantFollows = splitSyllable(next, &after) && after.initial != IVowel;
    // Nouns, unlike verb stems, do not tense what follows a sonorant (여덟도 [여덜도], 삶과 [삼과]).
    const bool noun = QStringView(u"덟삶앎곬").contains(syllable);
    *tense = consonantFollows;
    switch (final) {
    case FGS: return FG;
    case FNJ: case FNH: return FN;
    case FLG:
        // Verb stems keep ㄹ before ㄱ (맑게 [말께]); the nouns 닭, 흙, 칡 keep ㄱ (닭고기 [닥꼬기]).
        return consonantFollows && after.initial == IG && !QStringView(u"닭흙칡삵").contains(syllable) ? FL : FG;
    case FLM: *tense = *tense && !noun; return FM;
    case FLB:
        // 밟- and 넓죽-, 넓둥- keep ㅂ (밟다 [밥따], 넓죽하다 [넙쭈카다]); elsewhere ㄹ (넓다 [널따]).
        if (syllable == u'밟' || (syllable == u'넓' && (next == u'죽' || next == u'둥')))
            return FB;
        *tense = *tense && !noun;
        return FL;
    case FLS: *tense = *tense && !noun; return FL;
    case FLT: case FLH: return FL;
    case FLP: case FBS: return FB;
    default: *tense = false; return final;
    }
}

int nasalised(int final)
{
    switch (final) {
    case FG: case FGG: case FK: case FGS: case FLG:
        return FNG;
    case FD: case FS: case FSS: case FJ: case FCH: case FT: case FH:
        return FN;
    case FB: case FP: case FLB: case FLP: case FBS:
        return FM;
    default:
        return final;
    }
}

// The sound changes where syllable a meets the syllable b after it; ca and cb are the two as
// written, before any change.
void applyBoundary(QChar ca, HangulSyllable &a, QChar cb, HangulSyllable &b)
{
    if (a.final == FNone)
        return;

    // Before a vowel the final moves over, which the engine does itself; only ㅎ falls silent.
    if (b.initial == IVowel) {
        if (a.final == FH)
            a.final = FNone;
        else if (a.final == FNH)
            a.final = FN;
        else if (a.final == FLH)
            a.final = FL;
        return;
    }

    // ㅎ, ㄶ, ㅀ: ㅎ merges with the consonant after it.
    if (a.final == FH || a.final == FNH || a.final == FLH) {
        const int rest = a.final == FH ? FNone : a.final == FNH ? FN : FL;
        switch (b.initial) {
        case IG: b.initial = IK; break;
        case ID: b.initial = IT; break;
        case IJ: b.initial = ICH; break;
        case IS: b.initial = ISS; break;                       // 닿소 [다쏘]
        case IN:
            if (a.final == FH) {
                a.final = FN;                                  // 놓는 [논는]
                return;
            }
            if (a.final == FLH)
                b.initial = IR;                                // 앓는 [알른]
            break;
        default: break;
        }
        a.final = rest;
        return;
    }

    // A stop before ㅎ becomes aspirated: 축하 [추카], 급행 [그팽], 밝히다 [발키다].
    if (b.initial == IH) {
        int merged = -1;
        int rest = FNone;
        switch (a.final) {
        case FG: case FGG: case FK: merged = IK; break;
        case FLG: merged = IK; rest = FL; break;
        case FD: case FS: case FSS: case FCH: case FT: merged = IT; break;
        case FJ: merged = ICH; break;
        case FNJ: merged = ICH; rest = FN; break;
        case FB: case FP: merged = IP; break;
        case FLB: merged = IP; rest = FL; break;
        default: break;
        }
        if (merged < 0)
            return;                                            // 안녕하세요, 전화: ㅎ stays
        if (merged == IT && b.medial == MedialI)
            merged = ICH;                                      // 굳히다 [구치다]
        a.final = rest;
        b.initial = merged;
        return;
    }

    bool tense = false;
    a.final = simplified(ca, a.final, cb, &tense);
    // The engine tenses a plain consonant after a stop by itself, and its ㄲ after a stop sounds
    // better than the letter ㄲ, which it reads as a uvular stop. After ㄹ, ㄴ or ㅁ it cannot know.
    const bool sonorant = a.final == FL || a.final == FN || a.final == FM;
    if (tense && (sonorant || b.initial != IG))
        b.initial = tensed(b.initial);

    if (b.initial == IR) {
        if (a.final == FN)
            a.final = FL;                                      // 신라 [실라]
        else if (a.final != FL)
            b.initial = IN;                                    // 종로 [종노], 협력 [혐녁]
    } else if (b.initial == IN && a.final == FL) {
        b.initial = IR;                                        // 칼날 [칼랄]
    }

    if (b.initial == IN || b.initial == IM)
        a.final = nasalised(a.final);                          // 입니다 [임니다], 국물 [궁물]
}

// One word: a run of Hangul syllables.
void respellWord(QString &text, qsizetype from, qsizetype to)
{
    for (const auto &[word, spoken] : Exceptions) {
        for (qsizetype at = QStringView(text).sliced(from, to - from).indexOf(word); at >= 0;
             at = QStringView(text).sliced(from, to - from).indexOf(word, at + spoken.size())) {
            // Same length, so the run keeps its bounds.
            text.replace(from + at, word.size(), spoken.toString());
        }
    }
    // ㅢ after a consonant is said ㅣ (희망 [히망], 무늬 [무니]); the engine says ɯj.
    for (qsizetype i = from; i < to; ++i) {
        HangulSyllable parts;
        splitSyllable(text[i], &parts);
        if (parts.medial == MedialUi && parts.initial != IVowel) {
            parts.medial = MedialI;
            text[i] = joinSyllable(parts);
        }
    }
    HangulSyllable a;
    QChar written = text[from];
    splitSyllable(written, &a);
    for (qsizetype i = from; i + 1 < to; ++i) {
        const QChar nextWritten = text[i + 1];
        HangulSyllable b;
        splitSyllable(nextWritten, &b);
        const HangulSyllable oldA = a;
        const HangulSyllable oldB = b;
        applyBoundary(written, a, nextWritten, b);
        if (!(a == oldA))
            text[i] = joinSyllable(a);
        if (!(b == oldB))
            text[i + 1] = joinSyllable(b);
        a = b;
        written = nextWritten;
    }
    // At the end of the word a double final keeps one letter, too; the engine would say 여덟 as 여덥.
    bool tense = false;
    const int last = simplified(written, a.final, QChar(), &tense);
    if (last != a.final) {
        a.final = last;
        text[to - 1] = joinSyllable(a);
    }
}

void respellRuns(QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isHangulSyllable(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isHangulSyllable(text[end]))
            ++end;
        respellWord(text, i, end);
        i = end;
    }
}

} // namespace

QString koreanPronunciation(QStringView text)
{
    QString result = withNativeKoreanNumbers(text);
    respellRuns(result);
    return result;
}

QString koreanPronunciationInSsml(QStringView ssml, bool koreanVoice)
{
    QString result;
    result.reserve(ssml.size() + ssml.size() / 8);
    QList<bool> korean{koreanVoice};       // per open element: is its text read as Korean
    qsizetype i = 0;
    while (i < ssml.size()) {
        if (ssml[i] == u'<') {
            qsizetype end = ssml.indexOf(u'>', i);
            end = end < 0 ? ssml.size() : end + 1;
            const QStringView tag = ssml.sliced(i, end - i);
            if (tag.startsWith(u"</")) {
                if (korean.size() > 1)
                    korean.removeLast();
            } else if (!tag.endsWith(u"/>")) {
                bool inner = korean.last();
                if (tag.startsWith(u"<say-as") && tag.contains(u"characters"))
                    inner = false;
                const qsizetype lang = tag.indexOf(u"xml:lang=\"");
                if (tag.startsWith(u"<voice") && lang >= 0) {
                    const QStringView value = tag.sliced(lang + 10);
                    inner = value.startsWith(u"ko\"") || value.startsWith(u"ko-");
                }
                korean.append(inner);
            }
            result += tag;
            i = end;
            continue;
        }
        qsizetype end = ssml.indexOf(u'<', i);
        end = end < 0 ? ssml.size() : end;
        const QStringView text = ssml.sliced(i, end - i);
        if (korean.last())
            result += koreanPronunciation(text);
        else
            result += text;
        i = end;
    }
    return result;
}
