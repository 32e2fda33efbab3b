/*
 * Checks koreanPronunciation, which respells Korean text into the spelling the speech engine is
 * handed, against rows grouped by sound rule. The groups are nasalisation, liquidisation,
 * aspiration, double finals, liaison, palatalisation, ㄴ insertion, tensing, and joins across a
 * space inside a phrase. The phrase rows show numbers and acronyms read out in Hangul first, with
 * the sound changes then applied to that reading. inSsml runs SAPI markup through sapiToSsml and
 * then koreanPronunciationInSsml. It checks that tags are converted but never respelled, and that
 * the voice flag decides whether plain text or only Korean-tagged spans are respelled.
 */
#include "koreanpronunciation.h"
#include "sapitossml.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each row gives a text and the respelling the engine is handed. Where that is not already the
// dictionary's pronunciation, the row says which step the engine does itself.
class TestKoreanPronunciation : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");

        // Nasalisation: a stop before ㄴ or ㅁ becomes the nasal of its place.
        QTest::newRow("ㅂ before ㄴ: the formal ending") << u"입니다"_s << u"임니다"_s;
        // The rule applies mid-word as well: the ㅂ of 합 before 니 becomes ㅁ, giving 함니.
        QTest::newRow("ㅂ before ㄴ inside a sentence") << u"감사합니다"_s << u"감사함니다"_s;
        QTest::newRow("ㄱ before ㅁ") << u"국물"_s << u"궁물"_s;
        QTest::newRow("ㄱ before ㄴ") << u"먹는"_s << u"멍는"_s;
        QTest::newRow("ㅋ before ㅁ") << u"부엌문"_s << u"부엉문"_s;
        QTest::newRow("ㅈ before ㄴ") << u"맞는"_s << u"만는"_s;
        QTest::newRow("ㅆ before ㄴ") << u"있는"_s << u"인는"_s;
        QTest::newRow("ㅊ before ㅁ") << u"꽃망울"_s << u"꼰망울"_s;
        QTest::newRow("ㅍ before ㅁ") << u"앞마당"_s << u"암마당"_s;
        // Two steps: ㄺ reduces to ㄱ before a consonant (읽 to 익), and that ㄱ then nasalises before
        // ㄴ, so the result is 잉는.
        QTest::newRow("ㄺ before ㄴ keeps ㄱ, then nasal") << u"읽는"_s << u"잉는"_s;
        QTest::newRow("ㄼ of 밟 keeps ㅂ, then nasal") << u"밟는"_s << u"밤는"_s;
        QTest::newRow("ㅄ before ㄴ") << u"없는"_s << u"엄는"_s;
        QTest::newRow("ㄺ of a noun before ㅁ") << u"흙만"_s << u"흥만"_s;

        // Liquidisation.
        QTest::newRow("ㄴ before ㄹ") << u"신라"_s << u"실라"_s;
        QTest::newRow("ㄴ before ㄹ, 난로") << u"난로"_s << u"날로"_s;
        QTest::newRow("ㄴ before ㄹ, 대관령") << u"대관령"_s << u"대괄령"_s;
        QTest::newRow("ㄹ before ㄴ") << u"칼날"_s << u"칼랄"_s;
        QTest::newRow("ㄹ before ㄴ, 설날") << u"설날"_s << u"설랄"_s;
        QTest::newRow("both in one word") << u"물난리"_s << u"물랄리"_s;
        // ㅎ of ㅀ falls away and the ㄹ left turns the following ㄴ into ㄹ: 앓는 becomes 알른.
        QTest::newRow("ㅀ before ㄴ") << u"앓는"_s << u"알른"_s;
        QTest::newRow("ㅀ before ㄴ, 뚫는") << u"뚫는"_s << u"뚤른"_s;

        // ㄹ after a final other than ㄴ or ㄹ is read ㄴ, and a stop before it becomes nasal.
        QTest::newRow("ㄹ after ㅇ") << u"종로"_s << u"종노"_s;
        QTest::newRow("ㄹ after ㅇ, 대통령") << u"대통령"_s << u"대통녕"_s;
        QTest::newRow("ㄹ after ㅇ, 강릉") << u"강릉"_s << u"강능"_s;
        QTest::newRow("ㄹ after ㅁ") << u"심리"_s << u"심니"_s;
        // Two steps: ㄹ after ㅂ becomes ㄴ (협녁), and then ㅂ before that ㄴ becomes ㅁ (혐녁).
        QTest::newRow("ㄹ after ㅂ, then nasal") << u"협력"_s << u"혐녁"_s;
        QTest::newRow("ㄹ after ㅂ, 법률") << u"법률"_s << u"범뉼"_s;
        QTest::newRow("ㄹ after ㄱ, then nasal") << u"국립"_s << u"궁닙"_s;
        QTest::newRow("ㄹ after ㄱ, 백로") << u"백로"_s << u"뱅노"_s;
        QTest::newRow("ㄹ after ㄱ twice") << u"막론"_s << u"망논"_s;

        // Aspiration with ㅎ, and ㅎ silent before a vowel.
        QTest::newRow("ㅎ before ㄷ") << u"좋다"_s << u"조타"_s;
        QTest::newRow("ㅎ before ㄱ") << u"놓고"_s << u"노코"_s;
        QTest::newRow("ㄶ before ㄷ") << u"많다"_s << u"만타"_s;
        QTest::newRow("ㅀ before ㄷ") << u"싫다"_s << u"실타"_s;
        QTest::newRow("ㅀ before ㅈ") << u"닳지"_s << u"달치"_s;
        // ㅎ with ㅅ makes no aspirate; the ㅎ drops and ㅅ is written tensed as ㅆ.
        QTest::newRow("ㅎ before ㅅ tenses it") << u"닿소"_s << u"다쏘"_s;
        QTest::newRow("ㅎ before ㄴ") << u"놓는"_s << u"논는"_s;
        QTest::newRow("ㄶ before ㄴ") << u"않는"_s << u"안는"_s;
        QTest::newRow("ㄱ before ㅎ") << u"축하"_s << u"추카"_s;
        QTest::newRow("ㄱ before ㅎ, 각하") << u"각하"_s << u"가카"_s;
        QTest::newRow("ㅂ before ㅎ") << u"급행"_s << u"그팽"_s;
        QTest::newRow("ㅂ before ㅎ, 좁히다") << u"좁히다"_s << u"조피다"_s;
        QTest::newRow("ㄷ before ㅎ") << u"맏형"_s << u"마텽"_s;
        QTest::newRow("ㅅ before ㅎ") << u"깨끗하다"_s << u"깨끄타다"_s;
        // ㄷ with ㅎ would give ㅌ, and before 이 that ㅌ palatalises to ㅊ, so 굳히 ends as 구치.
        QTest::newRow("ㄷ before 히 is palatal") << u"굳히다"_s << u"구치다"_s;
        QTest::newRow("ㄺ before ㅎ keeps ㄹ") << u"밝히다"_s << u"발키다"_s;
        QTest::newRow("ㄵ before ㅎ keeps ㄴ") << u"앉히다"_s << u"안치다"_s;
        QTest::newRow("ㄼ before ㅎ keeps ㄹ") << u"넓히다"_s << u"널피다"_s;
        QTest::newRow("ㅎ before a vowel falls silent") << u"좋아요"_s << u"조아요"_s;
        QTest::newRow("ㅀ before a vowel: ㅎ silent, ㄹ linked") << u"싫어"_s << u"시러"_s;

        // Double finals before a consonant, with the tensing the standard writes.
        QTest::newRow("ㄼ keeps ㄹ, ㄷ tensed") << u"넓다"_s << u"널따"_s;
        QTest::newRow("ㄼ keeps ㄹ, 짧다") << u"짧다"_s << u"짤따"_s;
        QTest::newRow("ㄼ of 밟 keeps ㅂ") << u"밟다"_s << u"밥따"_s;
        QTest::newRow("ㄼ of 넓죽 keeps ㅂ") << u"넓죽하다"_s << u"넙쭈카다"_s;
        // Tensing after ㄼ applies to stems only, so the noun 여덟 leaves 도 plain while 넓다 gives 널따.
        QTest::newRow("ㄼ of the noun 여덟: no tensing") << u"여덟도"_s << u"여덜도"_s;
        QTest::newRow("ㄺ of a stem before ㄱ keeps ㄹ") << u"맑게"_s << u"말께"_s;
        QTest::newRow("ㄺ of a stem before ㄱ, 읽고") << u"읽고"_s << u"일꼬"_s;
        QTest::newRow("ㄺ before ㄷ keeps ㄱ") << u"읽다"_s << u"익따"_s;
        QTest::newRow("ㄺ of a noun before ㄱ keeps ㄱ") << u"닭고기"_s << u"닥꼬기"_s;
        QTest::newRow("ㄵ keeps ㄴ, ㄱ tensed") << u"앉고"_s << u"안꼬"_s;
        QTest::newRow("ㄻ keeps ㅁ, ㄷ tensed") << u"젊다"_s << u"점따"_s;
        // Like 여덟, the noun 삶 reduces ㄻ to ㅁ without tensing the next consonant, whereas the stem
        // 젊 tenses it.
        QTest::newRow("ㄻ of the noun 삶: no tensing") << u"삶과"_s << u"삼과"_s;
        QTest::newRow("ㄾ keeps ㄹ, ㄷ tensed") << u"핥다"_s << u"할따"_s;
        QTest::newRow("ㅄ keeps ㅂ") << u"없다"_s << u"업따"_s;
        QTest::newRow("ㅄ of a noun") << u"값도"_s << u"갑또"_s;
        QTest::newRow("ㄳ keeps ㄱ") << u"넋도"_s << u"넉또"_s;
        QTest::newRow("ㄿ keeps ㅂ") << u"읊다"_s << u"읍따"_s;
        QTest::newRow("ㄼ at the end of a word") << u"여덟."_s << u"여덜."_s;
        QTest::newRow("ㄺ at the end of a word, alone") << u"닭."_s << u"닥."_s;

        // ㅢ after a consonant.
        QTest::newRow("ㅢ after ㅎ is ㅣ") << u"희망"_s << u"히망"_s;
        QTest::newRow("ㅢ after ㄴ is ㅣ, alone too") << u"무늬 띄어"_s << u"무니 띠어"_s;
        // 의 with no consonant before it is left as written, both at the start of a word and as a
        // particle.
        QTest::newRow("의 without a consonant stays") << u"의사의"_s << u"의사의"_s;

        // Words that break the rules.
        QTest::newRow("ㄴ before 란 stays ㄴ") << u"의견란"_s << u"의견난"_s;
        QTest::newRow("ㄴ before 량 stays ㄴ") << u"생산량"_s << u"생산냥"_s;
        QTest::newRow("ㄴ before 력 stays ㄴ, 단 tensed") << u"결단력"_s << u"결딴녁"_s;
        QTest::newRow("ㄴ before 료 stays ㄴ") << u"입원료"_s << u"이붠뇨"_s;
        QTest::newRow("ㄴ before 론 stays ㄴ") << u"음운론과"_s << u"으문논과"_s;
        // Unlike the Sino-Korean suffixes above, the ㄴ here is liquidised: 온라인 becomes 올라인.
        QTest::newRow("ㄴ before 라 of a loanword joins ㄹ") << u"온라인"_s << u"올라인"_s;
        QTest::newRow("ㄴ inserted at a joint") << u"색연필"_s << u"생년필"_s;
        QTest::newRow("exception inside a longer word") << u"담요를"_s << u"담뇨를"_s;

        // Left as they are: no rule applies, or the engine reads them right itself.
        QTest::newRow("no finals") << u"보카리"_s << u"보카리"_s;
        QTest::newRow("ㄹ before ㄹ") << u"알려드리는"_s << u"알려드리는"_s;
        QTest::newRow("ㄴ before ㄴ, ㅎ after ㅇ") << u"안녕하세요"_s << u"안녕하세요"_s;
        QTest::newRow("ㅎ after ㄴ stays") << u"전화"_s << u"전화"_s;
        // Punctuation, spaces and newlines end a word, so 국, 물 gets no nasalisation. Each word
        // still gets its own final and tensing, as 했다 becomes 핻따 and 못 becomes 몯.
        QTest::newRow("no rule across punctuation") << u"국, 물 밥. 했다 못\n와"_s << u"국, 물 밥. 핻따 몯\n와"_s;
        // A Latin letter between syllables stops rules from applying across it, just as
        // punctuation does.
        QTest::newRow("no rule across other letters") << u"국a물"_s << u"국a물"_s;
        QTest::newRow("sentence with punctuation")
            << u"정각입니다. 국물이 좋다!"_s << u"정가김니다. 궁무리 조타!"_s;
        // The number is read with 점 for the point before the nasalisation of 입니다, and the Latin
        // word stays untouched.
        QTest::newRow("mixed text with a version number")
            << u"Vokari 3.0입니다"_s << u"Vokari 삼 점 영임니다"_s;
        // Only precomposed syllables take part; standalone compatibility letters pass through
        // unchanged.
        QTest::newRow("compatibility letters are no syllables") << u"ㅂㄴ"_s << u"ㅂㄴ"_s;
        QTest::newRow("empty") << QString() << QString();

        // Liaison: a final before a vowel moves over, ㅂ, ㄷ and ㅈ voiced as the engine does not.
        QTest::newRow("liaison") << u"먹어 밥을 믿어 잊어"_s << u"머거 바블 미더 이저"_s;
        QTest::newRow("ㅇ stays") << u"강아지"_s << u"강아지"_s;
        // Outside liaison a final is written as its plain representative: ㅅ, ㅊ and ㅆ become ㄷ, and
        // ㅋ becomes ㄱ.
        QTest::newRow("final neutralised at the end and before a consonant")
            << u"옷, 꽃, 부엌, 했다, 낮도"_s << u"옫, 꼳, 부억, 핻따, 낟또"_s;

        // Palatalisation.
        QTest::newRow("ㄷ before 이") << u"해돋이 굳이 맏이"_s << u"해도지 구지 마지"_s;
        QTest::newRow("ㅌ before 이") << u"밭이 같이 끝이"_s << u"바치 가치 끄치"_s;
        QTest::newRow("ㄷ before 히") << u"굳히다 묻히다"_s << u"구치다 무치다"_s;
        QTest::newRow("ㄾ before 이") << u"핥이다"_s << u"할치다"_s;
        QTest::newRow("contracted 혀") << u"닫혀 맏형"_s << u"다처 마텽"_s;
        // 붙여 is taken as 붙이 plus 어, so the ㅌ palatalises as before 이, and the 쳐 that results is
        // then said 처.
        QTest::newRow("ㅌ before 여, the contracted 이어") << u"붙여져"_s << u"부처저"_s;

        // Double finals before a vowel: the second letter moves over.
        QTest::newRow("ㄳ") << u"넋이"_s << u"넉씨"_s;
        QTest::newRow("ㄺ") << u"흙이 닭을"_s << u"흘기 달글"_s;
        QTest::newRow("ㅄ") << u"값을 없어"_s << u"갑쓸 업써"_s;
        QTest::newRow("ㄵ, ㄻ, ㄼ") << u"앉아 젊은 넓어"_s << u"안자 절믄 널버"_s;

        // Joints of compounds: ㄴ inserted, or the plain final carried over.
        QTest::newRow("ㄴ inserted") << u"솜이불 색연필 맨입"_s << u"솜니불 생년필 맨닙"_s;
        // After ㄹ the inserted ㄴ itself becomes ㄹ: 서울역 goes to 서울녁 and then to 서울력.
        QTest::newRow("ㄹ after ㄹ") << u"서울역, 휘발유"_s << u"서울력, 휘발류"_s;
        QTest::newRow("inside a longer word") << u"솜이불을 담요를"_s << u"솜니부를 담뇨를"_s;
        // The same shapes without a compound joint only link their final, as 금요일 gives 그묘일.
        QTest::newRow("no compound: no ㄴ") << u"등용문 금요일"_s << u"등용문 그묘일"_s;
        // A final carried over a joint is first made plain: 겉 becomes 걷, so 겉옷 gives 거돋.
        QTest::newRow("plain sound carried over") << u"겉옷, 헛웃음"_s << u"거돋, 허두슴"_s;
        QTest::newRow("carried over from a double final") << u"맛없다 넋없이 값어치"_s
                                                           << u"마덥따 너겁씨 가버치"_s;
        QTest::newRow("carried over before 이 where marked") << u"첫인상"_s << u"처딘상"_s;
        // In 십육 the ㄴ inserted before 육 nasalises the ㅂ (심뉵). In 열여섯 the inserted ㄴ after ㄹ
        // becomes ㄹ.
        QTest::newRow("numbers") << u"십육, 열여섯"_s << u"심뉵, 열려섣"_s;

        // Tensing the letters do not show.
        QTest::newRow("ㄹ before ㄷ, ㅅ, ㅈ in Sino-Korean words")
            << u"발달 갈등 물질 일시"_s << u"발딸 갈뜽 물찔 일씨"_s;
        // 일정 is still tensed while 말도 and 물지 stay plain, so the choice goes by word, not by
        // letters alone.
        QTest::newRow("native words keep them plain") << u"말도 물지 일정"_s << u"말도 물지 일쩡"_s;
        QTest::newRow("after a verb stem in ㄴ or ㅁ") << u"안고 삼고 넘지 신다"_s << u"안꼬 삼꼬 넘찌 신따"_s;
        // These words have ㄴ or ㅁ before a plain consonant but are not verb stems with an ending,
        // so nothing is tensed.
        QTest::newRow("not where the word is another one") << u"신고 감자 남자 심지어"_s
                                                           << u"신고 감자 남자 심지어"_s;
        QTest::newRow("ㄻ of a stem") << u"젊지"_s << u"점찌"_s;
        QTest::newRow("modifier before a bound noun")
            << u"할 것을, 갈 곳, 할 수는, 먹을 것"_s << u"할 꺼슬, 갈 꼳, 할 쑤는, 머글 껃"_s;
        QTest::newRow("modifier before any word") << u"공부할 시간 할 정도"_s << u"공부할 씨간 할 쩡도"_s;
        // ㄴ is inserted before 일 across the space and the phrase is written as one word; after ㄹ
        // that ㄴ becomes ㄹ, giving 할릴.
        QTest::newRow("ㄹ inserted after a modifier") << u"할 일, 한 일, 그런 일"_s << u"할릴, 한닐, 그런닐"_s;
        QTest::newRow("ㄹ inserted after -을 before a noun") << u"먹을 약, 먹을 엿"_s << u"머글략, 머글렫"_s;
        // An object before its verb is not a modifier, so 책을 읽어 only links finals and gets no
        // inserted ㄹ.
        QTest::newRow("not after an object before its verb") << u"책을 읽어, 저는 일 때문에"_s << u"채글 일거, 저는 일 때무네"_s;
        QTest::newRow("the object particle is no modifier") << u"책을 보다 역할 분담"_s
                                                            << u"채글 보다 여칼 분담"_s;
        QTest::newRow("endings written with -ㄹ") << u"할게요 먹을지 볼수록"_s << u"할께요 머글찌 볼쑤록"_s;
        QTest::newRow("exception words") << u"문법, 인기 물가"_s << u"문뻡, 인끼 물까"_s;

        // Tensing after a stop, written out: the engine tenses ㄷ, ㅂ, ㅅ, ㅈ there but not ㄱ.
        QTest::newRow("ㄱ after ㄱ") << u"축구, 약국, 학교"_s << u"축꾸, 약꾹, 학꾜"_s;
        QTest::newRow("ㄱ after ㅂ and ㄷ") << u"접근, 잡곡, 듣기, 웃기다"_s << u"접끈, 잡꼭, 듣끼, 욷끼다"_s;
        QTest::newRow("the ending -고 after a stop") << u"찾고, 덮고, 잡고, 먹고"_s << u"찯꼬, 덥꼬, 잡꼬, 먹꼬"_s;
        QTest::newRow("ㄷ, ㅂ, ㅅ, ㅈ after a stop") << u"국밥, 먹다, 학생, 입지"_s << u"국빱, 먹따, 학쌩, 입찌"_s;
        // The ㄹ of 걸 moves onto 이 while ㄱ after the stop of 목 is tensed: 목꺼리.
        QTest::newRow("before a vowel the final moves instead") << u"목걸이"_s << u"목꺼리"_s;
        // 옮기다 reduces ㄻ to ㅁ but keeps the causative ㄱ plain, giving 옴기다.
        QTest::newRow("causative -기- after a sonorant stays plain")
            << u"숨기다 남기다 신기다 안기다 옮기다 굶기다"_s << u"숨기다 남기다 신기다 안기다 옴기다 굼기다"_s;
        QTest::newRow("the noun-forming -기 after ㄻ is tensed") << u"젊기도"_s << u"점끼도"_s;

        // Across a space inside a phrase: a short word ending in a stop is said with the next one.
        QTest::newRow("carried over to a vowel") << u"못 와요, 밭 아래, 늪 앞"_s << u"모돠요, 바다래, 느밥"_s;
        QTest::newRow("aspirated with ㅎ") << u"못 했어, 밥 한 그릇, 옷 한 벌"_s << u"모태써, 바판 그륻, 오탄 벌"_s;
        QTest::newRow("nasalised") << u"국 먹어, 백 명, 여섯 명, 밥 먹자"_s << u"궁머거, 뱅명, 여선명, 밤먹짜"_s;
        QTest::newRow("ㄹ after a stop is ㄴ") << u"백 리"_s << u"뱅니"_s;
        // 갈 것 같아 has two joins: 갈 tenses 것 to 껃, and 껃 is said with 같아, tensing it to 까타.
        QTest::newRow("tensed after a determiner, adverb or number")
            << u"몇 개, 몇 번, 못 가, 첫 번째, 십 분, 갈 것 같아"_s << u"멷깨, 멷뻔, 몯까, 첟뻔째, 십뿐, 갈 껃까타"_s;
        QTest::newRow("ㄴ inserted before 이, 야, 여, 요, 유") << u"옷 입다, 꽃 이름"_s << u"온닙따, 꼰니름"_s;
        // The digit is read in Hangul and the word's final moves onto it, as 저녁 7시 becomes 저녀길곱씨;
        // no ㄴ is inserted before a number.
        QTest::newRow("but not before a number") << u"저녁 7시, 밥 2인분, 국 열 그릇"_s
                                                 << u"저녀길곱씨, 바비인분, 구결 그륻"_s;
        // Digits before a counter are read as native numbers where the counter takes them: 3 명
        // becomes 세 명 with its space. 10 년 is joined and nasalised to 심년.
        QTest::newRow("numbers before their counter") << u"3 명, 10 년, 6 개월"_s << u"세 명, 심년, 육깨월"_s;
        QTest::newRow("the copula after a space: the final just moves")
            << u"정각 입니다, 밥 이에요"_s << u"정가김니다, 바비에요"_s;
        // After the noun 책 and in 시속 백 킬로미터 nothing is tensed, yet 다섯 권 is still joined as 다섣꿘.
        QTest::newRow("not tensed after a noun") << u"책 다섯 권, 시속 백 킬로미터"_s << u"책 다섣꿘, 시속 백 킬로미터"_s;
        QTest::newRow("not after a long word") << u"대한민국 국민"_s << u"대한민국 궁민"_s;
        QTest::newRow("not after a vowel, ㄴ, ㄹ, ㅁ or ㅇ") << u"사분 입니다, 알람을 울려, 강 물"_s
                                                             << u"사분 임니다, 알라믈 울려, 강 물"_s;

        // ㄴ inserted where a word repeats itself, and after the ㅅ between the parts of a compound.
        QTest::newRow("repeated words") << u"이죽이죽 야금야금 유들유들"_s << u"이중니죽 야금냐금 유들류들"_s;
        QTest::newRow("repeated without a final: nothing") << u"소곤소곤 아기아기"_s << u"소곤소곤 아기아기"_s;
        QTest::newRow("ㅅ between parts before a plain consonant: tensing only")
            << u"냇가 햇살 콧등 깃발 바닷가"_s << u"내까 해쌀 코뜽 기빨 바다까"_s;
        QTest::newRow("ㅅ between parts before ㄴ, ㅁ and 이") << u"콧날 뱃머리 깻잎 베갯잇"_s
                                                              << u"콘날 밴머리 깬닙 베갠닏"_s;
        QTest::newRow("ㅅ of a verb stem stays") << u"웃고 씻다 벗기다"_s << u"욷꼬 씯따 벋끼다"_s;

        // 져, 쪄, 쳐 of verb forms are said 저, 쩌, 처.
        QTest::newRow("져, 쪄, 쳐") << u"져서 찢어져 가르쳐 쪄서 가졌다"_s << u"저서 찌저저 가르처 쩌서 가젇따"_s;
        QTest::newRow("other ㅕ stay") << u"여자 벼 겨울 펴서"_s << u"여자 벼 겨울 펴서"_s;

        // Names of the letters: their final moves over as the name's own consonant says.
        QTest::newRow("letter names before a vowel")
            << u"디귿으로 키읔에서 지읒이 치읓을 티읕에 피읖을 히읗이"_s
            << u"디그스로 키으게서 지으시 치으슬 티으세 피으블 히으시"_s;
        QTest::newRow("letter names before a consonant") << u"디귿도 키읔과"_s << u"디귿또 키윽꽈"_s;
        QTest::newRow("other letter names link as usual") << u"기역이 시옷을"_s << u"기여기 시오슬"_s;

        // Whole phrases: numbers read, then the sound changes.
        QTest::newRow("time announcement") << u"지금 시각은 3시 4분 입니다."_s << u"지금 시가근 세시 사분 임니다."_s;
        QTest::newRow("alarm")
            << u"1시간 30분 뒤에 알람을 울려 드리겠습니다!"_s << u"한시간 삼십뿐 뒤에 알라믈 울려 드리겓씀니다!"_s;
        // The year is read 이천이십사 first; then the final moves onto the vowel after it and 사 is
        // tensed before 년, giving 이처니십싸년.
        QTest::newRow("date") << u"오늘은 2024년 3월 5일 입니다"_s << u"오느른 이처니십싸년 사뭘 오일 임니다"_s;
        QTest::newRow("counted, with the change between") << u"5명 10년"_s << u"다선명 심년"_s;
        // Latin capitals are read letter by letter in Hangul, then the ending is nasalised.
        QTest::newRow("acronym") << u"KBS 뉴스입니다"_s << u"케이비에스 뉴스임니다"_s;
    }

    void rules()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(koreanPronunciation(text), spoken);
    }

    // The SSML the voice hands to the engine: only Korean text is respelled, never a tag.
    void inSsml_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("koreanVoice");
        QTest::addColumn<QString>("ssml");
        // The SAPI rate -2 comes out as prosody 80%, and only the text inside it is respelled.
        QTest::newRow("markup keeps its tag") << u"<rate speed=\"-2\">입니다</rate>"_s << true
                                              << u"<prosody rate=\"80%\">임니다</prosody>"_s;
        QTest::newRow("sponsor signal")
            << u"<silence msec=\"2000\"/>보카리가 알려드리는 3시 정각입니다."_s << true
            << u"<break time=\"2000ms\"/>보카리가 알려드리는 세시 정가김니다."_s;
        // Spelt content turns into a characters say-as and keeps its written letters, so that the
        // engine names them.
        QTest::newRow("spelt letters stay as written")
            << u"<spell>입니다</spell> 입니다"_s << true
            << u"<say-as interpret-as=\"characters\">입니다</say-as> 임니다"_s;
        // langid 409 becomes an en-us voice, and its content is left, while the Korean outside it
        // is respelled.
        QTest::newRow("another language stays")
            << u"<lang langid=\"409\">입니다</lang>입니다"_s << true
            << u"<voice xml:lang=\"en-us\">입니다</voice>임니다"_s;
        // With a voice that is not Korean, only the span tagged Korean (langid 412) is respelled,
        // and plain text stays.
        QTest::newRow("Korean inside another voice")
            << u"<lang langid=\"412\">입니다</lang>입니다"_s << false
            << u"<voice xml:lang=\"ko\">임니다</voice>입니다"_s;
        // Plain text with &, < and > is escaped in the output, and 3개 is read 세개.
        QTest::newRow("plain text, escaped") << u"국물 & 3개 <b>"_s << true
                                             << u"궁물 &amp; 세개 &lt;b&gt;"_s;
        QTest::newRow("another voice leaves plain text") << u"입니다 3개"_s << false << u"입니다 3개"_s;
    }

    void inSsml()
    {
        QFETCH(QString, text);
        QFETCH(bool, koreanVoice);
        QFETCH(QString, ssml);
        // The SAPI markup is converted to SSML first, so the expected strings are always SSML.
        QCOMPARE(koreanPronunciationInSsml(sapiToSsml(text), koreanVoice), ssml);
    }
};

QTEST_GUILESS_MAIN(TestKoreanPronunciation)
#include "tst_koreanpronunciation.moc"
