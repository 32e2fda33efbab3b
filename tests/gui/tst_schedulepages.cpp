// The pages "일정" and "MP3 멘트" with their lists, and the dialogs for one entry and one corner.
#include "ProgramItem.h"
#include "ScheduleItem.h"
#include "dialogs.h"
#include "fakeclock.h"
#include "fakemp3player.h"
#include "fakevoice.h"
#include "mp3mentlist.h"
#include "pagemp3ment.h"
#include "pageschedule.h"
#include "schedulelist.h"
#include "recordingdialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Looks up an action by its object name or by its visible caption, so callers can name either one,
// and triggers the first match. A name that matches nothing fails the test and puts the name in
// the message.
void trigger(QMenu *menu, const QString &nameOrCaption)
{
    for (QAction *a : menu->actions())
        if (a->objectName() == nameOrCaption || a->text() == nameOrCaption)
            return a->trigger();
    QFAIL(qPrintable(u"no menu item "_s + nameOrCaption));
}

// Wraps a RecordingDialogs that gives every question the same reply and keeps each message text
// and icon it was shown, so tests can check both what was asked and how it was asked.
struct Answers
{
    explicit Answers(bool answer = true)
        : dialogs(answer)
    {
    }
    // Returns the recorded message texts in the order they were shown.
    QStringList messages() const { return dialogs.messages; }

    RecordingDialogs dialogs;
};

// Stores hour and minute as plain decimal strings, so entry(w, 9, 0, t) holds "9" and "0" with no
// zero padding. The check field stays empty unless one is given.
ScheduleEntry entry(const QString &weekday, int hour, int minute, const QString &text, const QString &check = {})
{
    return {weekday, QString::number(hour), QString::number(minute), text, check};
}

// Collects only the text field of each entry, in list order, so a row move can be checked as one
// list.
QStringList texts(const ScheduleList &list)
{
    QStringList texts;
    for (const ScheduleEntry &e : list.entries())
        texts.append(e.text);
    return texts;
}

// The dialog's own voice, kept where the test can read it.
struct VoiceBox
{
    FakeVoice *voice = nullptr;
    // Hands the dialog a new FakeVoice and keeps a raw pointer to it. The pointer is usable only
    // while whoever took the unique_ptr still holds it, and each later call replaces it.
    std::unique_ptr<Voice> make()
    {
        auto made = std::make_unique<FakeVoice>();
        voice = made.get();
        return made;
    }
};

} // namespace

