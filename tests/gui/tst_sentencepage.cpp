// The page "문장 읽기" with its list, the dialog "문장 수정" and the popup notice.
#include "dialogs.h"
#include "fakevoice.h"
#include "fixtures.h"
#include "LineEdit.h"
#include "pagesentences.h"
#include "popupnoticewidget.h"
#include "recordingdialogs.h"
#include "sentencefile.h"
#include "sentencelist.h"
#include "textlines.h"
#include "trace.h"
#include "tracereader.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The page over a list, with questions answered as set and the line editor scripted.
struct Page
{
    // Fills the list first, then attaches the page. The page's line-editor callback records each
    // text it is shown and returns editResult as set at that moment.
    explicit Page(bool answer = true, QStringList sentences = {})
        : dialogs(answer)
    {
        list.setSentences(sentences);
        page.attach(list, dialogs, [this](const QString &text) {
            edited.append(text);
            return editResult;
        });
    }
    QStringList messages() const { return dialogs.messages; }
    // Matches by object name only and triggers every match. It does nothing when no action has
    // that name.
    void choose(const QString &action) const
    {
        for (QAction *a : page.pmSentence->actions())
            if (a->objectName() == action)
                a->trigger();
    }

    // Declared in this order so that dialogs and list exist before page is built and are destroyed
    // after it, since page is attached to both.
    RecordingDialogs dialogs;
    SentenceList list;
    PageSentences page;
    QStringList edited;
    // Empty by default, which the page treats as a cancelled edit.
    std::optional<QString> editResult;
};

// Shared starting rows. Tests compare against it to show that nothing changed.
const QStringList four{u"a"_s, u"b"_s, u"c"_s, u"d"_s};

} // namespace

class TestSentencePage : public QObject
{
    Q_OBJECT

private slots:
    void importReplacesTheListWithTheFilesLines()
    {
        // BOM, a blank and a white-space line, leading spaces, CR-only and LF-only line ends.
        const QString fixture = fixturePath(u"sentences-mixed-line-ends.vksf"_s);
        Page p(true, four);
        QStringList asked;
        // The file-chooser callback gets the start folder and the filter, and returns the picked
        // path.
        p.page.setSentenceFiles(u"/app/DATA"_s, [&](const QString &folder, const QString &filter) {
            asked << folder << filter;
            return fixture;
        });
        p.page.sbtnOpenSentenceFile->click();
        QCOMPARE(asked, (QStringList{u"/app/DATA"_s, u"문장 파일 (*.vksf)"_s}));
        QCOMPARE(p.messages(), QStringList{u"지금 이 문장 파일을 불러 올까요?"_s});
        // The expected rows show that the file's blank and white-space-only lines are dropped,
        // while leading spaces on a kept line stay.
        QCOMPARE(p.list.sentences(), (QStringList{u"첫째 문장"_s, u"  들여 쓴 문장"_s,
                                                  u"<item><text>A</text><say>B</say></item>"_s, u"마지막"_s}));
        QCOMPARE(p.list.index(3, 0).data().toString(), u"4"_s);   // numbered without gaps
    }

    void shippedSampleFilesImportAndSpeak()
    {
        // Reads the sample folder under the source tree named by VOKARI_SOURCE_DIR.
        const QDir data(qEnvironmentVariable("VOKARI_SOURCE_DIR") + u"/data/DATA"_s);
        const QStringList files = data.entryList({u"*.vksf"_s}, QDir::Files);
        QVERIFY(files.size() >= 2);
        for (const QString &name : files) {
            const TextLinesRead read = readSentenceFile(data.filePath(name));
            QVERIFY2(read.ok && !read.lines.isEmpty(), qPrintable(name));
            for (const QString &line : read.lines) {
                // Each line is parsed as at 9:30. Both the shown and the spoken text must be
                // non-empty, and the shown text must no longer hold "<time>".
                const SentenceTexts texts = ParseSentenceLine(line, QTime(9, 30));
                QVERIFY2(!texts.display.isEmpty() && !texts.voice.isEmpty(), qPrintable(line));
                QVERIFY(!texts.display.contains(u"<time>"_s));
            }
        }
    }

