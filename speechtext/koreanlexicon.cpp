#include "koreanlexicon.h"

namespace {

// Tensing no rule predicts (문법 [문뻡], 인기 [인끼], 물가 [물까]), and ㄴ kept before ㄹ in a word
// ending in a suffix 란, 량, 력, 령, 로, 론, 료, 류, 례 (의견란 [의견난], 생산량 [생산냥]).
// Tense letters are written only after a vowel or ㄴ, ㄹ, ㅁ, ㅇ: after a stop the engine tenses by
// itself, and its letter ㄲ there sounds like a uvular stop.
constexpr std::pair<QStringView, QStringView> Exceptions[] = {
    {u"의견란", u"의견난"}, {u"임진란", u"임진난"}, {u"생산량", u"생산냥"}, {u"생산력", u"생산녁"},
    {u"결단력", u"결딴녁"}, {u"판단력", u"판단녁"}, {u"공권력", u"공꿘녁"}, {u"동원령", u"동원녕"},
    {u"상견례", u"상견녜"}, {u"횡단로", u"횡단노"}, {u"이원론", u"이원논"}, {u"입원료", u"이붠뇨"},
    {u"구근류", u"구근뉴"}, {u"음운론", u"음운논"}, {u"공신력", u"공신녁"}, {u"정신력", u"정신녁"},
    {u"신문로", u"신문노"}, {u"보존료", u"보존뇨"},
    // -법, -건, -자, -점, -권, -격, -성 and others said tense
    {u"문법", u"문뻡"}, {u"불법", u"불뻡"}, {u"헌법", u"헌뻡"}, {u"용법", u"용뻡"},
    {u"사건", u"사껀"}, {u"조건", u"조껀"}, {u"안건", u"안껀"}, {u"요건", u"요껀"},
    {u"글자", u"글짜"}, {u"한자", u"한짜"}, {u"문자", u"문짜"},
    {u"장점", u"장쩜"}, {u"단점", u"단쩜"}, {u"초점", u"초쩜"},
    {u"여권", u"여꿘"}, {u"인권", u"인꿘"}, {u"성격", u"성껵"}, {u"인격", u"인껵"},
    {u"가능성", u"가능썽"}, {u"중요성", u"중요썽"}, {u"인간성", u"인간썽"}, {u"필요성", u"필요썽"},
    {u"인기", u"인끼"}, {u"물가", u"물까"}, {u"점수", u"점쑤"}, {u"평가", u"평까"}, {u"내과", u"내꽈"},
    {u"외과", u"외꽈"}, {u"치과", u"치꽈"}, {u"이비인후과", u"이비인후꽈"},
    // -히어 contracted: 닫혀 [다쳐] (but 맏형 [마텽])
    {u"닫혀", u"다쳐"}, {u"묻혀", u"무쳐"}, {u"걷혀", u"거쳐"}, {u"굳혀", u"구쳐"},
    // compounds said with a tense second part although no ㅅ is written
    {u"강가", u"강까"}, {u"길가", u"길까"}, {u"발바닥", u"발빠닥"}, {u"손가락", u"손까락"},
    {u"발가락", u"발까락"}, {u"등불", u"등뿔"}, {u"산불", u"산뿔"}, {u"술잔", u"술짠"},
    {u"비빔밥", u"비빔빱"}, {u"볶음밥", u"볶음빱"}, {u"아침밥", u"아침빱"}, {u"보름달", u"보름딸"},
    {u"초승달", u"초승딸"}, {u"그믐달", u"그믐딸"}, {u"안방", u"안빵"}, {u"문고리", u"문꼬리"},
    {u"눈동자", u"눈똥자"}, {u"손재주", u"손째주"}, {u"바람결", u"바람껼"}, {u"물고기", u"물꼬기"},
    {u"눈병", u"눈뼝"}, {u"신바람", u"신빠람"}, {u"봄바람", u"봄빠람"}, {u"밤길", u"밤낄"},
    {u"산길", u"산낄"}, {u"길거리", u"길꺼리"}, {u"발자국", u"발짜국"}, {u"잠결", u"잠껼"},
    {u"일자리", u"일짜리"}, {u"술집", u"술찝"}, {u"물방울", u"물빵울"}, {u"줄넘기", u"줄넘끼"},
    {u"기름값", u"기름깝"}, {u"술값", u"술깝"}, {u"물건값", u"물건깝"}, {u"방값", u"방깝"},
};

constexpr QStringView Compounds[] = {
    // ㄴ inserted before 이, 야, 여, 요, 유 (ㄹ after ㄹ)
    u"솜+이불", u"홑+이불", u"색+연필", u"서울+역", u"맨+입", u"한+입", u"한+여름", u"식용+유",
    u"담+요", u"눈+요기", u"휘발+유", u"콩+엿", u"막+일", u"삯+일", u"집+일", u"앞+일", u"헛+일",
    u"꽃+잎", u"솔+잎", u"내복+약", u"알+약", u"물+약", u"늑막+염", u"영업+용", u"신+여성",
    u"직행+열차", u"백분+율", u"불+여우", u"밤+윷", u"설+익", u"물+엿", u"나뭇+잎", u"깻+잎",
    u"시청+역", u"강남+역", u"부산+역", u"대전+역", u"광주+역", u"서면+역", u"종로+역",
    // numbers: 십육 [심뉵], 열여섯 [열려섣]
    u"십+육",
    u"열+여섯", u"열+여덟", u"스물+여섯", u"스물+여덟", u"서른+여섯", u"서른+여덟", u"마흔+여섯",
    u"마흔+여덟", u"쉰+여섯", u"쉰+여덟", u"예순+여섯", u"예순+여덟", u"일흔+여섯", u"일흔+여덟",
    u"여든+여섯", u"여든+여덟", u"아흔+여섯", u"아흔+여덟",
    // the plain sound carried over to a vowel of its own
    u"겉+옷", u"윗+옷", u"속+옷", u"헛+웃음", u"웃+어른", u"맛+없", u"멋+없", u"값+없", u"넋+없",
    u"값+어치", u"밭+아래", u"늪+앞", u"꽃+위", u"꽃+아래", u"옷+안", u"젖+어미", u"몇+월",
    u"닭+앞",
    u"첫=인상", u"첫=이미지",
};

constexpr QStringView SinoKoreanWords[] = {
    u"발달", u"발전", u"발생", u"발동", u"발송", u"발사", u"발상", u"발진", u"발족", u"발주",
    u"발성", u"갈등", u"결정", u"결승", u"결석", u"결제", u"결재", u"결손", u"결심", u"결실",
    u"설정", u"설치", u"설득", u"설사", u"설전", u"출동", u"출석", u"출장", u"출신", u"출자",
    u"출시", u"출전", u"출제", u"출산", u"출세", u"출두", u"실시", u"실제", u"실적", u"실수",
    u"실장", u"실정", u"실종", u"실질", u"실재", u"실존", u"실습", u"열정", u"열심", u"열대",
    u"열성", u"절대", u"절도", u"절정", u"절전", u"절제", u"활동", u"활주", u"활성", u"활자",
    u"말살", u"별도", u"별세", u"별장", u"일정", u"일제", u"일단", u"일종", u"일자", u"일주",
    u"일상", u"일시", u"일지", u"일대", u"일동", u"일전", u"일조", u"일당", u"필수", u"필자",
    u"필독", u"철도", u"철저", u"철수", u"월세", u"물자", u"물증", u"물질", u"밀도", u"밀접",
    u"돌진", u"탈세", u"탈주", u"탈진", u"탈당", u"팔자", u"불신", u"불성실", u"불순", u"골절",
    u"골동", u"몰두", u"몰상식", u"솔직", u"율동", u"술수", u"질서", u"멸종",
    // 일, 칠, 팔 before a Sino-Korean counter: 1등 [일뜽], 7점 [칠쩜]
    u"일등", u"칠등", u"팔등", u"일점", u"칠점", u"팔점", u"일장", u"칠장", u"팔장", u"칠세", u"팔세",
};

constexpr StemEndings SonorantVerbStems[] = {
    {u"안", u"고 지 게 소 던 도록 다가 더니 더라"},     // 안다 is also 알다's
    {u"껴안", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"끌어안", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"신", u"다 지 게 소 던 도록 다가 더니 더라"},     // 신고 is also a report
    {u"삼", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"감", u"고 다 게 소 던 도록 다가 더니 더라"},     // 감지, 감자
    {u"넘", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"담", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"심", u"고 다 게 소 던 도록 다가 더니 더라"},     // 심지
    {u"품", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"숨", u"고 다 게 소 던 도록 다가 더니 더라"},     // 숨지다
    {u"남", u"고 다 지 게 소 던 도록 다가 더니 더라"},   // 남자
    {u"더듬", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"머금", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"보듬", u"고 다 지 게 소 던 도록 다가 더니 더라"},
    {u"검", u"고 다 게 소 던 도록 다가 더니 더라"},     // 검지
};

constexpr QStringView ModifierSyllables[] = {u"할", u"될", u"갈", u"볼", u"릴", u"킬", u"낼", u"쓸"};

constexpr QStringView NounsLikeModifiers[] = {u"역할", u"관할", u"분할", u"직할", u"공갈", u"드릴"};

constexpr QStringView BoundNouns[] = {
    u"것", u"것이", u"것을", u"것은", u"것도", u"것만", u"것처럼", u"것이다", u"것입니다", u"것이에요",
    u"거", u"거야", u"거예요", u"거에요", u"거다", u"거지", u"거고", u"거든", u"거라", u"거니까",
    u"겁니다", u"겁니까", u"건", u"걸", u"게", u"게요",
    u"곳", u"곳이", u"곳에", u"곳은", u"곳을", u"곳도", u"곳으로",
    u"데", u"데가", u"데는", u"데도", u"데에", u"데를",
    u"수", u"수가", u"수는", u"수도", u"수밖에", u"수만", u"수록",
    u"줄", u"줄도", u"줄은", u"줄을", u"적", u"적이", u"적도", u"적은", u"적에",
    u"바", u"바가", u"바는", u"바를", u"듯", u"듯이", u"듯한", u"듯하다",
};

constexpr QStringView ModifierEndings[] = {u"게요", u"게", u"걸", u"수록", u"지도", u"지라도", u"지언정", u"지", u"밖에", u"세라"};

} // namespace

std::span<const std::pair<QStringView, QStringView>> pronunciationExceptions()
{
    return Exceptions;
}

std::span<const QStringView> compounds()
{
    return Compounds;
}

std::span<const QStringView> sinoKoreanWords()
{
    return SinoKoreanWords;
}

std::span<const StemEndings> sonorantVerbStems()
{
    return SonorantVerbStems;
}

std::span<const QStringView> modifierSyllables()
{
    return ModifierSyllables;
}

std::span<const QStringView> nounsLikeModifiers()
{
    return NounsLikeModifiers;
}

std::span<const QStringView> boundNouns()
{
    return BoundNouns;
}

std::span<const QStringView> modifierEndings()
{
    return ModifierEndings;
}
