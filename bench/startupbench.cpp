// How quickly the real vokari program starts and how little it costs while it waits: start to
// status balloon (the tray is up) and to the greeting handed to the voice, as the median of several
// starts; then, with the default features on, CPU time and resident memory over an idle minute.
// Prints figures; asserts nothing.
//   bench_startup [--runs N] [--idle SECONDS] [--settle SECONDS] [--idle-greeting] [--display] [--device-audio]
// --display runs on $DISPLAY (with a tray host) instead of headless; --device-audio uses the
// sound server instead of the null output. The idle period begins --settle seconds (default 3)
// after the start; --idle-greeting has the program greet at that start, so the voice has used its
// stream on the sound server (which it closes some seconds after the greeting) before the idle time.

#include "settingsrecord.h"
#include "vokariprocess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Options
{
    int runs = 10;
    int idleSeconds = 60;
    int settleSeconds = 3;
    bool idleGreeting = false;
    bool display = false;
    bool deviceAudio = false;
};

void configure(VokariProcess &vokari, const Options &options)
{
    if (options.display)
        vokari.setDisplay(qEnvironmentVariable("DISPLAY"));
    if (options.deviceAudio)
        vokari.unsetEnv(u"VOKARI_AUDIO"_s);
}

bool writeSettings(const QString &appDir, bool greeting, bool receiving = false)
{
    // What a new user has after the first "설정 저장": the defaults, features restored at start.
    TSettings s;
    applySettingsDefaults(s, appDir);
    s.startWithFunctions = true;
    s.greetingAtStart = greeting;
    if (receiving) {
        // Messages from other programs: the local channel and the message server on a loopback port.
        s.appMessageMode = true;
        s.serverMode = true;
        s.serverIP = u"127.0.0.1"_s;
        s.serverPort = u"47611"_s;
    }
    QFile file(appDir + u"/vokari.ini"_s);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(encodeSettings(s)) == SettingsRecordSize;
}

// Milliseconds from `spawn` to the first trace line of event ev (and text, when given).
std::optional<qint64> msTo(const VokariProcess &vokari, const QDateTime &spawn, const QString &ev,
                           const QString &text = {})
{
    for (const QJsonObject &line : vokari.trace().events(ev)) {
        if (!text.isEmpty() && line.value(u"text"_s).toString() != text)
            continue;
        const QDateTime t = QDateTime::fromString(line.value(u"t"_s).toString(), u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
        if (t.isValid())
            return spawn.msecsTo(t);
    }
    return std::nullopt;
}

struct Figures
{
    std::vector<qint64> values;
    void add(qint64 v) { values.push_back(v); }
    qint64 median() const
    {
        if (values.empty())
            return 0;
        std::vector<qint64> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.size() % 2 ? sorted[sorted.size() / 2] : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2;
    }
    void print(const char *what) const
    {
        if (values.empty()) {
            std::printf("  %-40s no figures\n", what);
            return;
        }
        std::vector<qint64> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const qint64 median = this->median();
        std::printf("  %-40s median %4lld ms   min %4lld   max %4lld   (%zu runs)\n", what, static_cast<long long>(median),
                    static_cast<long long>(sorted.front()), static_cast<long long>(sorted.back()), sorted.size());
        QStringList each;
        for (const qint64 v : values)
            each.append(QString::number(v));
        std::printf("  %-40s %s\n", "", qPrintable(u"each: "_s + each.join(u' ')));
    }
};

// True when the program has a mapped window on the display: its tray icon, once the tray host
// has embedded it (the settings window stays hidden).
bool trayIconShown(qint64 pid)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)});
    return xdotool.waitForFinished(2000) && xdotool.exitCode() == 0 && !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