    void importAnsweredNoOrUnreadable()
    {
        Page no(false, four);
        // The answer is no, so the picked file is never read and the four rows stay.
        no.page.setSentenceFiles(u"/app/DATA"_s, [](const QString &, const QString &) { return u"/x.vksf"_s; });
        no.page.sbtnOpenSentenceFile->click();
        QCOMPARE(no.list.sentences(), four);
        QCOMPARE(no.messages(), QStringList{u"지금 이 문장 파일을 불러 올까요?"_s});
        // The import question uses the information icon, while emptying a list uses a warning.
        QCOMPARE(no.dialogs.icons, QList{Dialogs::Icon::Information});

        // Cancelled in the file dialog: not even the question.
        Page cancelled(true, four);
        cancelled.page.setSentenceFiles(u"/app/DATA"_s, [](const QString &, const QString &) { return QString(); });
        cancelled.page.sbtnOpenSentenceFile->click();
        // An empty path from the chooser counts as a cancel.
        QVERIFY(cancelled.messages().isEmpty());
        QCOMPARE(cancelled.list.sentences(), four);

        // A file that cannot be read: the list was already emptied, and an error box says why.
        Page missing(true, four);
        missing.page.setSentenceFiles(u"/app/DATA"_s, [](const QString &, const QString &) {
            return u"/nonexistent/sentences.vksf"_s;
        });
        missing.page.sbtnOpenSentenceFile->click();
        // The first message is the import question and the second is an error naming the
        // unreadable path.
        QCOMPARE(missing.messages().size(), 2);
        QVERIFY(missing.messages()[1].contains(u"/nonexistent/sentences.vksf"_s));
        QCOMPARE(missing.list.count(), 0);
    }

    void addTrimsAndRefusesEmpty()
    {
        Page p;
        // Tabs and spaces alone trim to nothing, which is refused.
        p.page.edNewSentence->setText(u"  \t "_s);
        p.page.sbtnAddNew->click();
        QCOMPARE(p.messages(), QStringList{u"문장을 입력하세요!"_s});
        QCOMPARE(p.list.count(), 0);

        p.page.edNewSentence->setText(u"  안녕 <time> "_s);
        // Return in the field adds the sentence just as the button does. The text is trimmed at
        // both ends, inner spaces and <time> are kept, and the field is cleared.
        QTest::keyClick(p.page.edNewSentence, Qt::Key_Return);
        QCOMPARE(p.list.sentences(), QStringList{u"안녕 <time>"_s});
        QVERIFY(p.page.edNewSentence->text().isEmpty());
        // Row numbers start at 1.
        QCOMPARE(p.list.index(0, 0).data().toString(), u"1"_s);
    }

