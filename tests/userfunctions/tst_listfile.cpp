/*
 * Checks the list-file reader and writer, and the two table models built on them. readListFile is
 * expected to drop one leading UTF-8 byte order mark, end lines at CRLF, lone CR or lone LF, keep
 * blank lines, and return nullopt for a missing file. writeListFile writes the mark and then each
 * line followed by CRLF. SentenceList and ScheduleList are exercised as item models: row numbers
 * after a removal, swapping neighbours, header captions, and the dataChanged ranges a view
 * receives.
 */
#include "listfile.h"
#include "schedulelist.h"
#include "sentencelist.h"
#include "tempappdir.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestListFile : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs raw file bytes with the lines readListFile must return. A final line with no
    // line end still counts, but a trailing line end does not add an empty line after it.
    void read_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        // The three mark bytes alone give no lines at all, the same result as an empty file.
        QTest::newRow("only the mark") << QByteArray("\xEF\xBB\xBF") << QStringList();
        QTest::newRow("blank lines are sentences")
            << QByteArray("\xEF\xBB\xBF" "a\r\n\r\n  b\r\n") << QStringList{u"a"_s, QString(), u"  b"_s};
        QTest::newRow("no mark, no last line end") << u"가\r\n나"_s.toUtf8() << QStringList{u"가"_s, u"나"_s};
        // In "a\rb\nc\r\n\n", CR, LF and CRLF each close one line, so CRLF counts as one ending,
        // not two. The extra LF closes an empty fourth line.
        QTest::newRow("lone CR and lone LF end lines too")
            << QByteArray("a\rb\nc\r\n\n") << QStringList{u"a"_s, u"b"_s, u"c"_s, QString()};
        // A mark after the first line is not stripped; it stays as U+FEFF at the start of "b".
        QTest::newRow("a mark inside is text") << QByteArray("a\r\n\xEF\xBB\xBF" "b")
                                               << QStringList{u"a"_s, u"\uFEFFb"_s};
    }

    void read()
    {
        TempAppDir dir;
        QFETCH(QByteArray, bytes);
        // The raw bytes are written directly, not through writeListFile, so the reader is tested
        // against exact input.
        dir.write(u"x.lst"_s, bytes);
        QFETCH(QStringList, lines);
        // The result is compared as an optional, so a failed read (nullopt) never equals the empty
        // list expected in the first two rows.
        QCOMPARE(readListFile(dir.file(u"x.lst"_s)), std::optional<QStringList>(lines));
    }

    void writeIsByteExactAndRoundTrips()
    {
        TempAppDir dir;
        // The lines include an empty one and one with a leading blank and tag-like text; all of
        // them must be written verbatim.
        const QStringList lines{u"하나"_s, QString(), u" <item><text>A</text></item>"_s};
        QVERIFY(writeListFile(dir.file(u"x.lst"_s), lines));
        QCOMPARE(dir.read(u"x.lst"_s),
                 QByteArray("\xEF\xBB\xBF") + u"하나\r\n\r\n <item><text>A</text></item>\r\n"_s.toUtf8());
        QCOMPARE(readListFile(dir.file(u"x.lst"_s)), std::optional<QStringList>(lines));
        // An empty list still produces a file holding only the three-byte mark.
        QVERIFY(writeListFile(dir.file(u"empty.lst"_s), {}));
        QCOMPARE(dir.read(u"empty.lst"_s), QByteArray("\xEF\xBB\xBF"));
    }

    void failuresLeaveWhatWasThere()
    {
        TempAppDir dir;
        // A missing file reads as nullopt, not as an empty list.
        QCOMPARE(readListFile(dir.file(u"missing.lst"_s)), std::nullopt);
        QString error;
        // Writing into a folder that does not exist fails, and the error text names the file.
        QVERIFY(!writeListFile(dir.file(u"no/such/folder/x.lst"_s), {u"a"_s}, &error));
        QVERIFY(error.contains(u"x.lst"_s));

        SentenceList list;
        list.setSentences({u"kept"_s});
        // A failed load returns false and leaves the sentences set before it in place.
        QVERIFY(!list.load(dir.file(u"missing.lst"_s)));
        QCOMPARE(list.sentences(), QStringList{u"kept"_s});
    }

    void aBreakInsideASentenceKeepsItOneLine()
    {
        TempAppDir dir;
        SentenceList list;
        // The first sentence holds both an LF and a CRLF break.
        list.setSentences({u"첫 줄\n둘째 줄\r\n셋째"_s, u"다음 문장"_s});
        QVERIFY(list.save(dir.file(u"text.lst"_s)));
        // Each break inside a sentence is written as <br>, so one sentence still takes exactly one
        // line of the file.
        QCOMPARE(dir.read(u"text.lst"_s),
                 QByteArray("\xEF\xBB\xBF") + u"첫 줄<br>둘째 줄<br>셋째\r\n다음 문장\r\n"_s.toUtf8());
        QVERIFY(list.load(dir.file(u"text.lst"_s)));
        // Loading gives back the <br> form, not the original breaks, so this round trip does not
        // restore the exact text.
        QCOMPARE(list.sentences(), (QStringList{u"첫 줄<br>둘째 줄<br>셋째"_s, u"다음 문장"_s}));
    }

    void numbersFollowTheRows()
    {
        SentenceList list;
        list.setSentences({u"a"_s, u"b"_s, u"c"_s, u"d"_s});
        // Column 0 holds the row number plus one, recomputed after the removal: once "b" is
        // removed, "c" shows 2.
        list.remove(1);
        QStringList shown;
        for (int row = 0; row < list.rowCount(); ++row)
            shown.append(list.index(row, 0).data().toString() + u' ' + list.index(row, 1).data().toString());
        QCOMPARE(shown, (QStringList{u"1 a"_s, u"2 c"_s, u"3 d"_s}));
        // With three rows left, row 2 has no next row, and -1 is out of range; both swaps are
        // refused.
        QVERIFY(!list.swapWithNext(2));
        QVERIFY(!list.swapWithNext(-1));
        QVERIFY(list.swapWithNext(0));
        QCOMPARE(list.sentences(), (QStringList{u"c"_s, u"a"_s, u"d"_s}));
        QCOMPARE(list.headerData(0, Qt::Horizontal).toString(), u"번호"_s);
        QCOMPARE(list.headerData(1, Qt::Horizontal).toString(), u"문장"_s);
    }

    // A view repaints only the cells it is told about: the numbers below a removed row, and every
    // field (up to the last column) of rows that move or change.
    void viewsAreToldWhichCellsChanged()
    {
        ScheduleList list;
        list.setEntries({{u"매일"_s, u"1"_s, u"0"_s, u"a"_s, {}},
                         {u"매일"_s, u"2"_s, u"0"_s, u"b"_s, {}},
                         {u"매일"_s, u"3"_s, u"0"_s, u"c"_s, {}},
                         {u"매일"_s, u"4"_s, u"0"_s, u"d"_s, {}}});
        // The spy records every dataChanged signal. span takes the oldest record and reduces its
        // top-left and bottom-right indexes to row and column numbers, so each call uses up one
        // signal.
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        const auto span = [&] {
            const QList<QVariant> args = changed.takeFirst();
            const auto from = args.at(0).toModelIndex(), to = args.at(1).toModelIndex();
            return QList<int>{from.row(), from.column(), to.row(), to.column()};
        };
        list.remove(1);
        // Removing row 1 of four shifts the old rows 2 and 3 up to rows 1 and 2. Only their Number
        // cells change.
        QCOMPARE(span(), (QList<int>{1, ScheduleList::Number, 2, ScheduleList::Number}));
        list.remove(2);
        QVERIFY(changed.isEmpty());   // the last row: no number below it changes
        QVERIFY(list.swapWithNext(0));
        // The swap reports both rows, from Weekday through Check.
        QCOMPARE(span(), (QList<int>{0, ScheduleList::Weekday, 1, ScheduleList::Check}));
        list.setEntry(1, {u"매일"_s, u"5"_s, u"0"_s, u"e"_s, {}});
        // Replacing one entry reports only that row.
        QCOMPARE(span(), (QList<int>{1, ScheduleList::Weekday, 1, ScheduleList::Check}));
        QCOMPARE(list.index(1, ScheduleList::Text).data().toString(), u"e"_s);
        QCOMPARE(list.headerData(ScheduleList::Check, Qt::Horizontal).toString(), u"확인"_s);
        // The ColumnCount enumerator equals the model's column count.
        QCOMPARE(list.columnCount(), int(ScheduleList::ColumnCount));
    }
};

QTEST_GUILESS_MAIN(TestListFile)
#include "tst_listfile.moc"
