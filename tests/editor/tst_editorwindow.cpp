/*
 * Drives the whole editor window through its buttons, menu actions, keys and the modal item
 * dialog. Message boxes and file pickers are replaced by recording fakes, so every box text and
 * chosen path is checked without a user. Editor bundles the fakes, a Trace and the window, finds
 * controls by object name, and its withItemDialog queues the dialog work before the call that
 * opens it, because the modal dialog blocks that call until it closes. Steps replayed by runStep
 * pin the enable states of Save, Save As and Export, and further tests cover confirmation on New
 * and close, renumbering, the item dialog's keys and defaults, preview speech, byte-identical
 * round trips, export, and failures that must leave the state untouched.
 */
#include "AddModifyVokariEditor.h"
#include "dialogs.h"
#include "editorrowmodel.h"
#include "filechooser.h"
#include "filewriting.h"
#include "fixtures.h"
#include "muVokariEditor.h"
#include "sentencefile.h"
#include "textlines.h"
#include "trace.h"
#include "tracereader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// One box shown through the dialog seam; message records no icon, so icon stays None for messages
// and only questions keep the icon they were asked with.
struct Asked
{
    QString text;
    QString caption;
    bool question;
    Dialogs::Icon icon = Dialogs::Icon::None;
};

// The dialog seam: records every box and answers questions as told.
class RecordingDialogs final : public Dialogs
{
public:
    void message(const QString &text, const QString &caption, Icon) override { asked.append({text, caption, false}); }
    bool question(const QString &text, const QString &caption, Icon icon) override
    {
        asked.append({text, caption, true, icon});
        // Every question gets the same answer until a test changes it, so answer has to be set
        // before the click that asks.
        return answer;
    }
    // Text of the most recent box, or an empty string if no box was shown yet.
    QString last() const { return asked.isEmpty() ? QString() : asked.last().text; }

    QList<Asked> asked;
    bool answer = true;
};

// Both pickers return next, so a test sets next before clicking; an empty next acts as a cancelled
// picker. The folder and filter passed in are kept for checks on where and what the window asked
// for.
class FakeFileChooser final : public FileChooser
{
public:
    QString openFileName(const QString &folder, const QString &filter) override
    {
        lastFolder = folder;
        lastFilter = filter;
        return next;
    }
    QString saveFileName(const QString &folder, const QString &filter) override
    {
        lastFolder = folder;
        lastFilter = filter;
        return next;
    }
    QString next;
    QString lastFolder;
    QString lastFilter;
};

// Gives an empty array when the file cannot be opened, so a missing file never matches a non-empty
// expectation.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fixture(const QString &name)
{
    return fixturePath(u"editor/"_s + name);
}

struct Editor
{
    // Members are built in declaration order, so dialogs, files and trace exist before window is
    // constructed from them; an empty tracePath is the default when a test does not read the
    // trace.
    explicit Editor(const QString &tracePath = {})
        : trace(tracePath)
        , window(dialogs, files, trace)
    {
    }

