// The keyboard path through every window of the four programs: Tab reaches every control, and in
// the order a reader takes the window in (down the rows, along each row, a column to the right
// after the one on its left), never jumping back up or back along a row. Each page of a tab widget
// is taken on its own.
#include "filechooser.h"
#include "fixtures.h"
#include "httpclient.h"
#include "muMessageTest.h"
#include "muVokariEditor.h"
#include "AddModifyVokariEditor.h"
#include "eventswindow.h"
#include "recordingdialogs.h"
#include "trace.h"
#include "vokariwindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

QString nameOf(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget); button && !button->text().isEmpty())
        name += u" \""_s + button->text().trimmed() + u'"';
    return name;
}

// Widgets a user works with; each must take the focus from the keyboard. A list's header and
// scroll bars are worked from the list.
bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget) || qobject_cast<const QHeaderView *>(widget))
        return false;
    if (qobject_cast<const QAbstractButton *>(widget) && qobject_cast<const QTabBar *>(widget->parentWidget()))
        return false;   // the tab bar's own scroll buttons; the bar is reached by Tab and moved by arrows
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractItemView *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
           || qobject_cast<const QTabBar *>(widget);
}

bool reachedByTab(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

// What is wrong with the Tab path through the window as it is shown now.
QStringList tabPathProblems(QWidget *window, const QString &where)
{
    QStringList problems;
    QList<QWidget *> path;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (w->isVisible() && w->window() == window && reachedByTab(w) && isControl(w))
            path << w;
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isVisible() && w->window() == window && isControl(w) && !reachedByTab(w) && !w->focusProxy()
            && !path.contains(w) && !qobject_cast<QLineEdit *>(w->parentWidget()) && w->objectName() != u"qt_spinbox_lineedit")
            problems << where + u": Tab never reaches "_s + nameOf(w);
    }
    const auto place = [window](const QWidget *w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
    for (qsizetype i = 1; i < path.size(); ++i) {
        const QRect from = place(path[i - 1]);
        const QRect to = place(path[i]);
        const bool sameRow = to.top() < from.bottom() && from.top() < to.bottom();
        const bool backAlongRow = sameRow && to.right() < from.left();
        const bool backUp = to.bottom() < from.top() && to.left() < from.right();
        if (backAlongRow || backUp)
            problems << where + u": Tab goes back from "_s + nameOf(path[i - 1]) + u" to "_s + nameOf(path[i]);
    }
    if (!problems.isEmpty()) {
        QStringList names;
        for (const QWidget *w : path)
            names << nameOf(w);
        problems << where + u": Tab goes "_s + names.join(u" → "_s);
    }
    return problems;
}

// The window, and each page of each tab widget in it in turn.
QStringList everyPageProblems(QWidget *window, const QString &where)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {where + u": not shown"_s};
    QStringList problems = tabPathProblems(window, where);
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            problems << tabPathProblems(window, where + u" / "_s + tabs->tabText(page));
        }
    }
    problems.removeDuplicates();
    window->hide();
    return problems;
}

class NoFiles final : public FileChooser
{
public:
    QString openFileName(const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
};

} // namespace

class TestTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void vokari_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : VokariWindows::names()) {
            if (name != u"traymenu")   // a menu is gone through with the arrow keys
                QTest::newRow(qPrintable(name)) << name;
        }
    }

    void vokari()
    {
        QFETCH(QString, name);
        VokariWindows windows;
        QWidget *window = windows.create(name);
        QVERIFY(window);
        const QStringList problems = everyPageProblems(window, name);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void workshop()
    {
        const std::unique_ptr<HttpClient> http = createHttpClient();
        RecordingDialogs dialogs;
        TfrmVokariMsgTest window(*http, dialogs, u"/nonexistent/Vokari"_s);
        const QStringList problems = everyPageProblems(&window, u"workshop"_s);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void editor()
    {
        RecordingDialogs dialogs;
        NoFiles files;
        Trace trace;
        TfrmVokariEditor window(dialogs, files, trace);
        window.resize(window.minimumSize());
        QStringList problems = everyPageProblems(&window, u"editor"_s);
        problems << everyPageProblems(window.itemDialog(), u"editor item"_s);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void events()
    {
        EventsWindow window(fixturePath(u"events/events.lst"_s));
        window.resize(820, 540);
        const QStringList problems = everyPageProblems(&window, u"events"_s);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }
};

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
