#include "koreanpronunciation.h"

#include "hangle.h"
#include "koreanlexicon.h"
#include "koreantext.h"

#include <QList>

#include <vector>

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

// The initial that sounds like this single final.
int initialFor(int final)
{
    switch (final) {
    case FG: return IG;
    case FGG: return IGG;
    case FN: return IN;
    case FD: return ID;
    case FL: return IR;
    case FM: return IM;
    case FB: return IB;
    case FS: return IS;
    case FSS: return ISS;
    case FJ: return IJ;
    case FCH: return ICH;
    case FK: return IK;
    case FT: return IT;
    case FP: return IP;
    default: return IVowel;
    }
}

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

// A final before a consonant or at the end of a word is said in its plain sound: 옷 [옫], 했다
// [핻따], 부엌 [부억]. The engine releases a written ㅅ, ㅈ or ㅊ there.
int neutralised(int final)
{
    switch (final) {
    case FS: case FSS: case FJ: case FCH: case FT: case FH: return FD;
    case FGG: case FK: return FG;
    case FP: return FB;
    default: return final;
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

    // Before a vowel the final moves over: 밥을 [바블]. The engine would link it too, but keeps ㅂ,
    // ㄷ and ㅈ voiceless there. ㅎ falls silent, ㄷ and ㅌ before 이 become ㅈ and ㅊ, and of a double
    // final the second letter moves over, ㅅ said tense (넋이 [넉씨], 흙이 [흘기], 값을 [갑쓸]).
    if (b.initial == IVowel) {
        const bool i = b.medial == MedialI;
        switch (a.final) {
        case FG: case FGG: case FN: case FL: case FM: case FB: case FS: case FSS: case FJ: case FCH:
        case FK: case FP:
            b.initial = initialFor(a.final);
            a.final = FNone;
            break;
        case FH: a.final = FNone; break;
        case FNH: a.final = FNone; b.initial = IN; break;               // 많아 [마나]
        case FLH: a.final = FNone; b.initial = IR; break;               // 싫어 [시러]
        case FD: a.final = FNone; b.initial = i ? IJ : ID; break;       // 해돋이 [해도지]
        case FT: a.final = FNone; b.initial = i ? ICH : IT; break;      // 밭이 [바치]
        case FLT: a.final = FL; b.initial = i ? ICH : IT; break;        // 핥이다 [할치다]
        case FGS: a.final = FG; b.initial = ISS; break;
        case FNJ: a.final = FN; b.initial = IJ; break;
        case FLG: a.final = FL; b.initial = IG; break;
        case FLM: a.final = FL; b.initial = IM; break;
        case FLB: a.final = FL; b.initial = IB; break;
        case FLS: a.final = FL; b.initial = ISS; break;
        case FLP: a.final = FL; b.initial = IP; break;
        case FBS: a.final = FB; b.initial = ISS; break;
        default: break;
        }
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

// What the word lists say of the boundary after a syllable.
enum class Joint { None, Compound, CarryOver };

struct Boundary
{
    Joint joint = Joint::None;
    bool tense = false;        // the next plain consonant is said tense
};

struct CompoundEntry
{
    QString word;              // without the joint mark
    qsizetype joint;           // syllables before the joint
    Joint kind;
};

const std::vector<CompoundEntry> &compoundEntries()
{
    static const std::vector<CompoundEntry> entries = [] {
        std::vector<CompoundEntry> list;
        for (const QStringView entry : compounds()) {
            qsizetype mark = entry.indexOf(u'+');
            Joint kind = Joint::Compound;
            if (mark < 0) {
                mark = entry.indexOf(u'=');
                kind = Joint::CarryOver;
            }
            QString word = entry.left(mark).toString();
            word += entry.sliced(mark + 1);
            list.push_back({word, mark, kind});
        }
        return list;
    }();
    return entries;
}

int finalOf(QChar syllable)
{
    HangulSyllable parts;
    return splitSyllable(syllable, &parts) ? parts.final : FNone;
}

int initialOfSyllable(QChar syllable)
{
    HangulSyllable parts;
    return splitSyllable(syllable, &parts) ? parts.initial : -1;
}

bool endsWithAny(QStringView word, std::span<const QStringView> list)
{
    for (const QStringView entry : list)
        if (word.endsWith(entry))
            return true;
    return false;
}

bool startsWithAny(QStringView word, std::span<const QStringView> list)
{
    for (const QStringView entry : list)
        if (word.startsWith(entry))
            return true;
    return false;
}

// Whether word (up to its end) is a verb in the modifier form -ㄹ: 할, 공부할, 갈, 먹을. A word in
// 을 is one only where an ending follows it in the same word (먹을지); alone it is far more often
// the object particle (책을).
bool isModifier(QStringView word, bool endingFollows)
{
    if (word.isEmpty() || finalOf(word.back()) != FL)
        return false;
    if (word.back() == u'을')
        return endingFollows && word.size() > 1 && finalOf(word[word.size() - 2]) != FNone;
    return endsWithAny(word, modifierSyllables()) && !endsWithAny(word, nounsLikeModifiers());
}

// The lexicon's say on each boundary inside word (boundary i lies after syllable i).
std::vector<Boundary> lexiconBoundaries(QStringView word)
{
    std::vector<Boundary> boundaries(size_t(word.size()));
    for (const CompoundEntry &entry : compoundEntries())
        for (qsizetype at = word.indexOf(entry.word); at >= 0; at = word.indexOf(entry.word, at + 1))
            boundaries[size_t(at + entry.joint - 1)].joint = entry.kind;

    // ㄷ, ㅅ, ㅈ after ㄹ in Sino-Korean words.
    for (const QStringView sino : sinoKoreanWords())
        for (qsizetype at = word.indexOf(sino); at >= 0; at = word.indexOf(sino, at + 1))
            for (qsizetype i = at; i + 1 < at + sino.size(); ++i) {
                const int next = initialOfSyllable(word[i + 1]);
                if (finalOf(word[i]) == FL && (next == ID || next == IS || next == IJ))
                    boundaries[size_t(i)].tense = true;
            }

    // Endings after a verb stem in ㄴ or ㅁ.
    for (const StemEndings &stem : sonorantVerbStems()) {
        if (!word.startsWith(stem.stem))
            continue;
        const QStringView rest = word.sliced(stem.stem.size());
        for (const QStringView ending : stem.endings.split(u' '))
            if (rest.startsWith(ending))
                boundaries[size_t(stem.stem.size() - 1)].tense = true;
    }

    // Endings written together with the modifier -ㄹ: 할게, 먹을지, 볼수록.
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        if (finalOf(word[i]) != FL)
            continue;
        const QStringView rest = word.sliced(i + 1);
        if (rest.startsWith(u"수록") || (startsWithAny(rest, modifierEndings()) && isModifier(word.first(i + 1), true)))
            boundaries[size_t(i)].tense = true;
    }
    return boundaries;
}

// 이, 야, 여, 요, 유 (and the same with a final): the syllables before which ㄴ is inserted.
bool takesInsertedN(const HangulSyllable &syllable)
{
    constexpr int Ya = 2, Yeo = 6, Yo = 12, Yu = 17;
    const int m = syllable.medial;
    return syllable.initial == IVowel && (m == MedialI || m == Ya || m == Yeo || m == Yo || m == Yu);
}

// A joint of a compound before a vowel: ㄴ inserted before 이, 야, 여, 요, 유, else the final of
// syllable a (written ca) carried over in its plain sound, the one it has at the end of a word.
// Returns false where the ordinary rules apply.
bool applyJoint(Joint joint, QChar ca, HangulSyllable &a, HangulSyllable &b)
{
    if (joint == Joint::None || b.initial != IVowel || a.final == FNone)
        return false;
    if (joint == Joint::Compound && takesInsertedN(b)) {
        b.initial = a.final == FL ? IR : IN;     // 서울역 [서울력], 솜이불 [솜니불]
        return false;                            // and then 색연필 [생년필] by the ordinary rules
    }
    if (a.final == FNG)
        return true;                             // ㅇ never moves over
    bool tense = false;
    b.initial = initialFor(neutralised(simplified(ca, a.final, QChar(), &tense)));
    a.final = FNone;
    return true;
}

// What a modifier -ㄹ does to the first consonant of the word after it, across the space: it is
// tensed (할 것을 [할 꺼슬], 갈 곳 [갈 꼳], 할 정도 [할 쩡도]), and before 이, 야, 여, 요, 유 an ㄹ
// is inserted (할 일 [할 릴]).
enum class AfterModifier { Nothing, Tensed, Inserted };

// One word: a run of Hangul syllables, after a modifier -ㄹ or not.
void respellWord(QString &text, qsizetype from, qsizetype to, AfterModifier modifier)
{
    const QStringView written = QStringView(text).sliced(from, to - from);
    std::vector<Boundary> boundaries = lexiconBoundaries(written);

    for (const auto &[word, spoken] : pronunciationExceptions()) {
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
    QChar current = text[from];
    splitSyllable(current, &a);
    if (modifier != AfterModifier::Nothing) {
        a.initial = modifier == AfterModifier::Inserted ? IR : tensed(a.initial);
        text[from] = joinSyllable(a);
    }
    for (qsizetype i = from; i + 1 < to; ++i) {
        const QChar next = text[i + 1];
        HangulSyllable b;
        splitSyllable(next, &b);
        const HangulSyllable oldA = a;
        const HangulSyllable oldB = b;
        const Boundary boundary = boundaries[size_t(i - from)];
        if (!applyJoint(boundary.joint, current, a, b))
            applyBoundary(current, a, next, b);
        if (b.initial != IVowel)
            a.final = neutralised(a.final);
        if (boundary.tense)
            b.initial = tensed(b.initial);
        if (!(a == oldA))
            text[i] = joinSyllable(a);
        if (!(b == oldB))
            text[i + 1] = joinSyllable(b);
        a = b;
        current = next;
    }
    // At the end of the word a double final keeps one letter, too; the engine would say 여덟 as 여덥.
    bool tense = false;
    const int last = neutralised(simplified(current, a.final, QChar(), &tense));
    if (last != a.final) {
        a.final = last;
        text[to - 1] = joinSyllable(a);
    }
}

AfterModifier afterModifier(QStringView before, QStringView word)
{
    if (before.isEmpty() || finalOf(before.back()) != FL)
        return AfterModifier::Nothing;
    for (const QStringView bound : boundNouns())
        if (word == bound)
            return AfterModifier::Tensed;
    if (!isModifier(before, false))
        return AfterModifier::Nothing;
    HangulSyllable first;
    splitSyllable(word.front(), &first);
    if (first.initial == IVowel)
        return takesInsertedN(first) ? AfterModifier::Inserted : AfterModifier::Nothing;
    return AfterModifier::Tensed;
}

void respellRuns(QString &text)
{
    // Respelling keeps every syllable in its place, so the text as written stays at hand.
    const QString written = text;
    const qsizetype n = text.size();
    qsizetype previousFrom = -1;
    qsizetype previousTo = -1;
    qsizetype i = 0;
    while (i < n) {
        if (!isHangulSyllable(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isHangulSyllable(text[end]))
            ++end;
        const bool afterSpace = previousTo >= 0 && previousTo == i - 1 && text[i - 1] == u' ';
        const AfterModifier modifier = afterSpace
            ? afterModifier(QStringView(written).sliced(previousFrom, previousTo - previousFrom),
                            QStringView(written).sliced(i, end - i))
            : AfterModifier::Nothing;
        respellWord(text, i, end, modifier);
        previousFrom = i;
        previousTo = end;
        i = end;
    }
}

} // namespace

QString koreanPronunciation(QStringView text)
{
    QString result = readKoreanText(text);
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