    void deleteRenumbersOrAsksForASelection()
    {
        Page p(true, four);
        p.page.sbtnDelete->click();
        QCOMPARE(p.messages(), QStringList{u"삭제할 문장을 선택하세요!"_s});
        QCOMPARE(p.list.count(), 4);

        p.page.selectRow(1);
        // N11 deletes the selected row. The rows after it move up and are renumbered 1 to 3.
        p.choose(u"N11"_s);
        QCOMPARE(p.list.sentences(), (QStringList{u"a"_s, u"c"_s, u"d"_s}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(p.list.index(row, 0).data().toString(), QString::number(row + 1));
    }

    void arrowsSwapWithTheNeighbourAndFollowIt()
    {
        Page p(true, four);
        p.page.selectRow(0);
        // SpeedButton3 swaps the selected row with the row above and SpeedButton4 with the row
        // below, and the selection follows the moved row.
        p.page.SpeedButton3->click();   // first row up: nothing
        QCOMPARE(p.list.sentences(), four);
        p.page.SpeedButton4->click();
        QCOMPARE(p.list.sentences(), (QStringList{u"b"_s, u"a"_s, u"c"_s, u"d"_s}));
        QCOMPARE(p.page.selectedRow(), 1);

        p.page.selectRow(3);
        p.page.SpeedButton4->click();   // last row down: nothing
        QCOMPARE(p.page.selectedRow(), 3);
        // From row 3, up swaps d and c and leaves the selection on row 2.
        p.page.SpeedButton3->click();
        QCOMPARE(p.list.sentences(), (QStringList{u"b"_s, u"a"_s, u"d"_s, u"c"_s}));
        QCOMPARE(p.page.selectedRow(), 2);
    }

    void modifyGoesThroughTheDialog()
    {
        Page p(true, four);
        p.page.sbtnModify->click();   // no selection: no dialog
        QVERIFY(p.edited.isEmpty());

        p.page.selectRow(2);
        p.editResult = std::nullopt;   // "취소"
        // N10 opens the editor with the selected row's text, and a nullopt reply leaves the row as
        // it was.
        p.choose(u"N10"_s);
        QCOMPARE(p.edited, QStringList{u"c"_s});
        QCOMPARE(p.list.sentence(2), u"c"_s);

        p.editResult = QString();   // "수정" with nothing left: accepted
        // Return on the list view opens the same editor. An empty string replaces the row, so only
        // nullopt cancels.
        QTest::keyClick(p.page.ListViewSentence, Qt::Key_Return);
        QCOMPARE(p.edited.size(), 2);
        QCOMPARE(p.list.sentence(2), QString());
    }

    void emptyingAsksFirst()
    {
        Page no(false, four);
        no.choose(u"pmEmptySentenceList"_s);
        QCOMPARE(no.messages(), QStringList{u"<문장 읽기> 목록을 비우시겠습니까?"_s});
        QCOMPARE(no.dialogs.icons, QList{Dialogs::Icon::Warning});   // it deletes: a warning, not a question
        QCOMPARE(no.list.count(), 4);

        Page yes(true, four);
        yes.choose(u"pmEmptySentenceList"_s);
        QCOMPARE(yes.list.count(), 0);
    }

    void shuffleImpliesRepeat()
    {
        Page p;
        // Checking shuffle forces repeat on and locks it. Clearing shuffle here also clears
        // repeat, unlike the MP3 page, which leaves repeat on.
        p.page.ckbShuffleSentence->click();
        QVERIFY(p.page.ckbRepeatSentence->isChecked());
        QVERIFY(!p.page.ckbRepeatSentence->isEnabled());
        p.page.ckbShuffleSentence->click();
        QVERIFY(!p.page.ckbRepeatSentence->isChecked());
        QVERIFY(p.page.ckbRepeatSentence->isEnabled());
    }

    void lineEditKeepsOneLineAndPreHearsAsTyped()
    {
        FakeVoice *voice = nullptr;
        // The dialog gets its voice through this factory, and the pointer shows whether one was
        // made and when.
        TfrmLineEdit dialog([&voice] {
            auto made = std::make_unique<FakeVoice>();
            voice = made.get();
            return made;
        });
        QCOMPARE(dialog.windowTitle(), u"문장 수정"_s);
        dialog.Memo1->setPlainText(u"   "_s);
        dialog.sbtnPreHear->click();
        // A voice is made only when there is text to pre-hear.
        QVERIFY(!voice);   // nothing to hear: no voice made

        dialog.Memo1->setPlainText(u"가<br>나"_s);
        dialog.Memo1->moveCursor(QTextCursor::End);
        // Return adds no line break, so the typed text follows "나" directly.
        QTest::keyClick(dialog.Memo1, Qt::Key_Return);
        QTest::keyClicks(dialog.Memo1, u" <time>"_s);
        // Text set with setPlainText keeps "<br>" literally.
        QCOMPARE(dialog.Memo1->toPlainText(), u"가<br>나 <time>"_s);
        dialog.sbtnPreHear->click();
        QVERIFY(voice);
        // The pre-hear speaks the memo as typed: <br> and <time> are not replaced here, unlike in
        // the schedule dialog.
        QCOMPARE(voice->spoken(), QStringList{u"가<br>나 <time>"_s});

        dialog.Memo1->setPlainText(QString(1100, u'x'));
        // Text past 1024 characters is cut off, so 1100 x's leave 1024.
        QCOMPARE(dialog.Memo1->toPlainText().size(), 1024);
    }

    void lineEditReturnsTheTrimmedTextOnlyWhenAccepted()
    {
        TfrmLineEdit dialog([] { return std::make_unique<FakeVoice>(); });
        // Queued with zero delay so it runs inside the event loop that editLine enters. editLine
        // returns once a button clicked in the lambda closes the dialog.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QCOMPARE(dialog.Memo1->toPlainText(), u"old"_s);
            dialog.Memo1->setPlainText(u"  new  "_s);
            dialog.btnModify->click();
        });
        // Spaces at both ends are trimmed from the accepted text.
        QCOMPARE(dialog.editLine(u"old"_s), std::optional<QString>(u"new"_s));

        // "<br>" shows as a break; breaks pasted in come back as "<br>", so the sentence stays one line.
        QTimer::singleShot(0, &dialog, [&dialog] {
            QCOMPARE(dialog.Memo1->toPlainText(), u"가\n나"_s);
            // A \n, a \r\n and a lone \r each become "<br>", while the trailing \n adds none,
            // which gives 가<br>나<br>다<br>라.
            dialog.Memo1->setPlainText(u"가\n나\r\n다\r라\n"_s);
            dialog.btnModify->click();
        });
        QCOMPARE(dialog.editLine(u"가<br>나"_s), std::optional<QString>(u"가<br>나<br>다<br>라"_s));

        QTimer::singleShot(0, &dialog, [&dialog] { dialog.btnCancel->click(); });
        // Cancel returns no value.
        QCOMPARE(dialog.editLine(u"old"_s), std::nullopt);
    }