    // The window and the item dialog both have a "sbtnSave": window controls are its direct
    // children, dialog controls live in the dialog.
    template<typename T>
    T *child(const QString &name) const
    {
        T *found = window.findChild<T *>(name, Qt::FindDirectChildrenOnly);
        Q_ASSERT(found);
        return found;
    }
    template<typename T>
    T *dialogChild(const QString &name) const
    {
        T *found = window.itemDialog()->findChild<T *>(name);
        Q_ASSERT(found);
        return found;
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    QPushButton *dialogButton(const QString &name) const { return dialogChild<QPushButton>(name); }
    QLineEdit *edit(const QString &name) const { return dialogChild<QLineEdit>(name); }
    // Actions are searched at any depth and not asserted, so a wrong action name gives a null
    // pointer.
    QAction *action(const QString &name) const { return window.findChild<QAction *>(name); }

    // Runs `fill` while the item dialog is open (it is modal), then `then` clicks or keys it shut.
    void withItemDialog(const std::function<void(TfrmAddModifyVokariEditor *)> &fill, const std::function<void()> &open)
    {
        // The zero-delay timer fires inside the dialog's own event loop once open() has shown it;
        // ran stays false when open() returns without running an event loop, which is how a dialog
        // that never opened is caught.
        bool ran = false;
        QTimer::singleShot(0, window.itemDialog(), [&] {
            ran = true;
            fill(window.itemDialog());
            if (window.itemDialog()->isVisible())
                window.itemDialog()->reject();   // a test that forgot to close must not hang
        });
        open();
        QVERIFY(ran);
    }

    // Adds a row through the New Item button and the dialog's Save, leaving text2 empty unless it
    // is given.
    void addRow(const QString &text1, const QString &text2 = {})
    {
        withItemDialog(
            [&](TfrmAddModifyVokariEditor *) {
                edit(u"edText1"_s)->setText(text1);
                edit(u"edText2"_s)->setText(text2);
                dialogButton(u"sbtnSave"_s)->click();
            },
            [&] { button(u"sbtnNewItem"_s)->click(); });
    }

    void select(int row)
    {
        auto *list = child<QTreeView>(u"ListView1"_s);
        // setCurrentIndex also selects the row, which is what Modify and Delete act on.
        list->setCurrentIndex(list->model()->index(row, 0));
    }

    QStringList texts1() const
    {
        QStringList result;
        // Column 0 of each stored row is its first text.
        for (const EditorRow &row : window.rows().rows())
            result.append(row[0]);
        return result;
    }

    // The shown text of column 0 is the row's position number, not a stored column, as the
    // renumbering test checks.
    QString caption(int row) const { return window.rows().index(row, 0).data().toString(); }

    RecordingDialogs dialogs;
    FakeFileChooser files;
    Trace trace;
    TfrmVokariEditor window;
};

// Each step is one user action replayed by runStep, so a table row lists a path through the
// editor's states.
enum class Step { AddRow, ChangeRow, DeleteRow, NewConfirmed, Open, Save, SaveAs, Export };

struct ButtonStates
{
    bool save;
    bool saveAs;
    bool exportFile;
    bool modified;
};

} // namespace

// Registers the list type so that QFETCH can hand each table row its list of steps.
Q_DECLARE_METATYPE(QList<Step>)

class TestEditorWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_copies = 0;

    // A fixture is never opened in place: Save writes back to the file that was opened.
    QString openableFixture(const QString &name)
    {
        // The counter makes each copy's name unique within the temporary folder, so reopening the
        // same fixture never overwrites an earlier copy.
        const QString copy = m_dir.filePath(u"%1-%2"_s.arg(++m_copies).arg(name));
        if (!QFile::copy(fixture(name), copy))
            qFatal("cannot copy fixture %s", qPrintable(name));
        return copy;
    }

    void runStep(Editor &editor, Step step)
    {
        switch (step) {
        case Step::AddRow:
            editor.addRow(u"row"_s);
            break;
        // Modify on row 0, saved with no change made.
        case Step::ChangeRow:
            editor.select(0);
            editor.withItemDialog([&](TfrmAddModifyVokariEditor *) { editor.dialogButton(u"sbtnSave"_s)->click(); },
                                  [&] { editor.action(u"pmModify"_s)->trigger(); });
            break;
        case Step::DeleteRow:
            editor.select(0);
            editor.action(u"pmDelete"_s)->trigger();
            break;
        case Step::NewConfirmed:
            // The yes answer is set first, so a modified list is discarded instead of kept.
            editor.dialogs.answer = true;
            editor.button(u"sbrnNew"_s)->click();
            break;
        case Step::Open:
            editor.files.next = openableFixture(u"greetings.vkeditor"_s);
            editor.button(u"sbtnOpen"_s)->click();
            break;
        case Step::Save:
            editor.button(u"sbtnSave"_s)->click();
            break;
        case Step::SaveAs:
            // A name without extension; Save As appends .vkeditor, as the round-trip test shows.
            editor.files.next = m_dir.filePath(u"states"_s);
            editor.button(u"sbtnSaveAs"_s)->click();
            break;
        case Step::Export:
            editor.files.next = m_dir.filePath(u"states.vksf"_s);
            editor.button(u"sbtnExportToVKSF"_s)->click();
            break;
        }
    }

