#pragma once

#include "tracereader.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The real vokari program, started for one test. Each instance gets its own program folder, lock
// folder, trace file and output files, so two can run side by side; point a second one at the
// first one's folders to make them meet. By default it runs headless (no DISPLAY), with the null
// audio output, in dry-run mode and with every question answered "yes".
//
// The process never outlives its VokariProcess: the destructor stops it (SIGTERM, then SIGKILL),
// and the kernel kills it if the test process itself dies.
class VokariProcess
{
public:
    VokariProcess();
    ~VokariProcess();
    VokariProcess(const VokariProcess &) = delete;
    VokariProcess &operator=(const VokariProcess &) = delete;

    // The program under test: $VOKARI_BUILD_APPDIR/vokari (set by the test registration).
    static QString programPath();

    // Settings for the next start; each keeps its default unless set.
    void setProgram(const QString &path);     // default: programPath()
    void setAppDir(const QString &dir);        // default: a fresh, empty temporary folder
    void setRuntimeDir(const QString &dir);    // XDG_RUNTIME_DIR; default: a private folder, mode 0700
    void setAudio(const QString &audio);       // VOKARI_AUDIO; default "null"
    void setAnswer(const QString &answer);     // VOKARI_ANSWER; default "yes"
    void setDisplay(const QString &display);   // X display to run on; default empty: headless
    // Runs the program without the privilege to bind ports below 1024, as an ordinary user: a
    // test run as root then meets port 80 as users do (left out) and never the machine's own server.
    void setWithoutPrivilegedPorts();
    void setEnv(const QString &name, const QString &value);   // any other variable
    void unsetEnv(const QString &name);
    // Runs the program under libfaketime, its clock set by moment ("@2024-03-05 15:04:05 x20":
    // starting then and running twenty times faster). False when libfaketime is not installed.
    bool setFakeTime(const QString &moment);
    // Writes a file into the program folder; false when it was not written whole.
    bool writeAppFile(const QString &name, const QByteArray &bytes) const;
    // The whole of a file in the program folder; empty when it cannot be read.
    QByteArray readAppFile(const QString &name) const;

    // Copies SOUND/ and help/ from the build's program folder into the program folder, for
    // features that play or open them.
    bool provisionAppDir() const;

    // Starts the program and waits until it is ready: its status balloon and the start-up speech
    // are in the trace. False when it failed to start, ended or was not ready in time (it is then
    // stopped; see diagnostics()).
    // Each start begins a fresh trace and fresh output files.
    bool start(int timeoutMs = 15000);
    // Starts the program without waiting (for instances expected to end at once).
    bool launch();
    bool waitReady(int timeoutMs = 15000);
    bool isReady() const;

    // SIGTERM, then wait; SIGKILL when it has not ended within timeoutMs. True when it ended by
    // itself, in time, with exit code 0.
    bool stop(int timeoutMs = 10000);
    // SIGKILL, as a crash would end it: its lock file stays behind.
    void kill();
    bool waitForExit(int timeoutMs = 10000);
    bool isRunning() const;
    qint64 pid() const;
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;

    QString appDir() const;
    QString appFile(const QString &name) const;   // appDir() + "/" + name
    QString runtimeDir() const;
    const TraceReader &trace() const { return *m_trace; }
    QString standardOutput() const;               // what it printed so far
    QString standardError() const;
    // The said texts of the event log "events.lst", read back from code page 949.
    QStringList loggedSays() const;

    // What went wrong, for QVERIFY2: the last error, exit state and the tail of its output.
    QString diagnostics() const;

private:
    QProcessEnvironment environment() const;

    QTemporaryDir m_ownDir;          // trace and output files
    QTemporaryDir m_ownAppDir;
    QTemporaryDir m_ownRuntimeDir;
    QString m_program;
    bool m_withoutPrivilegedPorts = false;
    QString m_appDir;
    QString m_runtimeDir;
    QString m_display;
    QHash<QString, QString> m_env;   // a null value removes the variable
    std::unique_ptr<TraceReader> m_trace;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};
