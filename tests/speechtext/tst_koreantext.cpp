/*
 * Checks the Korean reading step through three entry points: sinoKoreanNumber for digit strings,
 * nativeKoreanNumber for one value in two grammatical forms, and readKoreanText for whole
 * sentences. Each data function fills a QTest table and its paired slot compares every row's
 * result with the expected spoken string, so a failing row names the rule it covers.
 */
#include "koreannumbers.h"
#include "koreantext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Written text and what a Korean reader says for it, before the sound changes of the
// pronunciation step (so 삼월, not [사뭘]).
class TestKoreanText : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("sino");
        QTest::newRow("zero") << u"0"_s << u"영"_s;
        // 일 is dropped before 십, 백 and 천, so 1111 is 천백십일 and not 일천일백일십일.
        QTest::newRow("no 일 before 십, 백, 천") << u"1111"_s << u"천백십일"_s;
        QTest::newRow("a lone 만 has no 일") << u"10000"_s << u"만"_s;
        // 11000 splits as 1|1000, giving 만 and 천; the 일 before 만 is dropped, while the next row
        // keeps it before 억.
        QTest::newRow("만 with more") << u"11000"_s << u"만 천"_s;
        QTest::newRow("억 keeps 일") << u"100000000"_s << u"일억"_s;
        // Worked example: 123456789 splits from the right into 1|2345|6789, read as 일억, 이천삼백사십오만
        // and 육천칠백팔십구, with a space between groups.
        QTest::newRow("groups of four") << u"123456789"_s << u"일억 이천삼백사십오만 육천칠백팔십구"_s;
        // 1000000001 splits as 10|0000|0001; the all-zero middle group is left out, so the result
        // has only two words.
        QTest::newRow("empty groups skipped") << u"1000000001"_s << u"십억 일"_s;
        QTest::newRow("조") << u"2000000000000"_s << u"이조"_s;
        // Leading zeros are dropped here, while the reading rows read a zero-led string such as
        // 007 digit by digit.
        QTest::newRow("leading zeros") << u"0042"_s << u"사십이"_s;
    }

    void numbers()
    {
        QFETCH(QString, digits);
        QFETCH(QString, sino);
        QCOMPARE(sinoKoreanNumber(digits), sino);
    }

    void native()
    {
        // BeforeCounter is the shortened form used before a counter (스무, 서른네) and Alone is the
        // full form (스물, 서른넷).
        QCOMPARE(nativeKoreanNumber(20, NativeForm::BeforeCounter), u"스무"_s);
        QCOMPARE(nativeKoreanNumber(20, NativeForm::Alone), u"스물"_s);
        QCOMPARE(nativeKoreanNumber(34, NativeForm::BeforeCounter), u"서른네"_s);
        QCOMPARE(nativeKoreanNumber(34, NativeForm::Alone), u"서른넷"_s);
        // 100 has no native word here and comes back as the Sino-Korean 백, matching the 100개 row
        // below.
        QCOMPARE(nativeKoreanNumber(100, NativeForm::BeforeCounter), u"백"_s);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");

        // Counters that take native numbers, and those that do not.
        QTest::newRow("개") << u"사과 3개와 배 2개"_s << u"사과 세개와 배 두개"_s;
        QTest::newRow("명, 25") << u"학생 25명의"_s << u"학생 스물다섯명의"_s;
        QTest::newRow("살, 20 is 스무") << u"20살"_s << u"스무살"_s;
        QTest::newRow("마리, 99") << u"99마리"_s << u"아흔아홉마리"_s;
        QTest::newRow("배") << u"2배로"_s << u"두배로"_s;
        QTest::newRow("잔, 권, 그루, 곳") << u"2잔 5권 10그루 2곳"_s << u"두잔 다섯권 열그루 두곳"_s;
        QTest::newRow("100 and more are Sino-Korean") << u"100개"_s << u"백개"_s;
        // 시간 must match before 시, or 1시간 would read as the hour 한시 followed by 간; 분 takes
        // Sino-Korean numbers.
        QTest::newRow("시간 before 시") << u"1시간 30분"_s << u"한시간 삼십분"_s;
        QTest::newRow("hour with a particle") << u"3시에"_s << u"세시에"_s;
        QTest::newRow("noon") << u"오전 12시 정각"_s << u"오전 열두시 정각"_s;
        // Hours up to 12 use native numbers and hours from 13 use Sino-Korean.
        QTest::newRow("13시 is Sino-Korean") << u"13시"_s << u"십삼시"_s;
        // A zero-led number before a counter is still a number, and the space between them is
        // kept.
        QTest::newRow("leading zero, space kept") << u"03 시"_s << u"세 시"_s;
        QTest::newRow("번째, and 첫") << u"1번째 2번째"_s << u"첫번째 두번째"_s;
        QTest::newRow("째") << u"1째 2째"_s << u"첫째 둘째"_s;
        // The same counter 번 is read natively for a count and Sino-Korean for a name, depending on
        // the words around it.
        QTest::newRow("번: how often") << u"하루 3번"_s << u"하루 세번"_s;
        QTest::newRow("번: a number that names") << u"3번 출구"_s << u"삼번 출구"_s;
        QTest::newRow("대: machines") << u"자동차 3대"_s << u"자동차 세대"_s;
        // 20대 means an age bracket and takes Sino-Korean, unlike 3대.
        QTest::newRow("대: after tens, ages") << u"20대 청년"_s << u"이십대 청년"_s;
        QTest::newRow("년 월 일") << u"2024년 3월 5일"_s << u"이천이십사년 삼월 오일"_s;
        // 6 and 10 before 월 take the irregular forms 유 and 시.
        QTest::newRow("유월, 시월") << u"6월 10월"_s << u"유월 시월"_s;
        QTest::newRow("개월 keeps 육") << u"6개월"_s << u"육개월"_s;
        // A counter that is only the start of a longer word (시즌, 개국, 달러, or 시민 after a space) does
        // not trigger a native reading.
        QTest::newRow("another word after the counter") << u"3시즌 3개국 2달러 3 시민"_s
                                                      << u"삼시즌 삼개국 이달러 삼 시민"_s;
        // The prefix 제 makes an ordinal, so the number stays Sino-Korean even before 시.
        QTest::newRow("제: an ordinal") << u"제3시장"_s << u"제삼시장"_s;
        QTest::newRow("층, 등, 분, 초") << u"3층 1등 4분 5초"_s << u"삼층 일등 사분 오초"_s;

        // Numbers as written.
        QTest::newRow("thousands separators") << u"1,000원"_s << u"천원"_s;
        QTest::newRow("separators in a large sum") << u"12,500원"_s << u"만 이천오백원"_s;
        QTest::newRow("a grouped number counts nothing natively") << u"1,005개"_s << u"천오개"_s;
        // Commas count as separators only before a group of three digits, so 1,2,3 is read as
        // three numbers.
        QTest::newRow("a list is no grouped number") << u"1,2,3"_s << u"일,이,삼"_s;
        QTest::newRow("1 before 만 and 천") << u"1만 원 1천만"_s << u"만 원 천만"_s;
        QTest::newRow("억") << u"1억 2천만 원"_s << u"일억 이천만 원"_s;
        QTest::newRow("decimal") << u"3.5"_s << u"삼 점 오"_s;
        // Places after the point are read one digit at a time: 0.05 becomes 영 점 영오, not 영 점 오.
        QTest::newRow("decimal places one by one") << u"3.14 0.05"_s << u"삼 점 일사 영 점 영오"_s;
        QTest::newRow("a decimal before a counter") << u"2.5시간"_s << u"이 점 오시간"_s;
        QTest::newRow("version") << u"버전 3.0 출시"_s << u"버전 삼 점 영 출시"_s;
        QTest::newRow("address") << u"192.168.0.1"_s << u"백구십이 점 백육십팔 점 영 점 일"_s;
        QTest::newRow("negative") << u"-5"_s << u"마이너스 오"_s;
        // A hyphen counts as a minus sign only when a letter does not come right before it.
        QTest::newRow("a hyphen after a letter is no minus") << u"A-5"_s << u"A-오"_s;
        QTest::newRow("sentence full stop") << u"합계는 3."_s << u"합계는 삼."_s;

        // Signs and units.
        QTest::newRow("percent") << u"100% 환불"_s << u"백 퍼센트 환불"_s;
        // %p must match before %, or it would read as 퍼센트 followed by a stray p.
        QTest::newRow("percentage points") << u"0.25%p"_s << u"영 점 이오 퍼센트포인트"_s;
        QTest::newRow("temperature") << u"25℃ 30°C"_s << u"이십오 도 삼십 도"_s;
        // A minus sign before a temperature reads as 영하 instead of 마이너스.
        QTest::newRow("below zero") << u"-5℃"_s << u"영하 오 도"_s;
        QTest::newRow("speed") << u"100km/h로"_s << u"시속 백 킬로미터로"_s;
        QTest::newRow("weight, length, data") << u"5kg 10km 64GB 80㎍"_s
                                              << u"오 킬로그램 십 킬로미터 육십사 기가바이트 팔십 마이크로그램"_s;
        QTest::newRow("unit after a space") << u"3 m"_s << u"삼 미터"_s;
        // A unit is read only when no further Latin letters follow it, so min and mangoes stay as
        // written.
        QTest::newRow("a Latin word is no unit") << u"5min 3 mangoes"_s << u"5min 삼 mangoes"_s;
        QTest::newRow("won sign") << u"₩15,000"_s << u"만 오천 원"_s;
        QTest::newRow("dollar") << u"$5"_s << u"오 달러"_s;

        // Ranges.
        QTest::newRow("range, native counter") << u"3~5개"_s << u"셋에서 다섯개"_s;
        QTest::newRow("range, Sino-Korean counter") << u"3~5일"_s << u"삼에서 오일"_s;
        QTest::newRow("range, 20 alone is 스물") << u"10~20명"_s << u"열에서 스무명"_s;
        QTest::newRow("range between counted numbers") << u"9시~18시"_s << u"아홉시에서 십팔시"_s;

        // Dates and times.
        QTest::newRow("date with hyphens") << u"2024-03-05까지"_s << u"이천이십사년 삼월 오일까지"_s;
        QTest::newRow("date with dots") << u"2024.3.5 기준"_s << u"이천이십사년 삼월 오일 기준"_s;
        QTest::newRow("date with dots and spaces") << u"2024. 3. 5."_s << u"이천이십사년 삼월 오일"_s;
        QTest::newRow("date in June") << u"2024-06-10"_s << u"이천이십사년 유월 십일"_s;
        // Month 13 fails the date check, so the text falls back to the dotted-number reading.
        QTest::newRow("no month 13") << u"2024.13.5"_s << u"이천이십사 점 십삼 점 오"_s;
        QTest::newRow("time, native hour") << u"3:30에"_s << u"세시 삼십분에"_s;
        QTest::newRow("time, 24 hours") << u"15:04"_s << u"십오시 사분"_s;
        QTest::newRow("time with seconds") << u"15:04:05"_s << u"십오시 사분 오초"_s;
        // A zero minute part is left out, giving 열두시 with no 분.
        QTest::newRow("full hour") << u"12:00"_s << u"열두시"_s;

        // Codes digit by digit.
        QTest::newRow("mobile number") << u"010-1234-5678"_s << u"공일공 일이삼사 오육칠팔"_s;
        QTest::newRow("service number") << u"1588-1234"_s << u"일오팔팔 일이삼사"_s;
        QTest::newRow("leading zero") << u"007"_s << u"공공칠"_s;
        QTest::newRow("leading zero before a counter is a number") << u"05분"_s << u"오분"_s;
        // Two single digits joined by a hyphen are read as numbers, not as a code.
        QTest::newRow("a short hyphenated pair is no code") << u"3-2"_s << u"삼-이"_s;

        // Latin letters.
        QTest::newRow("acronym") << u"KBS 뉴스"_s << u"케이비에스 뉴스"_s;
        QTest::newRow("acronym with a particle") << u"AI가 IT를"_s << u"에이아이가 아이티를"_s;
        // Some acronyms are read as a word and not letter by letter.
        QTest::newRow("acronym said as a word") << u"NASA 발표"_s << u"나사 발표"_s;
        QTest::newRow("one letter in a Korean word") << u"A형 비타민C"_s << u"에이형 비타민씨"_s;
        // A single capital letter on its own stays as written, while one joined to Hangul is read,
        // as in the row above.
        QTest::newRow("a lone letter stays") << u"플랜 B"_s << u"플랜 B"_s;
        QTest::newRow("mixed case and digits stay") << u"iPhone MP3 v2.0 A4용지"_s << u"iPhone MP3 v2.0 A4용지"_s;
        QTest::newRow("a shouted English word stays") << u"속보 BREAKING"_s << u"속보 BREAKING"_s;
        // Capitals beside an English word are left as they are.
        QTest::newRow("English text stays English") << u"Hello KBS"_s << u"Hello KBS"_s;

        QTest::newRow("plain Korean") << u"안녕하세요"_s << u"안녕하세요"_s;
        // A null string goes in and must come out unchanged.
        QTest::newRow("empty") << QString() << QString();
    }

    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(readKoreanText(text), spoken);
    }
};

QTEST_GUILESS_MAIN(TestKoreanText)
#include "tst_koreantext.moc"
