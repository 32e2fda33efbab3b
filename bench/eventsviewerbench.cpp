// How quickly the events viewer shows a big log: a generated event log of SIZE MiB (code page 949,
// CR LF, Korean texts of mixed length, some with line breaks), opened in the viewer's window.
// Prints figures; asserts nothing.
//   bench_eventsviewer [--mib SIZE] [--runs N]
// Runs on $DISPLAY when there is one, else on the offscreen platform.

#include "cp949.h"
#include "eventline.h"
#include "eventlistmodel.h"
#include "eventlogreader.h"
#include "eventswindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Options
{
    int mib = 16;
    int runs = 5;
};

Options parse(const QStringList &args)
{
    Options o;
    // Walks pairs of flag and value, so a flag given last with no value after it is ignored;
    // unrecognised arguments are skipped one at a time, and a value that is not a number reads as
    // 0.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--mib")
            o.mib = args[++i].toInt();
        else if (args[i] == u"--runs")
            o.runs = args[++i].toInt();
    }
    return o;
}

// Returns the number of entries written.
int writeLog(const QString &path, qint64 bytes)
{
    // Seven texts of mixed length, among them one with line breaks as <br>, one with silence
    // markup and one in Latin letters only.
    const QStringList texts{
        u"보카리를 시작합니다."_s,
        u"오후 3시 정각입니다."_s,
        u"\"지금 몇 시야?\" 받음"_s,
        u"안녕하세요, 네트워크에서 온 메세지입니다. 오늘 회의는 오후 네 시에 2층 회의실에서 합니다."_s,
        u"첫째 줄<br>둘째 줄<br>셋째 줄"_s,
        u"<silence msec=\"500\"/>똠방각하, 뷁 소리가 나는 RSS 기사 제목을 읽어 드립니다"_s,
        u"Hello from the workshop"_s,
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    // A fixed seed makes every run write the same log for the same size.
    QRandomGenerator random(18);
    int count = 0;
    qint64 written = 0;
    QDateTime moment(QDate(2024, 3, 5), QTime(9, 0));
    // Stops once the target is reached or passed, so the file can exceed the size by up to one
    // line; entries are 17 seconds apart.
    while (written < bytes) {
        moment = moment.addSecs(17);
        // The AP format gives AM or PM, which are replaced with the Korean words; the running
        // count ends each text, so no two entries are the same.
        const QString line = u"<date>"_s + moment.toString(u"yy. M. d."_s) + u"</date><time>"_s
                             + moment.toString(u"AP h시 m분 s초"_s).replace(u"AM"_s, u"오전"_s).replace(u"PM"_s, u"오후"_s)
                             + u"</time><say>"_s + texts[random.bounded(int(texts.size()))] + u" "_s
                             + QString::number(count) + u"</say><timestamp>"_s + moment.toString(u"yyyyMMddHHmmss"_s)
                             + u"</timestamp>\r\n"_s;
        const QByteArray encoded = toCp949(line);
        file.write(encoded);
        // Counts encoded bytes, not characters, so the target is the file's size on disk.
        written += encoded.size();
        ++count;
    }
    return count;
}

// CPU time of the whole process (all threads), in ms: on a machine shared with other work the
// wall time swings, the work done does not.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // Seconds and nanoseconds to ms: 2 s and 250000000 ns give 2250.0.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time and CPU time of one step.
class Stopwatch
{
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = cpuMs();
    }
    double wallMs() const { return m_wall.nsecsElapsed() / 1e6; }
    // CPU of all threads since restart(), so work done on the reader's or the view's threads
    // counts too.
    double cpuUsedMs() const { return cpuMs() - m_cpu; }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

struct Figures
{
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Stopwatch &watch)
    {
        wall.push_back(watch.wallMs());
        cpu.push_back(watch.cpuUsedMs());
    }
    // Takes its argument by value and sorts that copy; for an even count it picks the upper
    // middle, as index 2 of 4.
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    void print(const char *what) const
    {
        std::printf("%-40s wall median %7.1f ms (min %7.1f, max %7.1f)   CPU median %7.1f ms   %zu runs\n", what,
                    median(wall), *std::min_element(wall.begin(), wall.end()),
                    *std::max_element(wall.begin(), wall.end()), median(cpu), wall.size());
    }
};

// Resident set size in KiB from the VmRSS line, or -1 when the file cannot be read or has no such
// line; for "VmRSS:    51200 kB" the first word after the label, 51200, is returned.
long residentKib()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Only when neither a platform nor a display is set, so an explicit QT_QPA_PLATFORM wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parse(app.arguments());

    QTemporaryDir dir;
    const QString log = dir.filePath(u"events.lst"_s);
    // MiB to bytes: 16 << 20 is 16777216.
    const int entries = writeLog(log, qint64(options.mib) << 20);
    std::printf("log: %d MiB, %d entries, platform %s\n", options.mib, entries,
                qPrintable(QGuiApplication::platformName()));

    Figures readFigures;
    for (int run = 0; run < options.runs; ++run) {
        // A new reader each run, so every run reads and decodes the whole file from the start.
        EventLogReader reader(log);
        qsizetype read = 0;
        QObject::connect(&reader, &EventLogReader::entriesRead, &reader,
                         [&read](const QList<EventEntry> &batch, bool) { read += batch.size(); });
        Stopwatch watch;
        // The count is checked right after poll() returns, so this expects every batch to arrive
        // within the call.
        reader.poll();
        readFigures.add(watch);
        if (read != entries)
            std::printf("read %lld entries, expected %d\n", qint64(read), entries);
    }
    readFigures.print("read, decode, parse (the reader)");

    std::printf("resident memory before the window: %.1f MiB\n", residentKib() / 1024.0);
    Figures shownFigures;
    Figures searchFigures;
    Figures clearFigures;
    long rss = 0;
    for (int run = 0; run < options.runs; ++run) {
        Stopwatch watch;
        // The stopwatch already runs, so making the window and its first read are in the figure.
        EventsWindow window(log);
        window.resize(820, 540);
        window.show();
        QEventLoop loop;
        // Several entriesShown signals may come before the model holds every entry; only the one
        // that completes it ends the loop.
        QObject::connect(&window, &EventsWindow::entriesShown, &loop, [&] {
            if (window.model().rowCount() >= entries)
                loop.quit();
        });
        loop.exec();
        auto *view = window.findChild<QTreeView *>(u"ListViewEvents"_s);
        view->viewport()->repaint();   // painted: the newest rows are on screen
        shownFigures.add(watch);
        // Keeps the largest resident size seen over all runs.
        rss = std::max(rss, residentKib());

        auto *search = window.findChild<QLineEdit *>(u"edSearch"_s);
        // The filter and the forced synchronous repaint both fall inside the timed step.
        watch.restart();
        search->setText(u"회의실"_s);
        view->viewport()->repaint();
        searchFigures.add(watch);
        watch.restart();
        search->clear();
        view->viewport()->repaint();
        clearFigures.add(watch);
    }
    shownFigures.print("window made to the whole log shown");
    searchFigures.print("search typed to the list filtered");
    clearFigures.print("search cleared to the whole list");
    // The peak is in KiB; divided by 1024 for MiB.
    std::printf("resident memory with the log shown: %.1f MiB\n", rss / 1024.0);
    return 0;
}
