#include "koreanpronunciation.h"
#include "ssmltext.h"

#include "hangle.h"
#include "koreanlexicon.h"
#include "koreantext.h"

#include <QList>

#include <algorithm>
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

constexpr int MedialEo = 4;   // ㅓ
constexpr int MedialYeo = 6;  // ㅕ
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

// A single final said as a stop (ㄱ, ㄷ or ㅂ in its plain sound), after which a plain consonant is
// said tense.
bool isStop(int final)
{
    switch (final) {
    case FG: case FGG: case FK: case FD: case FS: case FSS: case FJ: case FCH: case FT: case FB: case FP:
        return true;
    default:
        return false;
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
        // 이 and 여, the contraction of 이어 (붙여 [부처], 걷혀 [거처]).
        const bool i = b.medial == MedialI || b.medial == MedialYeo;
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
    // After a stop every plain consonant is said tense (국밥 [국빱], 축구 [축꾸], 찾고 [찯꼬]). The
    // engine tenses ㄷ, ㅂ, ㅅ and ㅈ there by itself, but leaves ㄱ lax: written out, all are alike.
    if (tense || isStop(a.final))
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
enum class Joint { None, Compound, CarryOver, LetterName, SaiSiot };

struct Boundary
{
    Joint joint = Joint::None;
    bool tense = false;        // the next plain consonant is said tense
    bool lax = false;          // ... or stays plain where the rules would tense it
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
            if (!ending.isEmpty() && rest.startsWith(ending))
                boundaries[size_t(stem.stem.size() - 1)].tense = true;
    }

    // Repeated words: the second half is a part of its own, so ㄴ is inserted before it (이죽이죽
    // [이중니죽], 야금야금 [야금냐금], 유들유들 [유들류들]).
    for (qsizetype half = 2; half * 2 <= word.size(); ++half)
        if (word.first(half) == word.sliced(half, half) && finalOf(word[half - 1]) != FNone)
            boundaries[size_t(half - 1)].joint = Joint::Compound;

    // The ㅅ written between the parts of a compound: before a plain consonant it only tenses it
    // (냇가 [내까], 햇살 [해쌀]), before ㄴ and ㅁ it is ㄴ (콧날 [콘날]), before 이, 야, 여, 요, 유 it
    // is ㄴ and an ㄴ is inserted (깻잎 [깬닙], 베갯잇 [베갠닏]).
    for (qsizetype i = 0; i + 1 < word.size(); ++i)
        if (saiSiotSyllables().contains(word[i]) && boundaries[size_t(i)].joint == Joint::None)
            boundaries[size_t(i)].joint = Joint::SaiSiot;

    // The names of the letters whose final is carried over as another consonant before a vowel:
    // 디귿이 [디그시], 키읔에서 [키으게서], 피읖을 [피으블].
    for (const QStringView name : {u"디귿", u"지읒", u"치읓", u"키읔", u"티읕", u"피읖", u"히읗"})
        for (qsizetype at = word.indexOf(name); at >= 0; at = word.indexOf(name, at + 1))
            if (at + 2 < word.size())
                boundaries[size_t(at + 1)].joint = Joint::LetterName;

    // The suffix -기- of causatives and passives stays plain after a stem in ㄻ (옮기다 [옴기다],
    // 굶기다 [굼기다]), unlike the noun-forming -기 (젊기 [점끼]), which ends the word or takes a particle.
    for (qsizetype i = 0; i + 2 < word.size(); ++i)
        if (finalOf(word[i]) == FLM && word[i + 1] == u'기' && !QStringView(u"도만가를에는").contains(word[i + 2]))
            boundaries[size_t(i)].lax = true;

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
    if (joint == Joint::LetterName) {
        b.initial = a.final == FK ? IG : a.final == FP ? IB : IS;
        a.final = FNone;
        return true;
    }
    if ((joint == Joint::Compound || joint == Joint::SaiSiot) && takesInsertedN(b)) {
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
// is inserted (할 일 [할릴]; after -ㄴ an ㄴ: 한 일 [한닐]), the two said as one word.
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
    if (modifier == AfterModifier::Inserted) {
        a.initial = finalOf(text[from - 2]) == FN ? IN : IR;
        text[from] = joinSyllable(a);
    } else if (modifier == AfterModifier::Tensed) {
        a.initial = tensed(a.initial);
        text[from] = joinSyllable(a);
    }
    for (qsizetype i = from; i + 1 < to; ++i) {
        const QChar next = text[i + 1];
        HangulSyllable b;
        splitSyllable(next, &b);
        const HangulSyllable oldA = a;
        const HangulSyllable oldB = b;
        const Boundary boundary = boundaries[size_t(i - from)];
        if (boundary.joint == Joint::SaiSiot && tensed(b.initial) != b.initial) {
            a.final = FNone;
            b.initial = tensed(b.initial);
        } else if (!applyJoint(boundary.joint, current, a, b)) {
            applyBoundary(current, a, next, b);
        }
        if (b.initial != IVowel)
            a.final = neutralised(a.final);
        if (boundary.tense)
            b.initial = tensed(b.initial);
        else if (boundary.lax && b.initial == IGG)
            b.initial = IG;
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
    // 져, 쪄, 쳐 are said 저, 쩌, 처 (가져 [가저], 가르쳐 [가르처], 붙여 [부처]): they occur only in
    // verb forms, where ㅕ is 이 and 어 said as one.
    for (qsizetype i = from; i < to; ++i) {
        HangulSyllable parts;
        splitSyllable(text[i], &parts);
        if (parts.medial == MedialYeo && (parts.initial == IJ || parts.initial == IJJ || parts.initial == ICH)) {
            parts.medial = MedialEo;
            text[i] = joinSyllable(parts);
        }
    }
}

AfterModifier afterModifier(QStringView before, QStringView word)
{
    HangulSyllable first;
    splitSyllable(word.front(), &first);
    // The modifier -ㄴ before such a noun: ㄴ inserted (한 일 [한닐], 그런 일 [그런닐]). 은 and 는
    // are as often the topic particle (저는 일 때문에), so they are left alone.
    if (!before.isEmpty() && finalOf(before.back()) == FN && word.size() == 1 && takesInsertedN(first)
        && before.back() != u'은' && before.back() != u'는')
        return AfterModifier::Inserted;
    if (before.isEmpty() || finalOf(before.back()) != FL)
        return AfterModifier::Nothing;
    for (const QStringView bound : boundNouns())
        if (word == bound)
            return AfterModifier::Tensed;
    // A word in 을 before a noun of one syllable in 이, 야, 여, 요, 유 is a modifier, not an object:
    // an object is followed by its verb, which has two syllables at least (먹을 약 [머글략], but
    // 책을 읽다).
    if (word.size() == 1 && takesInsertedN(first) && isModifier(before, true))
        return AfterModifier::Inserted;
    if (!isModifier(before, false))
        return AfterModifier::Nothing;
    if (first.initial == IVowel)
        return takesInsertedN(first) ? AfterModifier::Inserted : AfterModifier::Nothing;
    return AfterModifier::Tensed;
}

// A number read out in Sino-Korean words: 백, 삼십육, 이천.
bool isNumber(QStringView word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return QStringView(u"일이삼사오육칠팔구십백천만억조").contains(c);
    });
}

// Whether a word is said in one breath with the word after it, so that the sound changes between
// syllables apply across the space between them. A careful reader joins a word that ends in a stop
// and is no more than three syllables long — an uninflected noun, a number, a determiner or an
// adverb before what it counts or modifies (밥 먹어 [밤머거], 백 명 [뱅명], 못 와요 [모돠요]) — but
// not across punctuation, a line end or after a long word. Words ending in a vowel or ㄴ, ㄹ, ㅁ, ㅇ
// (inflected words, words with a particle) change nothing there, except the modifier -ㄹ above.
bool joinsNextWord(QStringView written, QChar respelledEnd, QStringView gap)
{
    constexpr qsizetype LongWord = 4;
    for (const QChar c : gap)
        if (c != u' ')
            return false;
    if (!isStop(finalOf(respelledEnd)))
        return false;
    return written.size() < LongWord || isNumber(written);
}

// Words after which a plain consonant of the next word is said tense too: determiners, adverbs and
// numbers that modify it (몇 개 [멷깨], 못 가 [몯까], 첫 번째 [첟뻔째], 백 보 [백뽀]), and the bound
// noun 것, which never stands alone (갈 것 같아 [갈 껃까타]). After a noun the next word begins a
// phrase of its own (책 다섯 권).
bool tensesNextWord(QStringView written)
{
    static constexpr QStringView Modifiers[] = {
        u"몇", u"못", u"첫", u"옛", u"꼭", u"딱", u"막", u"곧", u"푹", u"싹", u"쭉", u"똑", u"썩", u"확",
        u"다섯", u"여섯", u"일곱", u"온갖", u"것",
    };
    return std::find(std::begin(Modifiers), std::end(Modifiers), written) != std::end(Modifiers)
        || isNumber(written);
}

// The copula after a space (정각 입니다): it is a particle in all but spelling, so the final before
// it simply moves over (정가 김니다), with neither ㄴ inserted nor the plain sound carried over.
bool isCopula(QStringView word)
{
    static constexpr QStringView Forms[] = {
        u"입니", u"입시", u"이에", u"이었", u"이다", u"이야", u"이고", u"이며", u"이라", u"이면", u"이니",
        u"이지", u"이죠", u"인데", u"인지", u"일까", u"이어", u"이여", u"였",
    };
    return startsWithAny(word, Forms);
}

// Whether a word begins with a number (일곱시에, 이인분, 육개월, 열): no ㄴ is inserted before it, as it
// is before other words in 이, 야, 여, 요, 유 (옷 입다 [온닙따]): 저녁 일곱 시 [저녀길곱씨].
bool startsWithNumber(QStringView word)
{
    static constexpr QStringView Native[] = {u"일곱", u"여섯", u"여덟", u"여든", u"열"};
    if (startsWithAny(word, Native))
        return true;
    return word.size() >= 2 && QStringView(u"일이육").contains(word[0])
        && (isNumber(word.sliced(1, 1)) || QStringView(u"시분초월년일개명번층호원인주").contains(word[1]));
}

// The sound changes between the last syllable of a word (a, respelled; ca as written) and the
// first of the next one (b), said together.
void applyAcrossSpace(QChar ca, HangulSyllable &a, QStringView next, HangulSyllable &b, bool tense)
{
    if (b.initial == IVowel) {
        if (isCopula(next)) {
            HangulSyllable asWritten;
            splitSyllable(ca, &asWritten);
            applyBoundary(ca, asWritten, next.front(), b);
            a.final = asWritten.final;
        } else if (takesInsertedN(b) && !startsWithNumber(next)) {
            b.initial = IN;                                    // 옷 입다 [온닙따]
            a.final = nasalised(a.final);
        } else {
            b.initial = initialFor(a.final);                   // 못 와요 [모돠요], 밭 아래 [바다래]
            a.final = FNone;
        }
        return;
    }
    if (b.initial == IH) {
        switch (a.final) {                                     // 못 해 [모태], 밥 한 [바판]
        case FG: b.initial = IK; a.final = FNone; break;
        case FD: b.initial = IT; a.final = FNone; break;
        case FB: b.initial = IP; a.final = FNone; break;
        default: break;
        }
        return;
    }
    if (b.initial == IR)
        b.initial = IN;                                        // 백 리 [뱅니]
    if (b.initial == IN || b.initial == IM)
        a.final = nasalised(a.final);                          // 국 먹어 [궁머거], 십 년 [심년]
    else if (tense)
        b.initial = tensed(b.initial);
}

void respellRuns(QString &text)
{
    // Respelling keeps every syllable in its place, so the text as written stays at hand.
    const QString written = text;
    const qsizetype n = text.size();
    qsizetype previousFrom = -1;
    qsizetype previousTo = -1;
    std::vector<std::pair<qsizetype, qsizetype>> joined;   // spaces dropped between words said as one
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
        if (modifier == AfterModifier::Inserted)
            joined.emplace_back(previousTo, i - previousTo);
        if (previousTo >= 0 && isHangulSyllable(text[previousTo - 1])) {
            const QStringView before = QStringView(written).sliced(previousFrom, previousTo - previousFrom);
            if (joinsNextWord(before, text[previousTo - 1], QStringView(written).sliced(previousTo, i - previousTo))) {
                HangulSyllable a;
                HangulSyllable b;
                splitSyllable(text[previousTo - 1], &a);
                splitSyllable(text[i], &b);
                applyAcrossSpace(written[previousTo - 1], a, QStringView(written).sliced(i, end - i), b,
                                 tensesNextWord(before));
                const QChar joinedA = joinSyllable(a);
                const QChar joinedB = joinSyllable(b);
                // Where a sound changes across the space, the engine gets the two words as one, as
                // they are said: apart, it reads the second one's ㅂ or ㄹ as at the start of a word.
                if (joinedA != text[previousTo - 1] || joinedB != text[i])
                    joined.emplace_back(previousTo, i - previousTo);
                text[previousTo - 1] = joinedA;
                text[i] = joinedB;
            }
        }
        previousFrom = i;
        previousTo = end;
        i = end;
    }
    for (auto gap = joined.rbegin(); gap != joined.rend(); ++gap)
        text.remove(gap->first, gap->second);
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
    const auto inside = [](QStringView tag, bool outer) {
        // A <voice xml:lang> says which language its text is read in.
        const qsizetype lang = tag.indexOf(u"xml:lang=\"");
        if (tag.startsWith(u"<voice") && lang >= 0) {
            const QStringView value = tag.sliced(lang + 10);
            return value.startsWith(u"ko\"") || value.startsWith(u"ko-");
        }
        return outer && !spellsCharacters(tag);
    };
    return rewriteSsmlText(ssml, koreanVoice, inside,
                           [](QString &out, QStringView text) { out += koreanPronunciation(text); });
}