class TestSchedulePages : public QObject
{
    Q_OBJECT

private slots:
    void scheduleListEditing()
    {
        Answers a;
        ScheduleList list;
        // Three rows to start with. The first carries the check "OK" so that Modify can later show
        // a check being kept.
        list.setEntries({entry(u"매일"_s, 7, 30, u"a"_s, u"OK"_s), entry(u"수요일마다"_s, 18, 5, u"b"_s),
                         entry(u"토요일마다"_s, 9, 0, u"c"_s)});
        PageSchedule page;
        QList<ScheduleDialogExchange> asked;
        std::optional<ScheduleDialogExchange> answer;
        // The editor callback records each exchange it is given and returns whatever answer holds
        // at that moment. Because answer is captured by reference, setting it before a click sets
        // the dialog's reply.
        page.attach(list, a.dialogs, [&](const ScheduleDialogExchange &x) {
            asked.append(x);
            return answer;
        });

        // Add: a new entry is never confirmed, whatever the dialog says.
        answer = ScheduleDialogExchange{ScheduleDialogExchange::Add, 2, 21, 0, u"d<br>e"_s, u"OK"_s};
        page.sbtnAddSchedule->click();
        QCOMPARE(asked.last().mode, ScheduleDialogExchange::Add);
        // The dialog answered with weekday code 2 and "OK", yet the appended row holds "일요일마다" and
        // an empty check. It lands at index 3, after the three starting rows.
        QCOMPARE(list.entry(3), entry(u"일요일마다"_s, 21, 0, u"d<br>e"_s));
        // The Number column is one-based: row 3 shows "4".
        QCOMPARE(list.index(3, ScheduleList::Number).data().toString(), u"4"_s);

        // Modify without a selection does nothing; with one, the row goes in and comes back.
        asked.clear();
        page.sbtnModifySchedule->click();
        QVERIFY(asked.isEmpty());
        page.selectRow(1);
        answer = ScheduleDialogExchange{ScheduleDialogExchange::Modify, 6, 8, 15, u"b2"_s, u"OK"_s};
        // The context-menu action N5 takes the same modify path as the button. The selected row's
        // values go out as an exchange.
        trigger(page.pmSchedule, u"N5"_s);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].mode, ScheduleDialogExchange::Modify);
        // The selected row's "수요일마다" reaches the dialog as code 5, and the answer's code 6 comes
        // back as "목요일마다", so weekday names and codes convert in both directions.
        QCOMPARE(asked[0].weekdayCode, 5);
        QCOMPARE(asked[0].hour, 18);
        QCOMPARE(asked[0].minute, 5);
        QCOMPARE(asked[0].text, u"b"_s);
        // The stored check "OK" stays here because the answer carries it, unlike an Add.
        QCOMPARE(list.entry(1), entry(u"목요일마다"_s, 8, 15, u"b2"_s, u"OK"_s));

        // Up and down move the row and its selection; nothing at the ends.
        page.SpeedButton5->click();
        QCOMPARE(texts(list), (QStringList{u"b2"_s, u"a"_s, u"c"_s, u"d<br>e"_s}));
        QCOMPARE(page.selectedRow(), 0);
        // Row 0 has no row above it, so the order stays.
        page.SpeedButton5->click();
        QCOMPARE(texts(list).first(), u"b2"_s);
        page.selectRow(3);
        // SpeedButton6 moves the row down, and the last row has nothing below it.
        page.SpeedButton6->click();
        QCOMPARE(texts(list).last(), u"d<br>e"_s);

        // Delete asks for a selection, then renumbers.
        page.ListViewSchedule->clearSelection();
        // With no selection, delete only shows the prompt, and the list keeps its four rows.
        page.sbtnDeleteSchedule->click();
        QCOMPARE(a.messages(), QStringList{u"삭제할 일정을 선택하세요!"_s});
        page.selectRow(0);
        // N6 deletes the selected first row. The remaining three move up and are numbered 1 to 3.
        trigger(page.pmSchedule, u"N6"_s);
        QCOMPARE(texts(list), (QStringList{u"a"_s, u"c"_s, u"d<br>e"_s}));
        QCOMPARE(list.index(2, ScheduleList::Number).data().toString(), u"3"_s);

        Answers no(false);
        PageSchedule kept;
        // A second page is attached to the same list, with dialogs that answer no. Its editor
        // callback never supplies an exchange.
        kept.attach(list, no.dialogs, [](const ScheduleDialogExchange &) { return std::nullopt; });
        trigger(kept.pmSchedule, u"pmEmptyScheduleList"_s);
        QCOMPARE(no.messages(), QStringList{u"<일정 확인> 목록을 비우시겠습니까?"_s});
        QCOMPARE(no.dialogs.icons, QList{Dialogs::Icon::Warning});   // it deletes: a warning, not a question
        // Answering no leaves all three rows.
        QCOMPARE(list.count(), 3);
        // The first page's dialogs answer yes. Since both pages share one list, emptying it there
        // also clears what the second page shows.
        trigger(page.pmSchedule, u"pmEmptyScheduleList"_s);
        QCOMPARE(list.count(), 0);
    }

    void scheduleDialogProposesTheTime()
    {
        Answers a;
        // At 14:52:30 the proposed minute rounds up to the next multiple of five, so 52 becomes
        // 55.
        FakeClock clock(QDateTime(QDate(2024, 3, 6), QTime(14, 52, 30)));
        VoiceBox box;
        TfrmSchedule dialog(clock, a.dialogs, [&] { return box.make(); });
        // A default-built exchange is taken as an Add, as the title, button and check box asserted
        // below show.
        dialog.prepare(ScheduleDialogExchange{});
        QVERIFY(dialog.windowTitle().startsWith(u"일정 추가 <오늘> "_s));
        QVERIFY(dialog.windowTitle().contains(u" <현재시간> "_s));
        QCOMPARE(dialog.btnAddModify->text(), u"추가"_s);
        QVERIFY(!dialog.ckbCheck->isEnabled() && !dialog.ckbCheck->isChecked());
        QCOMPARE(dialog.ListBoxDoW->currentItem()->text(), u"매일"_s);
        QCOMPARE(dialog.UpDownHour->value(), 14);
        QCOMPARE(dialog.UpDownMin->value(), 55);

        // The boxes take no typing; their arrows step.
        QTest::keyClicks(dialog.UpDownMin, u"7"_s);
        QCOMPARE(dialog.UpDownMin->value(), 55);
        // Arrow keys step the hour by one and the minute by five, so 55 down becomes 50.
        QTest::keyClick(dialog.UpDownHour, Qt::Key_Up);
        QCOMPARE(dialog.UpDownHour->value(), 15);
        QTest::keyClick(dialog.UpDownMin, Qt::Key_Down);
        QCOMPARE(dialog.UpDownMin->value(), 50);

        trigger(dialog.pmSelectTime, u"3분 뒤에"_s);   // 58: the full next hour
        QCOMPARE(dialog.UpDownHour->value(), 15);
        QCOMPARE(dialog.UpDownMin->value(), 0);
        // From 14:52:30, two hours on is 16:52:30, which rounds up to 16:55.
        trigger(dialog.pmSelectTime, u"2시간 뒤에"_s);
        QCOMPARE(dialog.UpDownHour->value(), 16);
        QCOMPARE(dialog.UpDownMin->value(), 55);
        // Setting the fake clock to 23:57 shows the carry: 57 rounds up to 60, and the hour rolls
        // from 23 over to 0.
        clock.set(QTime(23, 57));
        trigger(dialog.pmSelectTime, u"현재 시간으로"_s);
        QCOMPARE(dialog.UpDownHour->value(), 0);
        QCOMPARE(dialog.UpDownMin->value(), 0);

        dialog.Memo1->setPlainText(u"  지금은 <time> "_s);
        // Pre-hearing trims the memo and replaces <time> with the clock's time in words, so 23:57
        // becomes "오후 11시 57분". The voice is purged before it speaks, and the log holds both steps
        // in that order.
        dialog.sbtnPreHear->click();
        QCOMPARE(box.voice->log(), (QStringList{u"purge"_s, u"speak 지금은 오후 11시 57분"_s}));
    }

    void scheduleDialogReturnsTheEntry()
    {
        Answers a;
        FakeClock clock;
        VoiceBox box;
        TfrmSchedule dialog(clock, a.dialogs, [&] { return box.make(); });
        const ScheduleDialogExchange in{ScheduleDialogExchange::Modify, 5, 18, 5, u"회의<br>3층"_s, u"OK"_s};
        // Queued with zero delay so the lambda runs inside the event loop that edit enters. edit
        // returns only after a button clicked in the lambda closes the dialog.
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.windowTitle().left(5), u"일정 수정"_s);
            QVERIFY(dialog.ckbCheck->isEnabled() && dialog.ckbCheck->isChecked());
            // The stored "<br>" is shown as a line break in the memo.
            QCOMPARE(dialog.Memo1->toPlainText(), u"회의\n3층"_s);
            QTest::keyClick(dialog.Memo1, Qt::Key_Return);   // no new line
            QCOMPARE(dialog.Memo1->toPlainText(), u"회의\n3층"_s);
            dialog.Memo1->setPlainText(u" \n "_s);
            // A memo holding only white space is refused with a message box instead of closing the
            // dialog.
            dialog.btnAddModify->click();   // refused: the dialog stays
            QVERIFY(dialog.isVisible());
            dialog.Memo1->setPlainText(u"회의\n4층"_s);
            dialog.ckbCheck->setChecked(false);
            // Row 0 of the weekday list is "매일", which comes back as code 1 below.
            dialog.ListBoxDoW->setCurrentRow(0);
            dialog.btnAddModify->click();
        });
        const std::optional<ScheduleDialogExchange> out = dialog.edit(in);
        // Only the refused click produced a message. The second click closed the dialog without
        // one.
        QCOMPARE(a.messages(), QStringList{u"일정을 입력하세요!"_s});
        QVERIFY(out);
        QCOMPARE(out->weekdayCode, 1);
        QCOMPARE(out->hour, 18);
        QCOMPARE(out->minute, 5);
        // Line breaks in the memo go back out as "<br>".
        QCOMPARE(out->text, u"회의<br>4층"_s);
        // Clearing the box returns an empty check, even though the entry came in with "OK".
        QVERIFY(out->check.isEmpty());
        // The dialog's Timer1 is no longer running once edit has returned.
        QVERIFY(!dialog.Timer1.isActive());

        QTimer::singleShot(0, &dialog, [&] { dialog.btnCancel->click(); });
        // Cancel makes edit return no value.
        QVERIFY(!dialog.edit(in));
    }

    void scheduleDialogKeepsAMinuteSetByVoice()
    {
        Answers a;
        FakeClock clock(QDateTime(QDate(2024, 3, 6), QTime(14, 52, 30)));
        VoiceBox box;
        TfrmSchedule dialog(clock, a.dialogs, [&] { return box.make(); });
        // 56 and 59 lie above 55, the highest minute the arrows reach, yet Modify shows and
        // returns them unchanged.
        for (const int minute : {56, 59}) {
            const ScheduleDialogExchange in{ScheduleDialogExchange::Modify, 1, 9, minute, u"알람"_s, QString()};
            // Runs within this iteration's edit call, so minute still holds the current value when
            // the lambda reads it.
            QTimer::singleShot(0, &dialog, [&] {
                QCOMPARE(dialog.UpDownMin->value(), minute);
                dialog.btnAddModify->click();
            });
            const std::optional<ScheduleDialogExchange> out = dialog.edit(in);
            QVERIFY(out);
            QCOMPARE(out->minute, minute);
        }
        // A new entry steps up to 55 again.
        dialog.prepare(ScheduleDialogExchange{});
        QCOMPARE(dialog.UpDownMin->value(), 55);
        QTest::keyClick(dialog.UpDownMin, Qt::Key_Up);
        QCOMPARE(dialog.UpDownMin->value(), 55);
    }

    void cornerListEditing()
    {
        Answers a;
        Mp3MentList list;
        // Two corners, each given as a path and text pair.
        list.setCorners({{u"/a.mp3"_s, u"A"_s}, {u"/b.mp3"_s, u"B"_s}});
        PageMP3Ment page;
        QList<std::optional<TfrmMP3MentAddModify::Corner>> asked;
        std::optional<TfrmMP3MentAddModify::Corner> answer{{u"/c.mp3"_s, u"C"_s}};
        // The editor callback receives nullopt for a new corner and the selected corner for a
        // modify, then returns the current answer.
        page.attach(list, a.dialogs, [&](const std::optional<TfrmMP3MentAddModify::Corner> &corner) {
            asked.append(corner);
            return answer;
        });
        // For a new corner the editor gets no corner, and the returned corner is appended after
        // the existing two.
        page.sbtnNewCorner->click();
        QVERIFY(!asked.last());
        QCOMPARE(list.corners().last(), (Mp3Corner{u"/c.mp3"_s, u"C"_s}));

        page.selectRow(1);
        answer = TfrmMP3MentAddModify::Corner{u"/b2.mp3"_s, u"B2"_s};
        // Return in the list opens the editor on the selected row and passes its old path. The
        // answer then replaces that row in place.
        QTest::keyClick(page.ListViewMP3Ment, Qt::Key_Return);
        QCOMPARE(asked.last()->path, u"/b.mp3"_s);
        QCOMPARE(list.corner(1), (Mp3Corner{u"/b2.mp3"_s, u"B2"_s}));

        // SpeedButton1 moves the selected row up and the selection follows. SpeedButton2 moves it
        // down, so two clicks take it from row 0 to row 2 of three.
        page.SpeedButton1->click();
        QCOMPARE(list.corner(0).text, u"B2"_s);
        QCOMPARE(page.selectedRow(), 0);
        page.SpeedButton2->click();
        page.SpeedButton2->click();
        QCOMPARE(list.corner(2).text, u"B2"_s);

        page.ListViewMP3Ment->clearSelection();
        // N4 with no selection gives only the prompt.
        trigger(page.pmMP3Ment, u"N4"_s);
        QCOMPARE(a.messages(), QStringList{u"삭제할 코너를 선택하세요!"_s});
        // These dialogs answer yes, so emptying shows the warning and then clears all three
        // corners.
        trigger(page.pmMP3Ment, u"pmEmptyMP3List"_s);
        QCOMPARE(a.messages().last(), u"<MP3 멘트> 목록을 비우시겠습니까?"_s);
        QCOMPARE(a.dialogs.icons.last(), Dialogs::Icon::Warning);
        QCOMPARE(list.count(), 0);

        // Random order always repeats; leaving it keeps the repeat.
        page.ckbShuffleMP3->click();
        QVERIFY(page.ckbRepeatMP3->isChecked() && !page.ckbRepeatMP3->isEnabled());
        page.ckbShuffleMP3->click();
        QVERIFY(page.ckbRepeatMP3->isChecked() && page.ckbRepeatMP3->isEnabled());
    }

    void cornerDialog()
    {
        Answers a;
        // The clock is set to 9:05 so that <time> in the pre-hear becomes "오전 9시 5분".
        FakeClock clock(QDateTime(QDate(2024, 3, 6), QTime(9, 5)));
        FakeMp3Player preview;
        // Registers tags for one file in the fake player. The dialog reads them to fill artist,
        // title and album.
        preview.addFile(u"/music/봄.mp3"_s, {u"봄날"_s, u"가수"_s, u"앨범"_s});
        VoiceBox box;
        QString chosen;
        // The last callback acts as the file picker and returns whatever chosen holds, with an
        // empty string meaning cancelled.
        TfrmMP3MentAddModify dialog(clock, a.dialogs, preview, [&] { return box.make(); },
                                    [&](const QString &, const QString &) { return chosen; });

        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.windowTitle(), u"MP3 멘트 수정"_s);
            QCOMPARE(dialog.btnAddModify->text(), u"수정"_s);
            // For an existing path, the tag fields are filled from the player's title, artist and
            // album.
            QCOMPARE((QStringList{dialog.edArtist->text(), dialog.edTitle->text(), dialog.edAlbum->text()}),
                     (QStringList{u"가수"_s, u"봄날"_s, u"앨범"_s}));
            QVERIFY(dialog.sbtnListenMP3->isEnabled() && dialog.sbtnStopMP3->isEnabled());
            // The "<br>" in the stored text shows as a line break.
            QCOMPARE(dialog.Memo1->toPlainText(), u"첫 줄\n둘째 줄"_s);
            dialog.sbtnListenMP3->click();
            QCOMPARE(preview.status(), Mp3Player::Status::Playing);
            dialog.sbtnStopMP3->click();
            QCOMPARE(preview.status(), Mp3Player::Status::Idle);

            // A tag goes to the start of the caret's line.
            QTextCursor cursor = dialog.Memo1->textCursor();
            cursor.movePosition(QTextCursor::End);
            dialog.Memo1->setTextCursor(cursor);
            // The caret sits at the end of "둘째 줄", yet the tag goes in at that line's start rather
            // than at the caret.
            trigger(dialog.popupTags, u"<time>"_s);
            QCOMPARE(dialog.Memo1->toPlainText(), u"첫 줄\n<time>둘째 줄"_s);
            dialog.sbtnPreHear->click();
            // The spoken text keeps the line break and has <time> replaced by the clock's 9:05 in
            // words.
            QCOMPARE(box.voice->spoken(), QStringList{u"첫 줄\n오전 9시 5분둘째 줄"_s});

            dialog.Memo1->setPlainText(u"a^b"_s);
            // A "^" in the memo is refused with a message box, and the dialog stays open.
            dialog.btnAddModify->click();
            QVERIFY(dialog.isVisible());
            dialog.Memo1->setPlainText(u"새 멘트\n<today>"_s);
            dialog.edMP3File->setText(u"  /music/봄.mp3 "_s);
            // The preview is playing at the moment the corner is accepted.
            dialog.sbtnListenMP3->click();
            dialog.btnAddModify->click();   // stops the preview too
        });
        const auto out = dialog.edit(TfrmMP3MentAddModify::Corner{u"/music/봄.mp3"_s, u"첫 줄<br>둘째 줄"_s});
        QCOMPARE(a.messages(), QStringList{u"^ 은 입력할 수 없는 문자입니다!"_s});
        QVERIFY(out);
        // The path comes back trimmed of spaces. The memo's line break is stored as "<br>", and
        // <today> is left as typed.
        QCOMPARE(out->path, u"/music/봄.mp3"_s);
        QCOMPARE(out->text, u"새 멘트<br><today>"_s);
        QCOMPARE(preview.status(), Mp3Player::Status::Idle);

        // A new corner starts empty; a cancelled file choice empties the path and the tags.
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.windowTitle(), u"MP3 멘트 추가"_s);
            QVERIFY(dialog.edMP3File->text().isEmpty() && dialog.Memo1->toPlainText().isEmpty());
            QVERIFY(!dialog.sbtnListenMP3->isEnabled());
            // Choosing a file fills its tags and enables the preview. The preview is then started
            // so that the later empty choice can be seen to stop it.
            chosen = u"/music/봄.mp3"_s;
            dialog.sbtnSelectBGM->click();
            QCOMPARE(dialog.edTitle->text(), u"봄날"_s);
            QVERIFY(dialog.sbtnListenMP3->isEnabled());
            dialog.sbtnListenMP3->click();
            chosen.clear();
            // An empty choice acts as a cancel and clears the path, the tags and both preview
            // buttons.
            dialog.sbtnSelectBGM->click();
            QVERIFY(dialog.edMP3File->text().isEmpty() && dialog.edTitle->text().isEmpty());
            QVERIFY(!dialog.sbtnListenMP3->isEnabled() && !dialog.sbtnStopMP3->isEnabled());
            // Escape closes the dialog, so edit returns no value and the preview is left idle.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QVERIFY(!dialog.edit(std::nullopt));
        QCOMPARE(preview.status(), Mp3Player::Status::Idle);
    }
};

QTEST_MAIN(TestSchedulePages)
#include "tst_schedulepages.moc"
