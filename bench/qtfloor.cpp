// The floor for the start-up benchmark: the least a Qt Widgets program does before it can show
// anything — start, open one window, draw it — and then wait. It prints the wall-clock time in
// milliseconds since the epoch once the window has been drawn, and idles until it is ended.

#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    // Queued behind the expose and paint events of the first show.
    QTimer::singleShot(0, &app, [] {
        std::printf("shown %lld\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        std::fflush(stdout);
    });
    return app.exec();
}
