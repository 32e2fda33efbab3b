// VokariEditor's window titles as the window manager reads them (_NET_WM_NAME on the X display),
// not as windowTitle() says: Qt may add to a title on its way to the display.
#include "AddModifyVokariEditor.h"
#include "filechooser.h"
#include "messageboxdialogs.h"
#include "muVokariEditor.h"
#include "trace.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The title xprop reads from the window, or what went wrong.
QString shownTitle(const QWidget *window)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-id"_s, QString::number(window->winId()), u"_NET_WM_NAME"_s});
    if (!xprop.waitForFinished(5000))
        return u"(xprop did not answer)"_s;
    // _NET_WM_NAME(UTF8_STRING) = "Adding new data"
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = out.indexOf(u'"');
    return open < 0 || !out.endsWith(u'"') ? out : out.mid(open + 1, out.size() - open - 2);
}

class NoFiles final : public FileChooser
{
public:
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

} // namespace

class TestEditorTitles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != u"xcb")
            QSKIP("needs an X display (scripts/with-test-services.sh)");
        if (QStandardPaths::findExecutable(u"xprop"_s).isEmpty())
            QSKIP("needs xprop (x11-utils)");
    }

    void everyWindowShowsItsOwnTitleOnly()
    {
        Trace trace;
        MessageBoxDialogs dialogs;
        NoFiles files;
        TfrmVokariEditor window(dialogs, files, trace);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(shownTitle(&window), u"Vokari Editor"_s);

        // The item dialog, filled in and saved: the list is modified from then on.
        QString dialogTitle;
        QTimer::singleShot(0, window.itemDialog(), [&] {
            TfrmAddModifyVokariEditor *dialog = window.itemDialog();
            if (QTest::qWaitForWindowExposed(dialog))
                dialogTitle = shownTitle(dialog);
            dialog->findChild<QLineEdit *>(u"edText1"_s)->setText(u"hello"_s);
            dialog->findChild<QPushButton *>(u"sbtnSave"_s)->click();
        });
        window.findChild<QPushButton *>(u"sbtnNewItem"_s)->click();
        QCOMPARE(dialogTitle, u"Adding new data"_s);
        QVERIFY(window.isModified());

        // "New" asks first; the box is answered No.
        QString boxTitle;
        QTimer::singleShot(0, &window, [&] {
            QWidget *box = nullptr;
            QTRY_VERIFY((box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())));
            if (QTest::qWaitForWindowExposed(box))
                boxTitle = shownTitle(box);
            static_cast<QMessageBox *>(box)->button(QMessageBox::No)->click();
        });
        window.findChild<QPushButton *>(u"sbrnNew"_s)->click();
        QCOMPARE(boxTitle, u"Confirm"_s);
        QVERIFY(window.isModified());
    }
};

int main(int argc, char *argv[])
{
    // The test registration picks the offscreen platform; the titles exist only on a display.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TfrmVokariEditor::setApplicationIdentity();
    TestEditorTitles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editortitles.moc"