private slots:
    void buttonStates_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("exportFile");
        QTest::addColumn<bool>("modified");
        using S = Step;
        // Read off the rows: Save turns on only with a current file from Open or Save As and off
        // again after New; Save As and Export turn on with the first added or opened row and stay
        // on when rows are deleted; Export leaves the modified flag alone.
        QTest::newRow("start: all off") << QList<S>{} << false << false << false << false;
        QTest::newRow("row added at start leaves Save off") << QList<S>{S::AddRow} << false << true << true << true;
        QTest::newRow("open turns all on") << QList<S>{S::AddRow, S::Open} << true << true << true << false;
        QTest::newRow("row added after open keeps Save on") << QList<S>{S::Open, S::AddRow} << true << true << true << true;
        QTest::newRow("row changed without a change still modifies")
            << QList<S>{S::Open, S::ChangeRow} << true << true << true << true;
        QTest::newRow("row deleted") << QList<S>{S::AddRow, S::DeleteRow} << false << true << true << true;
        QTest::newRow("last row deleted keeps Save As and Export")
            << QList<S>{S::Open, S::DeleteRow, S::DeleteRow} << true << true << true << true;
        QTest::newRow("save as turns all on") << QList<S>{S::AddRow, S::SaveAs} << true << true << true << false;
        QTest::newRow("save clears the flag") << QList<S>{S::Open, S::AddRow, S::Save} << true << true << true << false;
        QTest::newRow("export changes nothing") << QList<S>{S::AddRow, S::Export} << false << true << true << true;
        QTest::newRow("new after open: all off until save as or open")
            << QList<S>{S::Open, S::AddRow, S::NewConfirmed} << false << false << false << false;
    }

    void buttonStates()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(bool, save);
        QFETCH(bool, saveAs);
        QFETCH(bool, exportFile);
        QFETCH(bool, modified);
        // A fresh editor for each row, so the steps of one row never leak into the next.
        Editor editor;
        for (Step step : steps)
            runStep(editor, step);
        QCOMPARE(editor.button(u"sbtnSave"_s)->isEnabled(), save);
        QCOMPARE(editor.button(u"sbtnSaveAs"_s)->isEnabled(), saveAs);
        QCOMPARE(editor.button(u"sbtnExportToVKSF"_s)->isEnabled(), exportFile);
        QCOMPARE(editor.window.isModified(), modified);
    }

    void newAsksOnlyWhenModified()
    {
        Editor editor;
        // A list that was never modified is cleared without any box.
        editor.button(u"sbrnNew"_s)->click();
        QVERIFY(editor.dialogs.asked.isEmpty());

        editor.addRow(u"keep me"_s);
        // Answering no keeps both the rows and the modified flag.
        editor.dialogs.answer = false;
        editor.button(u"sbrnNew"_s)->click();
        QCOMPARE(editor.dialogs.asked.size(), 1);
        QCOMPARE(editor.dialogs.asked[0].text, u"List is modified. Would you like to start WITHOUT save it?"_s);
        QCOMPARE(editor.dialogs.asked[0].caption, u"Confirm"_s);
        QVERIFY(editor.dialogs.asked[0].question);
        QCOMPARE(editor.dialogs.asked[0].icon, Dialogs::Icon::Warning);   // unsaved work would be lost
        QCOMPARE(editor.texts1(), QStringList{u"keep me"_s});
        QVERIFY(editor.window.isModified());

        editor.dialogs.answer = true;
        editor.button(u"sbrnNew"_s)->click();
        QCOMPARE(editor.window.rows().rowCount(), 0);
        QVERIFY(!editor.window.isModified());
    }

    void closeAsksOnlyWhenModified()
    {
        Editor editor;
        editor.window.show();
        editor.addRow(u"unsaved"_s);
        editor.dialogs.answer = false;
        // close returns false when the question is answered no, and the window stays shown with
        // its rows.
        QVERIFY(!editor.window.close());
        QVERIFY(editor.window.isVisible());
        QCOMPARE(editor.texts1(), QStringList{u"unsaved"_s});
        QCOMPARE(editor.dialogs.last(), u"List is modified. Would you like exit this application WITHOUT save it?"_s);
        QCOMPARE(editor.dialogs.asked.last().caption, u"Confirm"_s);
        QCOMPARE(editor.dialogs.asked.last().icon, Dialogs::Icon::Warning);

        editor.dialogs.answer = true;
        QVERIFY(editor.window.close());

        // A list that was never modified closes without any question.
        Editor unchanged;
        unchanged.window.show();
        QVERIFY(unchanged.window.close());
        QVERIFY(unchanged.dialogs.asked.isEmpty());
    }

    void saveRefusesAnEmptyList()
    {
        Editor editor;
        const QString path = m_dir.filePath(u"empty.vkeditor"_s);
        // Neither line holds </item>, so Open yields no rows, yet it still sets the current file
        // and turns Save on.
        QVERIFY(writeTextLines(path, {u"no item here"_s, u"<item><1>x</1>"_s}));
        editor.files.next = path;
        editor.button(u"sbtnOpen"_s)->click();
        QCOMPARE(editor.window.rows().rowCount(), 0);
        QVERIFY(editor.button(u"sbtnSave"_s)->isEnabled());
        editor.button(u"sbtnSave"_s)->click();
        QCOMPARE(editor.dialogs.last(), u"There are no data in the list!"_s);
        // The refused save leaves the file exactly as writeTextLines wrote it: the byte order
        // mark, then each line ended by CRLF.
        QCOMPARE(fileBytes(path), QByteArray("\xEF\xBB\xBF" "no item here\r\n<item><1>x</1>\r\n"));
    }

    void rowsAreRenumberedAfterDelete()
    {
        Editor editor;
        editor.addRow(u"a"_s);
        // Escape closes the dialog opened by the Insert key without adding anything, so the next
        // two adds become rows b and c.
        editor.withItemDialog([&](TfrmAddModifyVokariEditor *) { QTest::keyClick(editor.edit(u"edText1"_s), Qt::Key_Escape); },
                              [&] { QTest::keyClick(editor.child<QTreeView>(u"ListView1"_s), Qt::Key_Insert); });
        editor.addRow(u"b"_s);
        editor.addRow(u"c"_s);
        QCOMPARE(editor.texts1(), (QStringList{u"a"_s, u"b"_s, u"c"_s}));
        editor.select(1);
        editor.action(u"pmDelete"_s)->trigger();
        QCOMPARE(editor.texts1(), (QStringList{u"a"_s, u"c"_s}));
        // Numbers come from position, so after b is deleted the former third row shows 2.
        QCOMPARE(editor.caption(0), u"1"_s);
        QCOMPARE(editor.caption(1), u"2"_s);

        // Without a selection Modify and Delete do nothing.
        editor.child<QTreeView>(u"ListView1"_s)->clearSelection();
        editor.action(u"pmDelete"_s)->trigger();
        editor.action(u"pmModify"_s)->trigger();
        QCOMPARE(editor.window.rows().rowCount(), 2);
    }

    void insertKeyAddsARow()
    {
        Editor editor;
        editor.withItemDialog(
            [&](TfrmAddModifyVokariEditor *dialog) {
                QCOMPARE(dialog->windowTitle(), u"Adding new data"_s);
                editor.edit(u"edText1"_s)->setText(u"by key"_s);
                // F5 saves the dialog like its Save button does.
                QTest::keyClick(editor.edit(u"edText1"_s), Qt::Key_F5);
            },
            [&] { QTest::keyClick(editor.child<QTreeView>(u"ListView1"_s), Qt::Key_Insert); });
        QCOMPARE(editor.texts1(), QStringList{u"by key"_s});
    }

    void modifyShowsTheStoredValuesAndCancelKeepsTheRow()
    {
        Editor editor;
        const QString path = m_dir.filePath(u"one.vkeditor"_s);
        // Every column differs from the defaults, so each control checked below proves it was
        // loaded from the row.
        QVERIFY(writeTextLines(path, {u"<item><1>Hi</1><2>4</2><3>there</3><4>40a</4><5>hola</5><6>3</6><7>7</7>"
                                      u"<8>40c</8><9>salut</9><10>6</10></item>"_s}));
        editor.files.next = path;
        editor.button(u"sbtnOpen"_s)->click();
        const EditorRow stored = editor.window.rows().row(0);
        editor.select(0);

        editor.withItemDialog(
            [&](TfrmAddModifyVokariEditor *dialog) {
                QCOMPARE(dialog->windowTitle(), u"Modifying"_s);
                QCOMPARE(editor.edit(u"edText1"_s)->text(), u"Hi"_s);
                QCOMPARE(editor.dialogChild<QSpinBox>(u"UpDown1"_s)->value(), 4);
                QCOMPARE(editor.edit(u"edText2"_s)->text(), u"there"_s);
                QCOMPARE(editor.dialogChild<QComboBox>(u"cbLang1"_s)->currentText(), u"Spanish : 40a"_s);
                QCOMPARE(editor.edit(u"edVoice1"_s)->text(), u"hola"_s);   // not overwritten by the copy
                // Stored speed 3 shows as 50% slower and stored speed 6 as 50% faster.
                QCOMPARE(editor.dialogChild<QComboBox>(u"cbSpeed1"_s)->currentText(), u"50% slower"_s);
                QCOMPARE(editor.dialogChild<QSpinBox>(u"UpDown2"_s)->value(), 7);
                QCOMPARE(editor.dialogChild<QComboBox>(u"cbLang2"_s)->currentText(), u"French : 40c"_s);
                QCOMPARE(editor.edit(u"edVoice2"_s)->text(), u"salut"_s);
                QCOMPARE(editor.dialogChild<QComboBox>(u"cbSpeed2"_s)->currentText(), u"50% faster"_s);
                editor.edit(u"edText1"_s)->setText(u"changed"_s);
                // Escape cancels: the edited text must not reach the row, and the modified flag
                // stays off.
                QTest::keyClick(editor.edit(u"edText1"_s), Qt::Key_Escape);
            },
            [&] { editor.child<QTreeView>(u"ListView1"_s)->doubleClicked(editor.window.rows().index(0, 1)); });
        QCOMPARE(editor.window.rows().row(0), stored);
        QVERIFY(!editor.window.isModified());

        // Save without a change stores the same ten values, and marks the list modified.
        editor.withItemDialog([&](TfrmAddModifyVokariEditor *) { editor.dialogButton(u"sbtnSave"_s)->click(); },
                              [&] { editor.action(u"pmModify"_s)->trigger(); });
        QCOMPARE(editor.window.rows().row(0), stored);
        QVERIFY(editor.window.isModified());
    }

    void rowWithBrokenNumbersCannotBeChangedOrExported()
    {
        Editor editor;
        const QString path = m_dir.filePath(u"broken.vkeditor"_s);
        // A row with only text1: its empty count column fails integer conversion, so Modify shows
        // the error and the dialog never opens.
        QVERIFY(writeTextLines(path, {u"<item><1>x</1></item>"_s}));
        editor.files.next = path;
        editor.button(u"sbtnOpen"_s)->click();
        editor.select(0);
        editor.action(u"pmModify"_s)->trigger();   // would hang here if the dialog opened
        QCOMPARE(editor.dialogs.last(), u"'' is not a valid integer value"_s);

        const QString target = m_dir.filePath(u"broken.vksf"_s);
        editor.files.next = target;
        editor.button(u"sbtnExportToVKSF"_s)->click();
        QCOMPARE(editor.dialogs.last(), u"'' is not a valid integer value"_s);
        // Export stops before creating the file when a row fails conversion.
        QVERIFY(!QFile::exists(target));
    }

    void itemDialogKeysCopyAndDefaults()
    {
        Editor editor;
        editor.withItemDialog(
            [&](TfrmAddModifyVokariEditor *dialog) {
                QLineEdit *text1 = editor.edit(u"edText1"_s);
                // The dialog opens with focus on the first text.
                QCOMPARE(dialog->focusWidget(), text1);
                QTest::keyClicks(text1, u"A"_s);
                // With auto-copy on, typing into the first text copies it into the first voice.
                QCOMPARE(editor.edit(u"edVoice1"_s)->text(), u"A"_s);
                // Return and Enter move focus to the next field instead of accepting the dialog,
                // so it is still open after the last one.
                QTest::keyClick(text1, Qt::Key_Return);
                QCOMPARE(dialog->focusWidget(), editor.edit(u"edText2"_s));
                QTest::keyClick(editor.edit(u"edText2"_s), Qt::Key_Return);
                QCOMPARE(dialog->focusWidget(), editor.edit(u"edVoice1"_s));
                QTest::keyClicks(editor.edit(u"edVoice1"_s), u"!"_s);
                QCOMPARE(text1->text(), u"A"_s);   // the copy runs one way only
                QTest::keyClick(editor.edit(u"edVoice1"_s), Qt::Key_Enter);
                QCOMPARE(dialog->focusWidget(), editor.edit(u"edVoice2"_s));
                QVERIFY(dialog->isVisible());

                // A text1 that is blank after trimming is refused with a message, and the dialog
                // stays open.
                text1->setText(u"   "_s);
                editor.dialogButton(u"sbtnSave"_s)->click();
                QCOMPARE(editor.dialogs.last(), u"Text is required!"_s);
                QVERIFY(dialog->isVisible());
                text1->setText(u" A "_s);
                editor.edit(u"edVoice1"_s)->setText(u"A"_s);
                // A pasted line break would split the row in the files; it is stored as a space.
                editor.edit(u"edText2"_s)->setText(u"b\r\nc\nd\re"_s);
                editor.edit(u"edVoice2"_s)->setText(u"x\ny\n"_s);
                editor.dialogButton(u"sbtnSave"_s)->click();
            },
            [&] { editor.button(u"sbtnNewItem"_s)->click(); });
        // Stored values: text1 trimmed from " A " to "A", default count 2, language 412 on both
        // sides, speeds 1, silence 1, and every line break in text2 and voice2 turned into one
        // space, the trailing one dropped.
        QCOMPARE(editor.window.rows().row(0),
                 (EditorRow{u"A"_s, u"2"_s, u"b c d e"_s, u"412"_s, u"A"_s, u"1"_s, u"1"_s, u"412"_s, u"x y"_s, u"1"_s}));

        // Choices stay for the next add; the text fields are cleared; without the copy a voice stays empty.
        editor.withItemDialog(
            [&](TfrmAddModifyVokariEditor *) {
                QVERIFY(editor.edit(u"edText1"_s)->text().isEmpty());
                QVERIFY(editor.edit(u"edVoice1"_s)->text().isEmpty());
                // Index 3 is the Spanish entry 40a and index 5 of cbSpeed2 stores speed 6; with
                // auto-copy off, voice1 and voice2 stay empty.
                editor.dialogChild<QComboBox>(u"cbLang1"_s)->setCurrentIndex(3);
                editor.dialogChild<QComboBox>(u"cbSpeed2"_s)->setCurrentIndex(5);
                editor.dialogChild<QSpinBox>(u"UpDown1"_s)->setValue(5);
                editor.dialogChild<QSpinBox>(u"UpDown2"_s)->setValue(60);
                editor.dialogChild<QCheckBox>(u"ckbAutoCopyTextToVoice"_s)->setChecked(false);
                editor.edit(u"edText1"_s)->setText(u"B"_s);
                editor.edit(u"edText2"_s)->setText(u"C"_s);
                editor.dialogButton(u"sbtnSave"_s)->click();
            },
            [&] { editor.button(u"sbtnNewItem"_s)->click(); });
        QCOMPARE(editor.window.rows().row(1),
                 (EditorRow{u"B"_s, u"5"_s, u"C"_s, u"40a"_s, {}, u"1"_s, u"60"_s, u"412"_s, {}, u"6"_s}));
        editor.withItemDialog(
            [&](TfrmAddModifyVokariEditor *) {
                // The earlier choices are still set, while the text fields were cleared.
                QCOMPARE(editor.dialogChild<QComboBox>(u"cbLang1"_s)->currentIndex(), 3);
                QCOMPARE(editor.dialogChild<QSpinBox>(u"UpDown2"_s)->value(), 60);
                QVERIFY(editor.edit(u"edText2"_s)->text().isEmpty());
                QTest::keyClick(editor.edit(u"edText1"_s), Qt::Key_Escape);
            },
            [&] { editor.button(u"sbtnNewItem"_s)->click(); });
        QCOMPARE(editor.window.rows().rowCount(), 2);
    }

    void previewSpeaksTheMarkupAsExported()
    {
        qputenv("VOKARI_AUDIO", "null");
        // The trace records the speak and purge calls, so the spoken markup is read from its file
        // instead of heard.
        TraceReader trace;
        Editor editor(trace.path());
        editor.withItemDialog(
            [&](TfrmAddModifyVokariEditor *) {
                editor.edit(u"edText1"_s)->setText(u"안녕"_s);
                editor.dialogChild<QComboBox>(u"cbSpeed2"_s)->setCurrentIndex(1);
                editor.edit(u"edVoice2"_s)->setText(u"또 봐요"_s);
                editor.dialogButton(u"btnPreview"_s)->click();
                QTest::keyClick(editor.edit(u"edText1"_s), Qt::Key_Escape);
            },
            [&] { editor.button(u"sbtnNewItem"_s)->click(); });
        qunsetenv("VOKARI_AUDIO");
        // Preview speaks the same markup an export writes: speed 1 gives no rate around the first
        // text, silence 1 gives 1000 ms, and cbSpeed2 index 1 gives absspeed -2 for the second
        // voice.
        QCOMPARE(trace.texts(u"speak"_s),
                 QStringList{u"<lang langid=\"412\">안녕</lang><lang langid=\"412\"><silence msec=\"1000\"/>"
                             u"<rate absspeed=\"-2\">또 봐요</rate></lang>"_s});
        QCOMPARE(trace.events(u"speak"_s).first().value(u"voice"_s).toString(), u"AddModifyVokariEditor"_s);
        QVERIFY(!trace.events(u"purge"_s).isEmpty());   // closing the dialog stops the preview
        // Escape discards the row, so a preview alone adds nothing to the list.
        QCOMPARE(editor.window.rows().rowCount(), 0);
    }

    void projectFileRoundTripIsByteIdentical()
    {
        Editor editor;
        const QString opened = openableFixture(u"greetings.vkeditor"_s);
        editor.files.next = opened;
        editor.button(u"sbtnOpen"_s)->click();
        QCOMPARE(editor.window.rows().rowCount(), 2);
        QCOMPARE(editor.window.currentFile(), opened);
        QCOMPARE(editor.files.lastFilter, u"Vokari Editor (*.vkeditor)"_s);
        // Open starts in a folder ending in DATA and filters for .vkeditor files.
        QVERIFY(editor.files.lastFolder.endsWith(u"/DATA"_s));

        const QString copy = m_dir.filePath(u"copy.VKEDITOR"_s);   // already has the extension
        editor.files.next = copy;
        editor.button(u"sbtnSaveAs"_s)->click();
        QCOMPARE(editor.window.currentFile(), copy);
        // Saving the opened rows under a new name reproduces the fixture byte for byte.
        QCOMPARE(fileBytes(copy), fileBytes(fixture(u"greetings.vkeditor"_s)));

        Editor reader;
        reader.files.next = copy;
        reader.button(u"sbtnOpen"_s)->click();
        QCOMPARE(reader.window.rows().rows(), editor.window.rows().rows());
        // A second editor reads the copy and saves it in place, and the bytes still match.
        reader.button(u"sbtnSave"_s)->click();
        QCOMPARE(fileBytes(copy), fileBytes(fixture(u"greetings.vkeditor"_s)));

        const QString bare = m_dir.filePath(u"bare"_s);
        editor.files.next = bare;
        editor.button(u"sbtnSaveAs"_s)->click();
        // A name without the extension gets .vkeditor appended, and the window keeps the extended
        // name as its current file.
        QCOMPARE(editor.window.currentFile(), bare + u".vkeditor"_s);
        QVERIFY(QFile::exists(bare + u".vkeditor"_s));
    }

    void exportIsWhatVokariImports()
    {
        Editor editor;
        editor.files.next = openableFixture(u"greetings.vkeditor"_s);
        editor.button(u"sbtnOpen"_s)->click();
        // The added row has a <time> placeholder and a second text, so the export must write both
        // the <br> display part and the two-part say markup.
        editor.addRow(u"<time> 알림"_s, u"두 번째"_s);
        const QString current = editor.window.currentFile();

        const QString target = m_dir.filePath(u"out"_s);
        editor.files.next = target;
        editor.button(u"sbtnExportToVKSF"_s)->click();
        QCOMPARE(editor.files.lastFilter, u"Vokari Sentence File (*.vksf)"_s);
        // Export appends .vksf to the chosen name and reports it, while the current file and the
        // modified flag stay as they were.
        QCOMPARE(editor.dialogs.last(), target + u".vksf is saved."_s);
        QCOMPARE(editor.window.currentFile(), current);
        QVERIFY(editor.window.isModified());

        // The fixture's lines come first unchanged, then the added row's line ending in CRLF.
        const QByteArray expected = fileBytes(fixture(u"greetings.vksf"_s))
            + "<item><text><time> \xEC\x95\x8C\xEB\xA6\xBC<br><br>\xEB\x91\x90 \xEB\xB2\x88\xEC\xA7\xB8</text><say>"
              "<lang langid=\"412\"><time> \xEC\x95\x8C\xEB\xA6\xBC</lang><lang langid=\"412\"><silence msec=\"1000\"/>"
              "\xEB\x91\x90 \xEB\xB2\x88\xEC\xA7\xB8</lang></say></item>\r\n";
        QCOMPARE(fileBytes(target + u".vksf"_s), expected);

        // Vokari's side: import, then split each line as the sentence step does.
        const TextLinesRead read = readSentenceFile(target + u".vksf"_s);
        QVERIFY(read.ok);
        const QStringList rows = read.lines;
        QCOMPARE(rows.size(), 3);
        // A fixed time so the <time> placeholder expands to a known text.
        const QTime at(15, 5);
        QCOMPARE(ParseSentenceLine(rows[0], at),
                 (SentenceTexts{u"안녕하세요"_s, u"<lang langid=\"412\">안녕하세요</lang><lang langid=\"412\"><silence msec=\"1000\"/></lang>"_s}));
        QCOMPARE(ParseSentenceLine(rows[1], at).display, u"Good morning\n\n\n오늘도 힘내요"_s);
        // The <br> marks of the export become line breaks in the display text, and the time
        // replaces <time> in both parts.
        QCOMPARE(ParseSentenceLine(rows[2], at),
                 (SentenceTexts{u"오후 3시 5분 알림\n\n두 번째"_s,
                                u"<lang langid=\"412\">오후 3시 5분 알림</lang><lang langid=\"412\"><silence msec=\"1000\"/>두 번째</lang>"_s}));

        // A name holding the extension anywhere is used unchanged; an empty list writes only the mark.
        Editor empty;
        const QString inside = m_dir.filePath(u"a.vksf.txt"_s);
        empty.files.next = inside;
        empty.button(u"sbtnExportToVKSF"_s)->click();   // disabled at start
        QVERIFY(!QFile::exists(inside));
        empty.addRow(u"x"_s);
        empty.select(0);
        empty.action(u"pmDelete"_s)->trigger();
        // After its only row is deleted Export is still on and writes just the byte order mark;
        // the name already holds .vksf, so nothing is appended.
        empty.button(u"sbtnExportToVKSF"_s)->click();
        QCOMPARE(fileBytes(inside), QByteArray("\xEF\xBB\xBF"));
    }

    void failedReadOrWriteKeepsTheState()
    {
        Editor editor;
        const QString opened = openableFixture(u"greetings.vkeditor"_s);
        editor.files.next = opened;
        editor.button(u"sbtnOpen"_s)->click();
        editor.addRow(u"new"_s);

        // Opening a missing file shows an error naming it and keeps the current file and all three
        // rows.
        editor.files.next = m_dir.filePath(u"missing.vkeditor"_s);
        editor.button(u"sbtnOpen"_s)->click();
        QCOMPARE(editor.window.currentFile(), opened);
        QCOMPARE(editor.window.rows().rowCount(), 3);
        QVERIFY(editor.dialogs.last().contains(u"missing.vkeditor"_s));

        // A folder that does not exist makes Save As fail; the box starts with the path, and
        // neither the current file nor the modified flag changes.
        const QString unwritable = m_dir.filePath(u"no/such/folder/x.vkeditor"_s);
        editor.files.next = unwritable;
        editor.button(u"sbtnSaveAs"_s)->click();
        QVERIFY(editor.dialogs.last().startsWith(unwritable));
        QCOMPARE(editor.window.currentFile(), opened);
        QVERIFY(editor.window.isModified());

        editor.files.next = m_dir.filePath(u"no/such/folder/x.vksf"_s);
        editor.button(u"sbtnExportToVKSF"_s)->click();
        // A failed export must not report the file as saved.
        QVERIFY(!editor.dialogs.last().endsWith(u" is saved."_s));

        // Cancelled file dialogs change nothing and ask nothing.
        const int boxes = int(editor.dialogs.asked.size());
        // An empty name from every picker is taken as cancel.
        editor.files.next.clear();
        editor.button(u"sbtnOpen"_s)->click();
        editor.button(u"sbtnSaveAs"_s)->click();
        editor.button(u"sbtnExportToVKSF"_s)->click();
        QCOMPARE(editor.dialogs.asked.size(), boxes);
        QCOMPARE(editor.window.rows().rowCount(), 3);
    }
};

QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
