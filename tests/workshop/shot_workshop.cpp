// Shows the workshop window and saves a picture of each page, with a sample in each memo, so its
// look (clipped captions, missing Korean glyphs, overlaps) can be checked by eye:
//   shot_workshop OUTDIR
#include "dialogs.h"
#include "httpclient.h"
#include "muMessageTest.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class SilentDialogs final : public Dialogs
{
public:
    void message(const QString &, const QString &, Icon) override {}
    bool question(const QString &, const QString &, Icon) override { return false; }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: shot_workshop OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QFont font = app.font();
    font.setFamilies({u"Noto Sans CJK KR"_s, u"NanumGothic"_s});
    app.setFont(font);

    const std::unique_ptr<HttpClient> http = createHttpClient();
    SilentDialogs dialogs;
    TfrmVokariMsgTest window(*http, dialogs, QDir::temp().filePath(u"no-vokari-here"_s));
    // A window manager for tests maximises every window; the picture should show the real size.
    window.setWindowFlag(Qt::BypassWindowManagerHint);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);   // the start-up activation
    window.findChild<QAction *>(u"pmSampleTagged"_s)->trigger();
    window.MemoIPSend->setPlainText(u"안녕하세요?\n보카리입니다."_s);
    window.memoClipboardTTS->setPlainText(u"클립보드로 보낼 글입니다."_s);

    for (int page = 0; page < window.PageControl1->count(); ++page) {
        window.PageControl1->setCurrentIndex(page);
        QTest::qWait(100);
        const QString file = out.filePath(u"page%1.png"_s.arg(page + 1));
        if (!window.grab().save(file))
            return 1;
        std::printf("%s\n", qPrintable(file));
    }
    // The samples menu, opened, on the whole screen.
    QMenu *samples = window.findChild<QMenu *>(u"pmSamples"_s);
    window.menuBar()->setActiveAction(samples->menuAction());
    QTest::qWait(300);
    if (QScreen *screen = window.screen())
        screen->grabWindow(0).save(out.filePath(u"menu.png"_s));
    return 0;
}
