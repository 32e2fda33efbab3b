// What one spoken message costs the GUI thread: the interrupt rule as a network message takes it
// (read the run state, purge, speak, append to the event log), with the real espeak-ng voice on the
// null output and the real event log. Prints the GUI thread's CPU time per message; the system
// calls are counted by message-syscalls.sh, which runs this under strace and reads the lines of
// the main thread between the two marker calls. Asserts nothing.
//   bench_message [MESSAGES] [--trace]

#include "clock.h"
#include "eventlog.h"
#include "notifier.h"
#include "settings.h"
#include "shell.h"
#include "speech.h"
#include "trace.h"
#include "traymenumodel.h"
#include "voice.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class NoNotifier final : public Notifier
{
public:
    void balloon(const QString &, const QString &, int) override {}
};

class NoShell final : public Shell
{
public:
    void open(const QString &) override {}
    void runWithParameters(const QString &, const QString &) override {}
};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Seen in strace's output as access("/bench-message-start", …): the counting window.
void marker(const char *path)
{
    (void)access(path, F_OK);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("VOKARI_AUDIO", "null");
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int messages = args.size() > 1 && args[1].toInt() > 0 ? args[1].toInt() : 2000;
    const bool traceOn = args.contains(u"--trace"_s);

    QTemporaryDir dir;
    Trace trace(traceOn ? dir.filePath(u"trace.jsonl"_s) : QString());
    SystemClock clock;
    NoNotifier notifier;
    NoShell shell;
    TrayMenuModel menu(trace);
    TSettings settings;
    settings.saveEvents = true;
    settings.voiceFeedback = true;
    EventLog log(dir.path(), clock);
    std::unique_ptr<Voice> voice = createVoice(u"main"_s, trace);
    Speech speech(*voice, settings, log, notifier, menu, shell);

    // Warm up: first use loads the voice, the code page tables and the locale data.
    for (int i = 0; i < 20; ++i)
        speech.interrupt(u"준비 메세지 %1"_s.arg(i));

    const QString base = u"네트워크로 받은 메세지 입니다 "_s;
    marker("/bench-message-start");
    const double cpuBefore = threadCpuSeconds();
    for (int i = 0; i < messages; ++i)
        speech.interrupt(base + QString::number(i));
    const double cpu = threadCpuSeconds() - cpuBefore;
    marker("/bench-message-end");

    std::printf("messages: %d, trace %s\n", messages, traceOn ? "on" : "off");
    std::printf("GUI thread CPU per message: %.1f us\n", cpu / messages * 1e6);
    voice->purge();
    return 0;
}
