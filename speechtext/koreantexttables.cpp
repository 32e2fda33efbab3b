/*
 * Holds the word lists for reading Korean text aloud as constant arrays in an anonymous namespace,
 * and hands each out through an accessor that returns a read-only span over it. The arrays are
 * plain data. They cover which counters take native numbers and under what rule, which particles
 * may follow such a counter, and which nouns turn N번 into a label. They also hold the special
 * month readings, the place words said without one, units and currency signs, the Korean letter
 * names, and the acronyms said as words.
 */
#include "koreantexttables.h"

namespace {

// Each entry pairs a counter with the rule for when it takes a native number. Only 시, 대, 번, 번째 and
// 째 use a rule other than UpTo99. 시간 is listed before 시, so an in-order search meets the longer
// counter first.
constexpr NativeCounter NativeCounters[] = {
    // things
    {u"그릇", NativeCount::UpTo99},   {u"봉지", NativeCount::UpTo99},   {u"상자", NativeCount::UpTo99},
    {u"송이", NativeCount::UpTo99},   {u"켤레", NativeCount::UpTo99},   {u"접시", NativeCount::UpTo99},
    {u"자루", NativeCount::UpTo99},   {u"조각", NativeCount::UpTo99},   {u"방울", NativeCount::UpTo99},
    {u"다발", NativeCount::UpTo99},   {u"묶음", NativeCount::UpTo99},   {u"포기", NativeCount::UpTo99},
    {u"모금", NativeCount::UpTo99},   {u"가지", NativeCount::UpTo99},   {u"마디", NativeCount::UpTo99},
    {u"개", NativeCount::UpTo99},     {u"병", NativeCount::UpTo99},     {u"잔", NativeCount::UpTo99},
    {u"권", NativeCount::UpTo99},     {u"장", NativeCount::UpTo99},     {u"벌", NativeCount::UpTo99},
    {u"알", NativeCount::UpTo99},     {u"줄", NativeCount::UpTo99},     {u"통", NativeCount::UpTo99},
    {u"척", NativeCount::UpTo99},     {u"채", NativeCount::UpTo99},     {u"쌍", NativeCount::UpTo99},
    {u"판", NativeCount::UpTo99},     {u"끼", NativeCount::UpTo99},
    // living things, places, times
    {u"사람", NativeCount::UpTo99},   {u"마리", NativeCount::UpTo99},   {u"그루", NativeCount::UpTo99},
    {u"군데", NativeCount::UpTo99},   {u"바퀴", NativeCount::UpTo99},   {u"걸음", NativeCount::UpTo99},
    {u"명", NativeCount::UpTo99},     {u"살", NativeCount::UpTo99},
    {u"곳", NativeCount::UpTo99},     {u"달", NativeCount::UpTo99},     {u"배", NativeCount::UpTo99},
    // time of day and durations
    {u"시간", NativeCount::UpTo99},   {u"시", NativeCount::Hours},
    // machines and vehicles; after tens it counts ages: 이십 대
    {u"대", NativeCount::NotTens},
    // how often; but a number that names something is Sino-Korean: 3번 출구
    {u"번", NativeCount::Times},
    // order
    {u"번째", NativeCount::Ordinal},  {u"째", NativeCount::OrdinalAlone},
};

// Particles and suffixes allowed straight after a native counter in the same word. Two-syllable
// forms come ahead of one-syllable ones that begin them, so 이라 precedes 이 and 으로 precedes 로.
constexpr QStringView CounterFollowers[] = {
    u"에서", u"부터", u"까지", u"마다", u"밖에", u"처럼", u"만큼", u"이나", u"이라", u"이면",
    u"이고", u"이다", u"입니", u"이에", u"이요", u"으로", u"이랑", u"하고", u"동안", u"짜리",
    u"정각", u"가량", u"정도", u"이상", u"이하", u"이내", u"내외", u"남짓", u"이었",
    u"에", u"의", u"이", u"가", u"은", u"는", u"을", u"를", u"도", u"만", u"쯤", u"씩",
    u"께", u"경", u"반", u"간", u"째", u"요", u"와", u"과", u"로", u"랑", u"뿐", u"였", u"예",
    u"전", u"후", u"뒤", u"안", u"내", u"님", u"들",
};

// Nouns that make a preceding N번 a Sino-Korean label. 버스 and 마을버스, and 도로 and 고속도로, are separate
// entries.
constexpr QStringView NumberedThings[] = {
    u"출구", u"버스", u"선수", u"문제", u"타자", u"홀", u"게이트", u"국도", u"채널", u"트랙", u"좌석",
    u"승강장", u"타석", u"방", u"창구", u"항목", u"조항", u"노선", u"도로", u"고속도로", u"마을버스",
};

// Each entry gives the number, the counter it must stand before, and the Hangul said in place of
// the number. 6 before 월 gives 유, so 6월 is said 유월.
constexpr SpecialReading SpecialReadings[] = {
    {6, u"월", u"유"},   // 유월, not 육월
    {10, u"월", u"시"},  // 시월, not 십월
};

// Only these four single-syllable places drop a leading one; 억 is not among them.
constexpr QStringView PlacesWithoutOne[] = {u"십", u"백", u"천", u"만"};

// Each entry gives the written form, the Hangul said, where the unit goes, and an optional word
// said before the number. Order matters where one form begins another, when tried in list order.
// km/h precedes km, so 100km/h takes 시속 and does not leave /h behind. °F and ℉ precede the bare °,
// so 화씨 is kept, and %p precedes %. Both the micro-sign and Greek-mu spellings of μg are listed,
// as are fullwidth ％ and ￦.
constexpr Unit Units[] = {
    // speed
    {u"km/h", u"킬로미터", UnitKind::After, u"시속"},
    {u"m/s", u"미터", UnitKind::After, u"초속"},
    // length, area, weight, volume
    {u"km²", u"제곱킬로미터", UnitKind::After, {}}, {u"m²", u"제곱미터", UnitKind::After, {}},
    {u"㎢", u"제곱킬로미터", UnitKind::After, {}},  {u"㎡", u"제곱미터", UnitKind::After, {}},
    {u"km", u"킬로미터", UnitKind::After, {}},      {u"㎞", u"킬로미터", UnitKind::After, {}},
    {u"cm", u"센티미터", UnitKind::After, {}},      {u"㎝", u"센티미터", UnitKind::After, {}},
    {u"mm", u"밀리미터", UnitKind::After, {}},      {u"㎜", u"밀리미터", UnitKind::After, {}},
    {u"m", u"미터", UnitKind::After, {}},
    {u"kg", u"킬로그램", UnitKind::After, {}},      {u"㎏", u"킬로그램", UnitKind::After, {}},
    {u"mg", u"밀리그램", UnitKind::After, {}},      {u"㎎", u"밀리그램", UnitKind::After, {}},
    {u"μg", u"마이크로그램", UnitKind::After, {}},  {u"µg", u"마이크로그램", UnitKind::After, {}},
    {u"㎍", u"마이크로그램", UnitKind::After, {}},
    {u"g", u"그램", UnitKind::After, {}},
    {u"t", u"톤", UnitKind::After, {}},
    {u"ml", u"밀리리터", UnitKind::After, {}},      {u"mL", u"밀리리터", UnitKind::After, {}},
    {u"㎖", u"밀리리터", UnitKind::After, {}},      {u"L", u"리터", UnitKind::After, {}},
    {u"l", u"리터", UnitKind::After, {}},           {u"ℓ", u"리터", UnitKind::After, {}},
    {u"cc", u"시시", UnitKind::After, {}},
    // computers and electricity
    {u"TB", u"테라바이트", UnitKind::After, {}},    {u"GB", u"기가바이트", UnitKind::After, {}},
    {u"MB", u"메가바이트", UnitKind::After, {}},    {u"KB", u"킬로바이트", UnitKind::After, {}},
    {u"kB", u"킬로바이트", UnitKind::After, {}},
    {u"GHz", u"기가헤르츠", UnitKind::After, {}},   {u"MHz", u"메가헤르츠", UnitKind::After, {}},
    {u"kHz", u"킬로헤르츠", UnitKind::After, {}},   {u"Hz", u"헤르츠", UnitKind::After, {}},
    {u"kWh", u"킬로와트시", UnitKind::After, {}},   {u"kW", u"킬로와트", UnitKind::After, {}},
    {u"mAh", u"밀리암페어시", UnitKind::After, {}}, {u"W", u"와트", UnitKind::After, {}},
    {u"V", u"볼트", UnitKind::After, {}},           {u"dB", u"데시벨", UnitKind::After, {}},
    {u"px", u"픽셀", UnitKind::After, {}},
    // shares
    {u"%p", u"퍼센트포인트", UnitKind::After, {}},  {u"%", u"퍼센트", UnitKind::After, {}},
    {u"％", u"퍼센트", UnitKind::After, {}},        {u"‰", u"퍼밀", UnitKind::After, {}},
    // temperature and angles
    {u"°C", u"도", UnitKind::Temperature, {}},      {u"℃", u"도", UnitKind::Temperature, {}},
    {u"°F", u"도", UnitKind::Temperature, u"화씨"}, {u"℉", u"도", UnitKind::Temperature, u"화씨"},
    {u"°", u"도", UnitKind::Temperature, {}},
    // money
    {u"₩", u"원", UnitKind::Currency, {}},          {u"￦", u"원", UnitKind::Currency, {}},
    {u"$", u"달러", UnitKind::Currency, {}},        {u"€", u"유로", UnitKind::Currency, {}},
    {u"¥", u"엔", UnitKind::Currency, {}},          {u"£", u"파운드", UnitKind::Currency, {}},
};

// The names the National Institute of the Korean Language gives the letters.
constexpr QStringView LetterNames[] = {
    u"에이", u"비", u"씨", u"디", u"이", u"에프", u"지", u"에이치", u"아이", u"제이", u"케이", u"엘", u"엠",
    u"엔", u"오", u"피", u"큐", u"알", u"에스", u"티", u"유", u"브이", u"더블유", u"엑스", u"와이", u"제트",
};

// Whole upper-case words read as one word. An acronym not listed here is left to the letter names,
// so KBS is spelled out while NASA is read 나사.
constexpr AcronymWord AcronymWords[] = {
    {u"NASA", u"나사"},     {u"UNESCO", u"유네스코"}, {u"UNICEF", u"유니세프"}, {u"NATO", u"나토"},
    {u"OPEC", u"오펙"},     {u"ASEAN", u"아세안"},    {u"FIFA", u"피파"},       {u"AIDS", u"에이즈"},
    {u"KOSPI", u"코스피"},  {u"KOSDAQ", u"코스닥"},   {u"KOTRA", u"코트라"},    {u"COVID", u"코비드"},
    {u"LAN", u"랜"},        {u"RAM", u"램"},          {u"ROM", u"롬"},          {u"PIN", u"핀"},
    {u"SIM", u"심"},        {u"OK", u"오케이"},
};

} // namespace

// Each accessor returns a span over a static constexpr array, so the view never dangles and its
// length follows the initialiser; an added entry needs no other change.
std::span<const NativeCounter> nativeCounters()
{
    return NativeCounters;
}

std::span<const QStringView> counterFollowers()
{
    return CounterFollowers;
}

std::span<const QStringView> numberedThings()
{
    return NumberedThings;
}

std::span<const SpecialReading> specialReadings()
{
    return SpecialReadings;
}

std::span<const QStringView> placesWithoutOne()
{
    return PlacesWithoutOne;
}

std::span<const Unit> units()
{
    return Units;
}

// Only 'A' to 'Z' index the 26 names: 'K' gives index 10, 케이. Lower-case letters and anything else
// give a null view, so callers must upper-case first.
QStringView latinLetterName(char16_t upper)
{
    return upper >= u'A' && upper <= u'Z' ? LetterNames[upper - u'A'] : QStringView();
}

std::span<const AcronymWord> acronymWords()
{
    return AcronymWords;
}
