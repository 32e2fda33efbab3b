// The viewer's window: the log newest first, the search as one types (a Korean syllable counts while
// it is still being composed), the count, copying rows, new entries on top, and a missing log.
#include "cp949.h"
#include "eventlistmodel.h"
#include "eventswindow.h"
#include "tempappdir.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Builds one log record with fixed date and timestamp tags around the given time and said text,
// ends it with CR LF and converts it with toCp949 before any test writes it.
QByteArray entry(const QString &time, const QString &say)
{
    return toCp949(QString(u"<date>24. 3. 5.</date><time>"_s + time + u"</time><say>"_s + say
                   + u"</say><timestamp>20240305090703</timestamp>\r\n"_s));
}

void append(const QString &path, const QByteArray &bytes)
{
    // The file is opened in append mode, so each call adds after what earlier calls wrote; the
    // arrival tests grow the log this way while a window is already watching it.
    QFile file(path);
    // QVERIFY and QCOMPARE in a void helper return only from the helper on failure; the calling
    // test still records the failure.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

template<typename T>
T *child(const QWidget &window, const QString &name)
{
    // Q_ASSERT_X stops a debug build with the missing name, so a renamed widget is reported by
    // name instead of as a crash on a null pointer.
    T *widget = window.findChild<T *>(name);
    Q_ASSERT_X(widget, "child", qPrintable(name));
    return widget;
}

// The said texts in the order the list shows them.
QStringList shown(const EventsWindow &window)
{
    // Reads through the tree view's own model, not window.model(), so the result follows the
    // filtered order the list shows on screen.
    const QAbstractItemModel *model = child<QTreeView>(window, u"ListViewEvents"_s)->model();
    QStringList result;
    for (int row = 0; row < model->rowCount(); ++row)
        result.append(model->index(row, EventListModel::SayColumn).data().toString());
    return result;
}

// Korean is typed through an input method, which hands the line edit finished syllables.
void commit(QLineEdit *edit, const QString &text)
{
    // An event that carries only a commit string delivers a finished syllable in one piece, which
    // keyClicks cannot do for Hangul.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

QString count(const EventsWindow &window)
{
    // The label reads "표시 N / 전체 M": N rows pass the search, M rows are in the log.
    return child<QLabel>(window, u"lbCount"_s)->text();
}

} // namespace

class TestEventsWindow : public QObject
{
    Q_OBJECT

private slots:
    void searchFiltersAsOneTypes()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        // Three tagged records and one line without tags; the list shows the newest on top, keeps
        // the untagged line with its raw text in the said column, and turns <br> into a line
        // break.
        append(log, entry(u"오전 9시 1분 0초"_s, u"안녕하세요<br>보카리입니다"_s)
                        + entry(u"오전 9시 2분 0초"_s, u"Hello Vokari"_s)
                        + entry(u"오후 3시 0분 0초"_s, u"\"지금 몇 시야?\" 받음"_s)
                        + "a damaged line\r\n");
        EventsWindow window(log);
        window.show();
        // QTRY_COMPARE polls until the four rows arrive, since loading is not assumed to be
        // finished when show() returns.
        QTRY_COMPARE(window.model().rowCount(), 4);
        QCOMPARE(shown(window), (QStringList{u"a damaged line"_s, u"\"지금 몇 시야?\" 받음"_s, u"Hello Vokari"_s,
                                             u"안녕하세요\n보카리입니다"_s}));
        QCOMPARE(count(window), u"표시 4 / 전체 4"_s);

        auto *search = child<QLineEdit>(window, u"edSearch"_s);
        // Typed letter by letter in lower case, "vokari" still matches "Hello Vokari", leaving 1
        // of 4 rows.
        QTest::keyClicks(search, u"vokari"_s);   // letter case aside
        QCOMPARE(shown(window), QStringList{u"Hello Vokari"_s});
        QCOMPARE(count(window), u"표시 1 / 전체 4"_s);

        search->clear();
        // "오후" appears only in the third record's time and not in any said text, so the match
        // shows the time column is searched.
        commit(search, u"오후"_s);   // the time column counts too
        QCOMPARE(shown(window), QStringList{u"\"지금 몇 시야?\" 받음"_s});

        // An input method composing "보" after "안녕하세요" has not committed it yet.
        search->clear();
        // A preedit-only event leaves the line edit's text empty, yet the list already narrows to
        // the one row containing "보".
        QInputMethodEvent composing(u"보"_s, {});
        QApplication::sendEvent(search, &composing);
        QCOMPARE(search->text(), QString());
        QCOMPARE(shown(window), QStringList{u"안녕하세요\n보카리입니다"_s});
        // Committing the same syllable gives the same single row, so the list does not change
        // between composing and committing.
        commit(search, u"보"_s);
        QCOMPARE(search->text(), u"보"_s);
        QCOMPARE(shown(window), QStringList{u"안녕하세요\n보카리입니다"_s});

        search->clear();
        // An empty search shows every row again: 4 of 4.
        QCOMPARE(count(window), u"표시 4 / 전체 4"_s);
    }

    void newEntriesArriveOnTopAndSelectedRowsAreCopied()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        append(log, entry(u"오전 9시 1분 0초"_s, u"첫째"_s) + entry(u"오전 9시 2분 0초"_s, u"둘째<br>줄"_s));
        EventsWindow window(log);
        window.show();
        QTRY_COMPARE(window.model().rowCount(), 2);
        // The search is set before the new records arrive, so arrivals are checked through the
        // filter.
        child<QLineEdit>(window, u"edSearch"_s)->setText(u"째"_s);

        // Two records and one untagged line arrive; "넷" and "broken" lack "째", so 3 of 5 rows are
        // shown, with "셋째" on top.
        append(log, entry(u"오전 9시 3분 0초"_s, u"셋째"_s) + entry(u"오전 9시 4분 0초"_s, u"넷"_s) + "broken\r\n");
        QTRY_COMPARE(shown(window), (QStringList{u"셋째"_s, u"둘째\n줄"_s, u"첫째"_s}));
        QCOMPARE(count(window), u"표시 3 / 전체 5"_s);

        // With the search cleared, rows are, top to bottom: broken, 넷, 셋째, 둘째/줄, 첫째.
        child<QLineEdit>(window, u"edSearch"_s)->clear();
        auto *view = child<QTreeView>(window, u"ListViewEvents"_s);
        view->setFocus();
        const auto select = [view](int row) {
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        // Rows are selected in the order 3, 0, 1, but the clipboard holds rows 0, 1, 3 top to
        // bottom; tagged rows copy as date, time and said text joined by tabs, the untagged row as
        // its text alone, and a multi-line said text keeps its line break.
        select(3);
        select(0);
        select(1);
        // Clearing first keeps an older clipboard value from satisfying the comparison.
        QApplication::clipboard()->clear();
        QTest::keySequence(view, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(),
                 u"broken\n24. 3. 5.\t오전 9시 4분 0초\t넷\n24. 3. 5.\t오전 9시 2분 0초\t둘째\n줄"_s);

        // Back to the search from the list.
        QTest::keySequence(view, QKeySequence::Find);
        // The Find shortcut sent to the list moves focus to the search field.
        QVERIFY(child<QLineEdit>(window, u"edSearch"_s)->hasFocus());
    }

    void rowsBeingReadStayPutWhileEntriesArrive()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        QByteArray many;
        // 200 records, 항목 0 to 항목 199; newest first, row r shows 항목 199−r, so row 100 shows 항목 99.
        for (int i = 0; i < 200; ++i)
            many += entry(u"오전 9시 1분 0초"_s, u"항목 %1"_s.arg(i));
        append(log, many);
        EventsWindow window(log);
        window.resize(600, 400);
        window.show();
        // indexAt needs the viewport laid out at its real size, so the test waits until the window
        // is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.model().rowCount(), 200);
        auto *view = child<QTreeView>(window, u"ListViewEvents"_s);
        // Reads the said text of the row under the viewport's top-left pixel.
        const auto firstShown = [view] { return view->indexAt(QPoint(0, 0)).siblingAtColumn(EventListModel::SayColumn).data().toString(); };

        view->scrollTo(view->model()->index(100, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(firstShown(), u"항목 99"_s);
        append(log, entry(u"오전 9시 2분 0초"_s, u"새 항목"_s));
        QTRY_COMPARE(window.model().rowCount(), 201);
        // The new record goes to row 0, yet 항목 99 stays first in view, so the rows being read do
        // not shift down.
        QCOMPARE(firstShown(), u"항목 99"_s);

        // At the top, the newest comes into sight.
        view->scrollToTop();
        // Scrolled to the top, the next record appears under the top pixel.
        append(log, entry(u"오전 9시 3분 0초"_s, u"더 새 항목"_s));
        QTRY_COMPARE(window.model().rowCount(), 202);
        QCOMPARE(firstShown(), u"더 새 항목"_s);
    }

    void missingLogSaysSoAndShowsTheLogOnceItIsWritten()
    {
        TempAppDir dir;
        const QString log = dir.file(u"events.lst"_s);
        // The log file is never created before the window opens.
        EventsWindow window(log);
        window.show();
        auto *status = child<QLabel>(window, u"lbStatus"_s);
        // The status names the missing path and the count reads 0 of 0.
        QTRY_VERIFY(status->text().startsWith(u"이벤트 목록 파일이 없습니다: "_s + log));
        QCOMPARE(count(window), u"표시 0 / 전체 0"_s);

        // Writing the log creates the file; the window picks it up without being reopened.
        append(log, entry(u"오전 9시 1분 0초"_s, u"처음 기록"_s));
        QTRY_COMPARE(shown(window), QStringList{u"처음 기록"_s});
        // Once the log exists, the status shows only its path.
        QCOMPARE(status->text(), log);
    }
};

QTEST_MAIN(TestEventsWindow)
#include "tst_eventswindow.moc"