// The tray host may still be starting beside the benchmark.
bool waitForTrayHost()
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 15000) {
        QProcess xdotool;
        xdotool.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"tint2"_s});
        if (xdotool.waitForFinished(2000) && xdotool.exitCode() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

// The trivial Qt program, on the same platform as Vokari: offscreen, or the display.
void configureFloor(QProcess &floor, const Options &options)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!options.display)
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    floor.setProcessEnvironment(env);
    floor.setProgram(QString::fromUtf8(VOKARI_QTFLOOR));
}

// Milliseconds from spawn until the trivial Qt program has drawn its window; nullopt on failure.
std::optional<qint64> floorStart(const Options &options)
{
    QProcess floor;
    configureFloor(floor, options);
    const qint64 spawn = QDateTime::currentMSecsSinceEpoch();
    floor.start();
    std::optional<qint64> shown;
    if (floor.waitForStarted(5000)) {
        while (!floor.canReadLine() && floor.waitForReadyRead(15000)) {
        }
        const QByteArray line = floor.readLine().trimmed();
        if (line.startsWith("shown "))
            shown = line.mid(6).toLongLong() - spawn;
    }
    floor.kill();
    floor.waitForFinished(5000);
    return shown;
}

// Milliseconds from just before one start of Vokari, the greeting on, to its status balloon and
// greeting in the trace and, when watchIcon, to its tray icon shown; nullopt on failure.
struct StartTimes
{
    qint64 balloon = 0;
    qint64 greeting = 0;
    std::optional<qint64> icon;
};

std::optional<StartTimes> startVokari(const Options &options, bool watchIcon)
{
    const QString greetingText = u"보카리를 시작합니다."_s;
    VokariProcess vokari;
    configure(vokari, options);
    if (!writeSettings(vokari.appDir(), true) || !vokari.provisionAppDir())
        return std::nullopt;
    const QDateTime spawn = QDateTime::currentDateTime();
    QElapsedTimer sinceSpawn;
    sinceSpawn.start();
    if (!vokari.launch()) {
        std::fprintf(stderr, "%s\n", qPrintable(vokari.diagnostics()));
        return std::nullopt;
    }
    // The trace carries its own times; the icon is looked for as fast as xdotool allows.
    std::optional<qint64> iconMs;
    bool greeted = false;
    while (sinceSpawn.elapsed() < 15000 && vokari.isRunning()) {
        if (watchIcon && !iconMs && trayIconShown(vokari.pid()))
            iconMs = sinceSpawn.elapsed();
        greeted = greeted || msTo(vokari, spawn, u"speak"_s, greetingText).has_value();
        if (greeted && (iconMs || !watchIcon))
            break;
        QThread::msleep(watchIcon ? 1 : 5);
    }
    if (!greeted || (watchIcon && !iconMs)) {
        std::fprintf(stderr, "not ready in time\n%s\n", qPrintable(vokari.diagnostics()));
        return std::nullopt;
    }
    StartTimes times{*msTo(vokari, spawn, u"balloon"_s), *msTo(vokari, spawn, u"speak"_s, greetingText), iconMs};
    vokari.stop();
    return times;
}

bool measureStart(const Options &options)
{
    Figures floorShown;
    Figures balloon;
    Figures greeting;
    Figures icon;
    for (int i = 0; i < options.runs; ++i) {
        // The floor and Vokari take turns, so both see the same machine.
        const std::optional<qint64> floorMs = floorStart(options);
        if (!floorMs) {
            std::fprintf(stderr, "the trivial Qt program did not show its window\n");
            return false;
        }
        floorShown.add(*floorMs);
        const std::optional<StartTimes> times = startVokari(options, false);
        if (!times)
            return false;
        balloon.add(times->balloon);
        greeting.add(times->greeting);
    }
    // Looking for the icon starts an xdotool every millisecond, which takes the machine from the
    // start it times: the icon has starts of its own, so the greeting's figures do not pay for it.
    for (int i = 0; options.display && i < options.runs; ++i) {
        const std::optional<StartTimes> times = startVokari(options, true);
        if (!times)
            return false;
        icon.add(*times->icon);
    }
    std::printf("Start (%s, %s audio):\n", options.display ? "on the display" : "headless",
                options.deviceAudio ? "device" : "null");
    floorShown.print("trivial Qt program: start to window drawn");
    balloon.print("start to status balloon");
    greeting.print("start to greeting queued");
    std::printf("  %-40s %.2f (goal: at most 1.5 times the trivial program)\n",
                "greeting queued / trivial program", double(greeting.median()) / double(floorShown.median()));
    if (options.display)
        icon.print("start to tray icon shown (polled)");
    return true;
}

