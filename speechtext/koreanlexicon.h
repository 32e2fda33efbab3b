#pragma once

#include <QStringView>

#include <span>
#include <utility>

// The word lists behind the sound changes that depend on what a word is made of, which its
// letters do not show. They are data files in speechtext/data/, one entry a line, compiled in as
// resources, so that a Korean speaker can check and extend them without C++; each file says the
// rule it serves, with the rule book's own examples. Read on first use.

// Words whose pronunciation no rule gives, as the engine should read them (same length).
std::span<const std::pair<QStringView, QStringView>> pronunciationExceptions();

// Compounds and derived words, with their joints: '+' where the second part begins with a vowel of
// its own, so that before 이, 야, 여, 요, 유 an ㄴ is inserted (솜+이불 [솜니불], 색+연필 [생년필],
// 서울+역 [서울력]: ㄹ after ㄹ) and before other vowels the first part's final is carried over in its
// plain sound (겉+옷 [거돋], 헛+웃음 [허두슴], 맛+없다 [마덥따]); '=' where the plain sound is carried
// over even before 이 and the like (첫=인상 [처딘상]). Words not listed get neither: 등용문 [등용문].
// An entry also matches inside a longer word (솜이불을).
std::span<const QStringView> compounds();

// Syllables whose ㅅ is the one written between the parts of a compound (냇가, 햇살, 깻잎, 나뭇잎):
// 내, 해, 깨, 나무 and the like with it. Such a syllable is no verb stem.
QStringView saiSiotSyllables();

// Sino-Korean words in which ㄷ, ㅅ, ㅈ after ㄹ are said tense (발달 [발딸], 갈등 [갈뜽], 물질
// [물찔], 일시 [일씨]). Native words keep them plain (물도, 말도): that is why this is a list.
std::span<const QStringView> sinoKoreanWords();

// Verb stems ending in ㄴ or ㅁ, after which the plain consonant of an ending is said tense (안고
// [안꼬], 삼고 [삼꼬], 넘지 [넘찌]), with the endings for which the word cannot be another one
// (신고 is also 申告, 감자 a potato, 남자 a man).
struct StemEndings
{
    QStringView stem;
    QStringView endings;     // separated by spaces
};
std::span<const StemEndings> sonorantVerbStems();

// The modifier ending -ㄹ/-을 tenses the consonant after it (할 것을 [할 꺼슬], 갈 곳 [갈 꼳],
// 할 수는 [할 쑤는], 할게요 [할께요], 볼수록 [볼쑤록]).
// Last syllables that mark a word as such a modifier: 할, 될, 갈 … (을 after a final consonant,
// as in 먹을 and 있을, is one too; 마을 and 가을 are not).
std::span<const QStringView> modifierSyllables();
// Nouns that end in one of those syllables (역할, 관할) and modify nothing.
std::span<const QStringView> nounsLikeModifiers();
// Bound nouns that follow a modifier: after any word ending in ㄹ they are tensed (알 수, 만들 것).
std::span<const QStringView> boundNouns();
// Endings written together with -ㄹ: 할게, 할걸, 볼수록, 먹을지.
std::span<const QStringView> modifierEndings();
