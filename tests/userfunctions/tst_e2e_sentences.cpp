// The real vokari program reading sentences: a text.lst in its folder and a record with sentence
// reading restored at start. The clock runs twenty times faster under libfaketime, so the
// one-minute interval passes in three seconds.
#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestE2eSentences : public QObject
{
    Q_OBJECT

private slots:
    // The settings choose user function 2, one sentence a minute, with popups at position 9.
    // text.lst has three entries: a line with <time>, an <item> whose shown <text> differs from
    // its spoken <say>, and a plain line.
    void restoredSentenceReadingRunsThroughTheList()
    {
        VokariProcess vokari;
        TSettings s;
        applySettingsDefaults(s, vokari.appDir());
        s.timeAnnouncement = false;
        s.sponsorSignal = false;
        s.startWithFunctions = true;
        s.userFunction = 2;
        s.sentenceEveryMinutes = 1;
        s.popupSentence = true;
        s.popupPosition = 9;
        QVERIFY(vokari.writeAppFile(u"vokari.ini"_s, encodeSettings(s)));
        QVERIFY(vokari.writeAppFile(u"text.lst"_s,
                                    QByteArray("\xEF\xBB\xBF")
                                        + u"첫째 <time>\r\n<item><text>보이는 글</text><say>들리는 말</say></item>\r\n셋째\r\n"_s.toUtf8()));
        if (!vokari.setFakeTime(u"@2024-03-05 15:04:05 x20"_s))
            QSKIP("libfaketime is not installed (scripts/install-deps.sh installs faketime)");
        QVERIFY2(vokari.start(), qPrintable(vokari.diagnostics()));

        // Right after start, only the announcement balloon is expected; no sentence has been shown
        // yet.
        QVERIFY(vokari.trace().texts(u"balloon"_s).contains(u"[사용자 기능] 1분마다 문장을 읽어드립니다."_s));
        QVERIFY(vokari.trace().events(u"popup"_s).isEmpty());

        const QString finished = u"[문장 읽기] 기능이 끝났습니다."_s;
        // At twenty times speed, twenty real seconds cover several fake minutes, enough for all
        // three sentences and the end balloon.
        QTRY_VERIFY_WITH_TIMEOUT(vokari.trace().texts(u"balloon"_s).contains(finished), 20000);
        const QList<QJsonObject> popups = vokari.trace().events(u"popup"_s);
        QCOMPARE(popups.size(), 3);
        // <time> is replaced by the current fake time, and the minute depends on timing, so only
        // the prefix up to the hour is checked.
        QVERIFY2(popups[0].value(u"text"_s).toString().startsWith(u"첫째 오후 3시 "_s),
                 qPrintable(popups[0].value(u"text"_s).toString()));
        QCOMPARE(popups[0].value(u"title"_s).toString(), QString());
        QCOMPARE(popups[1].value(u"text"_s).toString(), u"보이는 글"_s);
        QCOMPARE(popups[2].value(u"text"_s).toString(), u"셋째"_s);

        const QStringList spoken = vokari.trace().spoken();
        QCOMPARE(spoken.size(), 3);
        // The first spoken text is the same as its popup. The second shows <text> but speaks
        // <say>.
        QCOMPARE(spoken[0], popups[0].value(u"text"_s).toString());
        QCOMPARE(spoken.mid(1), (QStringList{u"들리는 말"_s, u"셋째"_s}));

        // Once through: nothing more comes.
        QTest::qWait(4000);
        // Four real seconds are more than the three that one fake minute takes, so if the list had
        // started again, a fourth popup would have appeared.
        QCOMPARE(vokari.trace().events(u"popup"_s).size(), 3);
        QVERIFY(vokari.stop());
    }
};

QTEST_GUILESS_MAIN(TestE2eSentences)
#include "tst_e2e_sentences.moc"
