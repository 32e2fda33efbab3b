// Shows the editor window with a few rows and the item dialog while it changes a row, and saves a
// picture of each, so their look (clipped captions, missing glyphs, overlaps) can be checked by eye:
//   shot_editor OUTDIR
#include "AddModifyVokariEditor.h"
#include "dialogs.h"
#include "filechooser.h"
#include "filewriting.h"
#include "muVokariEditor.h"
#include "textlines.h"
#include "trace.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Drops every message and answers yes to every question, so no modal box stops the run between the
// two pictures.
class SilentDialogs final : public Dialogs
{
public:
    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &, const QString &, Icon) override { return true; }
};

// Open always returns path, so the Open button loads the sample project; save requests get an
// empty name, the same as a cancelled picker.
class OneFile final : public FileChooser
{
public:
    QString openFileName(const QString &, const QString &) override { return path; }
    QString saveFileName(const QString &, const QString &) override { return {}; }
    QString path;
};

// Waits until the widget is exposed, then 300 ms more before grabbing it, prints the target path
// and returns whether the PNG was written; a widget that never gets exposed yields false and no
// file.
bool grab(QWidget *widget, const QDir &out, const QString &name)
{
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    QTest::qWait(300);
    const QPixmap picture = widget->grab();
    const QString path = out.filePath(name);
    std::printf("%s\n", qPrintable(path));
    return picture.save(path);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_editor OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The result of mkpath is not checked; an unusable folder shows up later as a failed save
    // inside grab.
    QDir().mkpath(out.path());

    const QString project = out.filePath(u"sample.vkeditor"_s);
    // Three rows in the project format, ten numbered columns each: Korean text, an English row
    // with a Spanish second voice and count 3, and a <time> placeholder, so long captions and
    // mixed scripts all appear.
    writeTextLines(project,
                   {u"<item><1>안녕하세요</1><2>2</2><3></3><4>412</4><5>안녕하세요</5><6>1</6><7>1</7><8>412</8><9></9><10>1</10></item>"_s,
                    u"<item><1>Good morning</1><2>3</2><3>오늘도 힘내요</3><4>409</4><5>Good morning</5><6>5</6><7>0</7>"
                    u"<8>40a</8><9>Buenos días</9><10>2</10></item>"_s,
                    u"<item><1>지금은 <time>입니다</1><2>1</2><3>물 한 잔 드세요</3><4>412</4><5>지금은 <time>입니다</5>"
                    u"<6>2</6><7>2</7><8>412</8><9>물 한 잔 드세요</9><10>1</10></item>"_s});

    SilentDialogs dialogs;
    OneFile files;
    files.path = project;
    Trace trace;
    TfrmVokariEditor window(dialogs, files, trace);
    window.resize(window.minimumSize());
    window.show();
    window.findChild<QPushButton *>(u"sbtnOpen"_s)->click();
    auto *list = window.findChild<QTreeView *>(u"ListView1"_s);
    // Row 1 is selected so the window picture shows a highlighted row.
    list->setCurrentIndex(list->model()->index(1, 0));
    if (!grab(&window, out, u"editor-window.png"_s))
        return 1;

    bool dialogShot = false;
    // The item dialog is modal, so the double click below blocks until it closes; the grab and the
    // reject are queued beforehand and run inside the dialog's own event loop.
    QTimer::singleShot(0, window.itemDialog(), [&] {
        dialogShot = grab(window.itemDialog(), out, u"item-dialog.png"_s);
        window.itemDialog()->reject();
    });
    // Emitting doubleClicked opens the dialog on row 1 for modifying; once reject ends it,
    // dialogShot tells whether the second picture was saved.
    list->doubleClicked(list->model()->index(1, 1));
    return dialogShot ? 0 : 1;
}