    void popupIsTracedPlacedAndClosesByItself()
    {
        TraceReader reader;
        // The trace writes to the reader's file, so each popup can be checked through the events
        // it logs.
        Trace trace(reader.path());
        PopupNoticeWidget popup(trace);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

        // Bottom right until a position is set; other values keep the place.
        QCOMPARE(popup.targetPosition(), area.bottomRight() - QPoint(179, 179));
        popup.setPosition(1);
        QCOMPARE(popup.targetPosition(), area.topLeft());
        popup.setPosition(0);
        QCOMPARE(popup.targetPosition(), area.topLeft());

        // An empty title is accepted and logged as an empty string.
        popup.showPopup(QString(), u"A\nB"_s);
        QVERIFY(popup.isVisible());
        QCOMPARE(popup.size(), QSize(180, 180));
        // Showing the popup logged exactly one "popup" event, holding its title and its text.
        const QList<QJsonObject> events = reader.events(u"popup"_s);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].value(u"title"_s).toString(), QString());
        QCOMPARE(events[0].value(u"text"_s).toString(), u"A\nB"_s);
        // The popup reaches its target over time, so the position is polled.
        QTRY_COMPARE(popup.pos(), area.topLeft());
        // It hides itself after closeAfterMs, and the extra two seconds give the timer room.
        QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), PopupNoticeWidget::closeAfterMs + 2000);

        popup.showPopup(QString(), u"C"_s);
        // A left click hides it at once, without waiting for the timer.
        QTest::mouseClick(&popup, Qt::LeftButton);
        QVERIFY(!popup.isVisible());
    }
};

QTEST_MAIN(TestSentencePage)
#include "tst_sentencepage.moc"