struct CpuSample
{
    qint64 ticks = -1;   // utime + stime of /proc/PID/stat, in clock ticks
    qint64 ns = -1;      // time on a CPU of every thread now alive, from the scheduler
    qint64 runs = 0;     // times those threads were put on a CPU: each wake-up is one
};

QByteArray readProc(const QString &path)
{
    // Files under /proc report no size; readAll() reads them whole all the same.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CpuSample cpuUsed(qint64 pid)
{
    CpuSample sample;
    const QByteArray stat = readProc(u"/proc/%1/stat"_s.arg(pid));
    // Fields after the command name, which may hold spaces: state is the first, utime the 12th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() >= 13)
        sample.ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    // Ticks are 10 ms apart, too coarse for a program that sleeps; schedstat counts nanoseconds.
    const QDir tasks(u"/proc/%1/task"_s.arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray schedstat = readProc(tasks.filePath(task) + u"/schedstat"_s);
        const QList<QByteArray> fields = schedstat.trimmed().split(' ');
        if (fields.size() >= 3) {
            sample.ns = std::max<qint64>(sample.ns, 0) + fields.at(0).toLongLong();
            sample.runs += fields.at(2).toLongLong();
        }
    }
    return sample;
}

qint64 statusKb(qint64 pid, const QByteArray &key)
{
    for (const QByteArray &line : readProc(u"/proc/%1/status"_s.arg(pid)).split('\n'))
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

struct IdleFigures
{
    double cpuPercent = 0;
    double tickSeconds = 0;
    double wakeUpsPerSecond = 0;
    qint64 rssKb = -1;
    qint64 privateKb = -1;
    qint64 hwmKb = -1;
    qint64 threads = -1;
};

// What a process used between two samples, and its memory and threads at the end.
std::optional<IdleFigures> idleFigures(qint64 pid, const CpuSample &before, const CpuSample &after, double seconds)
{
    if (before.ticks < 0 || after.ticks < 0)
        return std::nullopt;
    IdleFigures f;
    f.tickSeconds = double(after.ticks - before.ticks) / double(::sysconf(_SC_CLK_TCK));
    const double cpuSeconds = after.ns >= 0 && before.ns >= 0 ? double(after.ns - before.ns) / 1e9 : f.tickSeconds;
    f.cpuPercent = 100.0 * cpuSeconds / seconds;
    f.wakeUpsPerSecond = double(after.runs - before.runs) / seconds;
    f.rssKb = statusKb(pid, "VmRSS");
    // Memory of this process alone, not shared with others (the libraries' code is).
    f.privateKb = 0;
    for (const QByteArray &line : readProc(u"/proc/%1/smaps_rollup"_s.arg(pid)).split('\n'))
        if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
            f.privateKb += line.mid(14).trimmed().split(' ').first().toLongLong();
    f.hwmKb = statusKb(pid, "VmHWM");
    f.threads = statusKb(pid, "Threads");
    return f;
}

void printIdle(const char *who, const IdleFigures &f)
{
    std::printf("  %s\n", who);
    std::printf("    %-38s %.3f %% of one core (utime + stime in 10 ms ticks: %.2f s)\n", "CPU", f.cpuPercent,
                f.tickSeconds);
    std::printf("    %-38s %.2f per second (the threads' runs on a CPU, schedstat)\n", "wake-ups", f.wakeUpsPerSecond);
    std::printf("    %-38s %.1f MB (peak %.1f MB), private %.1f MB\n", "resident memory (VmRSS)", f.rssKb / 1024.0,
                f.hwmKb / 1024.0, f.privateKb / 1024.0);
    std::printf("    %-38s %lld\n", "threads", static_cast<long long>(f.threads));
}

bool measureIdle(const Options &options)
{
    // Vokari with the time announcement, the sponsor signal, the local channel and the message
    // server on; beside it, over the same seconds, the trivial Qt program with its window.
    VokariProcess vokari;
    configure(vokari, options);
    if (!writeSettings(vokari.appDir(), options.idleGreeting, true) || !vokari.provisionAppDir())
        return false;
    if (!vokari.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(vokari.diagnostics()));
        return false;
    }
    QProcess floor;
    configureFloor(floor, options);
    floor.start();
    if (!floor.waitForStarted(5000)) {
        std::fprintf(stderr, "the trivial Qt program did not start\n");
        return false;
    }
    QThread::sleep(options.settleSeconds);   // let start-up work and the primed voice settle
    const qint64 pid = vokari.pid();
    const qint64 floorPid = floor.processId();
    const CpuSample before = cpuUsed(pid);
    const CpuSample floorBefore = cpuUsed(floorPid);
    QElapsedTimer elapsed;
    elapsed.start();
    QThread::sleep(options.idleSeconds);
    const CpuSample after = cpuUsed(pid);
    const CpuSample floorAfter = cpuUsed(floorPid);
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    const std::optional<IdleFigures> mine = idleFigures(pid, before, after, seconds);
    const std::optional<IdleFigures> floors = idleFigures(floorPid, floorBefore, floorAfter, seconds);
    const qsizetype balloons = vokari.trace().events(u"balloon"_s).size();
    const qsizetype spoken = vokari.trace().events(u"speak"_s).size();
    vokari.stop();
    floor.kill();
    floor.waitForFinished(5000);
    if (!mine || !floors)
        return false;

    std::printf("Idle %.0f s (%s, %s audio; goals: under 0.01 %% of one core, wake-ups within 0.1 per second of the trivial program):\n", seconds,
                options.display ? "on the display" : "headless", options.deviceAudio ? "device" : "null");
    printIdle("Vokari: time announcement, sponsor signal, local channel, message server", *mine);
    std::printf("    %-38s %lld balloons, %lld speak lines in the trace\n", "activity",
                static_cast<long long>(balloons), static_cast<long long>(spoken));
    printIdle("trivial Qt program", *floors);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == u"--runs" && i + 1 < args.size())
            options.runs = args.at(++i).toInt();
        else if (args.at(i) == u"--idle" && i + 1 < args.size())
            options.idleSeconds = args.at(++i).toInt();
        else if (args.at(i) == u"--settle" && i + 1 < args.size())
            options.settleSeconds = args.at(++i).toInt();
        else if (args.at(i) == u"--idle-greeting")
            options.idleGreeting = true;
        else if (args.at(i) == u"--display")
            options.display = true;
        else if (args.at(i) == u"--device-audio")
            options.deviceAudio = true;
        else {
            std::fprintf(stderr, "usage: bench_startup [--runs N] [--idle SECONDS] [--settle SECONDS] [--idle-greeting] [--display] [--device-audio]\n");
            return 2;
        }
    }
    if (VokariProcess::programPath().isEmpty())
        qputenv("VOKARI_BUILD_APPDIR", VOKARI_BUILD_APPDIR);
    if (options.display && qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "--display needs DISPLAY (run under scripts/with-test-services.sh)\n");
        return 2;
    }
    if (options.display && !waitForTrayHost())
        std::fprintf(stderr, "warning: no tray host (tint2) showed up on the display\n");
    std::printf("program: %s\n", qPrintable(VokariProcess::programPath()));
    if (options.runs > 0 && !measureStart(options))
        return 1;
    if (options.idleSeconds > 0 && !measureIdle(options))
        return 1;
    return 0;
}
