#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <utility>

// The streams the sound server of PULSE_SERVER has for application, as pactl lists them: "corked"
// or "playing" for each; {"no answer"} when pactl could not be asked.
inline QStringList soundServerStreams(const QString &application)
{
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return {QStringLiteral("no answer")};
    QStringList streams;
    const QString named = QStringLiteral("application.name = \"") + application + QLatin1Char('"');
    for (const QString &input : QString::fromUtf8(pactl.readAllStandardOutput()).split(QStringLiteral("Sink Input #")))
        if (input.contains(named))
            streams.append(input.contains(QStringLiteral("Corked: yes")) ? QStringLiteral("corked") : QStringLiteral("playing"));
    return streams;
}

// How often the threads of this process whose name starts with prefix have been put on a CPU:
// each time is a wake-up (the third field of the scheduler's statistics).
inline qint64 threadRuns(const QByteArray &prefix)
{
    qint64 runs = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith(prefix) && stat.open(QIODevice::ReadOnly))
            runs += stat.readAll().trimmed().split(' ').value(2).toLongLong();
    }
    return runs;
}

// Waits until those threads have slept for 300 ms on end (at most ten seconds), so that what a
// server sends after a track has come before wake-ups are counted; returns their runs then.
inline qint64 threadRunsOnceQuiet(const QByteArray &prefix)
{
    qint64 runs = threadRuns(prefix);
    for (int i = 0; i < 30; ++i) {
        QThread::msleep(300);
        const qint64 earlier = std::exchange(runs, threadRuns(prefix));
        if (runs == earlier)
            break;
    }
    return runs;
}

// A PulseAudio server of the test's own, with a null sink, which the test can stop and start
// again on the same socket: a server that goes away and comes back. PULSE_SERVER names it while
// it lives, for the streams the test opens and for soundServerStreams().
class OwnSoundServer
{
public:
    OwnSoundServer() { qputenv("PULSE_SERVER", address()); }
    ~OwnSoundServer()
    {
        stop();
        if (m_hadServer)
            qputenv("PULSE_SERVER", m_formerServer);
        else
            qunsetenv("PULSE_SERVER");
    }

    QByteArray address() const { return "unix:" + QFile::encodeName(m_dir.filePath(QStringLiteral("pulse.sock"))); }

    // False when the server did not take connections within ten seconds.
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_server.setProcessEnvironment(environment);
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--system=false"), QStringLiteral("--log-target=file:") + m_dir.filePath(QStringLiteral("log")),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=nullsink"),
                        QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                                                 + m_dir.filePath(QStringLiteral("pulse.sock"))});
        if (!m_server.waitForStarted())
            return false;
        for (int i = 0; i < 100; ++i) {
            QProcess pactl;
            pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
            if (pactl.waitForFinished(10000) && pactl.exitCode() == 0)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Gone at once, as a server that crashed: its clients see their connections close.
    void stop()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished();
    }

private:
    const bool m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    const QByteArray m_formerServer = qgetenv("PULSE_SERVER");
    QTemporaryDir m_dir;
    QProcess m_server;
};
