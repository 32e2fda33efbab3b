/*
 * Builds the tray menu with buildTrayMenu into a TrayMenuModel and checks it through the model's
 * per-parent child lists: captions and their order, separators, and flags such as default,
 * visible, enabled and checkable. It also checks that menu events reach the trace only when a call
 * really changes an entry. Building the menu is not traced.
 */
#include "trace.h"
#include "traymenu.h"
#include "traymenumodel.h"
#include "tracereader.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTrayMenu : public QObject
{
    Q_OBJECT

    static QStringList captions(const TrayMenuModel &m, const QString &parent)
    {
        // A separator is written as "—" so that it can be compared in place; an entry with an
        // empty caption stays an empty string, as one top-level item does.
        QStringList result;
        for (const auto &e : m.children(parent))
            result.append(e.separator ? u"—"_s : e.caption);
        return result;
    }

private slots:
    void topLevelOrder()
    {
        Trace trace;
        TrayMenuModel m(trace);
        buildTrayMenu(m);
        // An empty parent id asks for the top-level entries.
        QCOMPARE(captions(m, {}),
                 (QStringList{u"시간 알림"_s, u"시보 알림"_s, u"—"_s, u"사용자 기능"_s, u"멈춤 / 다시 시작"_s,
                              u"<다음 순서 지금 작동하기>"_s, u"—"_s, u"클립보드 TTS mode"_s, u"어플리케이션 수신 mode"_s,
                              u"네트워크 수신 mode"_s, u"네트워크 전달 mode"_s, u"—"_s, u"기타 기능"_s,
                              u"음성 명령 Samples"_s, QString(), u"—"_s, u"환경설정"_s, u"빠른 설정"_s, u"—"_s,
                              u"Vokari에 대하여"_s, u"Vokari 홈페이지"_s, u"Brevia 프로젝트에 대하여"_s, u"—"_s,
                              u"Vokari 종료"_s}));
        QVERIFY(m.entry(u"pmConfig"_s).isDefault);
        QVERIFY(!m.entry(u"pmStopSaying"_s).visible);
        QCOMPARE(captions(m, u"pmSelectUserFunction"_s),
                 (QStringList{u"문장 읽기"_s, u"일정"_s, u"MP3 멘트"_s, u"RSS 읽기"_s, u"—"_s, u"사용자 기능 끄기"_s}));
        QCOMPARE(captions(m, TrayIds::OtherFunctions),
                 (QStringList{u"Vokari의 모든 기능 끄기"_s, u"—"_s, u"RSS를 브라우저로 모아 보기"_s, u"RSS 제목 다시 읽기"_s,
                              u"—"_s, u"네트워크로 메세지 보내기"_s, u"—"_s, u"컴퓨터 종료 예약하기"_s, u"컴퓨터 지금 종료"_s,
                              u"—"_s, u"제어판 음성 애플릿 열기"_s, u"—"_s, u"이벤트 목록 보기"_s}));
        QCOMPARE(captions(m, TrayIds::TossOptions),
                 (QStringList{u"메세지를 받으면 읽지 않고 전달만 하기"_s, u"메세지를 받으면 읽고 전달하기"_s}));
        // The entry N21 exists but cannot be checked.
        QVERIFY(!m.entry(u"N21"_s).checkable);
    }

    void samplesAreQuotedWithSeparatorsAndGreyedSearches()
    {
        Trace trace;
        TrayMenuModel m(trace);
        buildTrayMenu(m);
        const QStringList c = captions(m, TrayIds::VoiceCommandSamples);
        // The 26 rows include three separators, at positions 9, 12 and 20. The samples themselves
        // are shown in double quotes.
        QCOMPARE(c.size(), 26);
        QCOMPARE(c.first(), u"\"오늘은 며칠이지?\""_s);
        QCOMPARE(c.at(9), u"—"_s);
        QCOMPARE(c.at(12), u"—"_s);
        QCOMPARE(c.at(20), u"—"_s);
        QCOMPARE(c.last(), u"\"위키 OO 검색\""_s);
        // pmSampleGoogle is greyed out while pmSampleTwitter stays enabled.
        QVERIFY(!m.entry(u"pmSampleGoogle"_s).enabled);
        QVERIFY(m.entry(u"pmSampleTwitter"_s).enabled);
    }

    void changesAreTracedOnlyWhenTheyChangeSomething()
    {
        TraceReader reader;
        // The trace writes to the reader's file, so each event it writes can be read back.
        Trace trace(reader.path());
        TrayMenuModel m(trace);
        buildTrayMenu(m);
        QVERIFY(reader.events(u"menu"_s).isEmpty());   // building is not a change
        m.setChecked(u"pmTimeOnOff"_s, true);
        // The second call repeats the same state, so it must add no event; the count below stays
        // 1.
        m.setChecked(u"pmTimeOnOff"_s, true);
        const auto events = reader.events(u"menu"_s);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].value(u"entry"_s).toString(), u"pmTimeOnOff"_s);
        QCOMPARE(events[0].value(u"caption"_s).toString(), u"시간 알림"_s);
        QCOMPARE(events[0].value(u"checked"_s).toBool(), true);
        // One event carries the entry id, its caption and both its checked and visible state.
        QCOMPARE(events[0].value(u"visible"_s).toBool(), true);
    }
};

QTEST_GUILESS_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
