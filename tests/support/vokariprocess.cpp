/*
 * Runs the vokari program as a child process with folders, environment and output files private to
 * each instance, and watches its trace file to tell when start-up is done. The setters only record
 * settings; environment() turns them into the child's environment at the next launch(). start() is
 * launch() plus waitReady(), which polls the trace through isReady(). stop(), kill() and the
 * destructor end the child, and diagnostics() gathers the last error and output tails for a
 * failure message.
 */
#include "vokariprocess.h"

#include "cp949.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Copies a folder tree without overwriting files already at the target; each call comes before "&&
// ok", so one failure never skips the later copies, and the result is false if any folder or file
// failed.
bool copyTree(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo source(it.next());
        const QString target = to + u'/' + QDir(from).relativeFilePath(source.filePath());
        if (source.isDir())
            ok = QDir().mkpath(target) && ok;
        else if (!QFileInfo::exists(target))
            ok = QFile::copy(source.filePath(), target) && ok;
    }
    return ok;
}

} // namespace

// m_appDir and m_runtimeDir start as the owned temporary folders and are only redirected by the
// setters; m_ownDir is declared before m_trace, so it exists when the trace path is built.
VokariProcess::VokariProcess()
    : m_ownDir(QDir::tempPath() + u"/vokari-process-XXXXXX"_s)
    , m_ownAppDir(QDir::tempPath() + u"/vokari-appdir-XXXXXX"_s)
    , m_ownRuntimeDir(QDir::tempPath() + u"/vokari-runtime-XXXXXX"_s)
    , m_appDir(m_ownAppDir.path())
    , m_runtimeDir(m_ownRuntimeDir.path())
    , m_trace(std::make_unique<TraceReader>(m_ownDir.filePath(u"trace.jsonl"_s)))
{
    // Qt and the lock insist on a private runtime folder.
    QFile::setPermissions(m_runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_env.insert(u"VOKARI_AUDIO"_s, u"null"_s);
    m_env.insert(u"VOKARI_ANSWER"_s, u"yes"_s);
    m_env.insert(u"VOKARI_DRY_RUN"_s, u"1"_s);
}

VokariProcess::~VokariProcess()
{
    // Gives the child five seconds after SIGTERM before SIGKILL; a never-launched instance is left
    // alone.
    stop(5000);
}

QString VokariProcess::programPath()
{
    const QString folder = qEnvironmentVariable("VOKARI_BUILD_APPDIR");
    return folder.isEmpty() ? QString() : folder + u"/vokari"_s;
}

void VokariProcess::setProgram(const QString &path)
{
    m_program = path;
}

void VokariProcess::setAppDir(const QString &dir)
{
    m_appDir = dir;
}

void VokariProcess::setRuntimeDir(const QString &dir)
{
    m_runtimeDir = dir;
}

void VokariProcess::setAudio(const QString &audio)
{
    m_env.insert(u"VOKARI_AUDIO"_s, audio);
}

void VokariProcess::setAnswer(const QString &answer)
{
    m_env.insert(u"VOKARI_ANSWER"_s, answer);
}

void VokariProcess::setDisplay(const QString &display)
{
    m_display = display;
}

// A null value becomes an empty string, so setEnv never removes a variable; only unsetEnv stores
// the null that environment() treats as removal.
void VokariProcess::setEnv(const QString &name, const QString &value)
{
    m_env.insert(name, value.isNull() ? u""_s : value);
}

void VokariProcess::setWithoutPrivilegedPorts()
{
    m_withoutPrivilegedPorts = true;
}

void VokariProcess::unsetEnv(const QString &name)
{
    m_env.insert(name, QString());
}

bool VokariProcess::setFakeTime(const QString &moment)
{
    // The first folder holding libfaketime.so.1 wins; LD_PRELOAD set earlier through setEnv is
    // replaced.
    for (const QString &folder : {u"/usr/lib/x86_64-linux-gnu/faketime"_s, u"/usr/lib/aarch64-linux-gnu/faketime"_s,
                                  u"/usr/lib/faketime"_s, u"/usr/local/lib/faketime"_s}) {
        const QString library = folder + u"/libfaketime.so.1"_s;
        if (QFile::exists(library)) {
            setEnv(u"LD_PRELOAD"_s, library);
            setEnv(u"FAKETIME"_s, moment);
            return true;
        }
    }
    return false;
}

bool VokariProcess::writeAppFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(appFile(name));
    // Parent folders are not created, so a name inside a missing subfolder fails.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray VokariProcess::readAppFile(const QString &name) const
{
    QFile file(appFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString VokariProcess::appDir() const
{
    return m_appDir;
}

QString VokariProcess::appFile(const QString &name) const
{
    return m_appDir + u'/' + name;
}

QString VokariProcess::runtimeDir() const
{
    return m_runtimeDir;
}

bool VokariProcess::provisionAppDir() const
{
    const QString build = qEnvironmentVariable("VOKARI_BUILD_APPDIR");
    if (build.isEmpty())
        return false;
    bool ok = true;
    // A folder absent from the build is skipped without failing; false only when a present folder
    // could not be copied whole, and files already in the program folder are kept.
    for (const QString &folder : {u"SOUND"_s, u"DATA"_s, u"help"_s})
        if (QFileInfo(build + u'/' + folder).isDir())
            ok = copyTree(build + u'/' + folder, appFile(folder)) && ok;
    return ok;
}

QProcessEnvironment VokariProcess::environment() const
{
    // VOKARI_ variables are dropped, then the instance's folders, trace path and display are set,
    // and m_env is applied last, so setEnv and unsetEnv can override any of them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of the caller's own Vokari setup leaks in.
    for (const QString &name : env.keys())
        if (name.startsWith(u"VOKARI_"_s))
            env.remove(name);
    env.insert(u"VOKARI_APPDIR"_s, appDir());
    env.insert(u"XDG_RUNTIME_DIR"_s, runtimeDir());
    env.insert(u"XDG_CONFIG_HOME"_s, m_ownDir.filePath(u"config"_s));
    env.insert(u"VOKARI_TRACE"_s, m_trace->path());
    env.remove(u"WAYLAND_DISPLAY"_s);
    if (m_display.isEmpty()) {
        env.remove(u"DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);   // the program chooses offscreen itself
    } else {
        env.insert(u"DISPLAY"_s, m_display);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    }
    for (auto it = m_env.cbegin(); it != m_env.cend(); ++it) {
        if (it.value().isNull())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    return env;
}

bool VokariProcess::launch()
{
    if (isRunning()) {
        m_error = u"already running"_s;
        return false;
    }
    const QString program = m_program.isEmpty() ? programPath() : m_program;
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        m_error = u"no program: "_s + (m_program.isEmpty() ? u"VOKARI_BUILD_APPDIR does not lead to an executable vokari"_s : m_program);
        return false;
    }
    m_error.clear();
    // The old trace is deleted so isReady() cannot mistake a previous start-up for this one.
    m_trace->clear();
    m_process = std::make_unique<QProcess>();
    // The capability drop is applied only when running as root; for other users the flag changes
    // nothing.
    if (m_withoutPrivilegedPorts && ::geteuid() == 0) {
        // setpriv executes the program in its own process: pid() stays the program's.
        m_process->setProgram(u"setpriv"_s);
        m_process->setArguments({u"--bounding-set=-net_bind_service"_s, u"--inh-caps=-net_bind_service"_s, program});
    } else {
        m_process->setProgram(program);
    }
    m_process->setProcessEnvironment(environment());
    m_process->setWorkingDirectory(appDir());
    m_process->setStandardInputFile(QProcess::nullDevice());
    m_process->setStandardOutputFile(m_ownDir.filePath(u"stdout.txt"_s));
    m_process->setStandardErrorFile(m_ownDir.filePath(u"stderr.txt"_s));
    // The parent pid is taken before the fork; if the parent already died before PR_SET_PDEATHSIG
    // took hold, getppid differs and the child exits with 127 instead of running on orphaned.
    const pid_t parent = ::getpid();
    m_process->setChildProcessModifier([parent] {
        // Should the test die without its destructors, the program goes with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    m_process->start();
    if (!m_process->waitForStarted(10000)) {
        m_error = u"did not start: "_s + m_process->errorString();
        return false;
    }
    return true;
}

bool VokariProcess::start(int timeoutMs)
{
    if (!launch())
        return false;
    if (waitReady(timeoutMs))
        return true;
    // Saved because stop() can overwrite m_error with its own timeout message.
    const QString reason = m_error;
    stop(5000);
    m_error = reason;
    return false;
}

bool VokariProcess::isReady() const
{
    // The status balloon, then the blank the voice is primed with: start-up is through.
    bool balloon = false;
    // A main-voice speak of a single blank counts only after some balloon event; one spoken before
    // the first balloon is ignored.
    for (const QJsonObject &line : m_trace->all()) {
        const QString ev = line.value(u"ev"_s).toString();
        if (ev == u"balloon")
            balloon = true;
        else if (balloon && ev == u"speak" && line.value(u"voice"_s).toString() == u"main"
                 && line.value(u"text"_s).toString() == u" ")
            return true;
    }
    return false;
}

bool VokariProcess::waitReady(int timeoutMs)
{
    if (!m_process) {
        m_error = u"not started"_s;
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    while (!isReady()) {
        // Waiting for the end doubles as the pause between looks at the trace.
        if (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(10)) {
            m_error = u"ended before it was ready"_s;
            return false;
        }
        if (deadline.hasExpired()) {
            m_error = u"not ready within %1 ms"_s.arg(timeoutMs);
            return false;
        }
    }
    return true;
}

bool VokariProcess::stop(int timeoutMs)
{
    if (!m_process)
        return false;
    // A child that already ended is only judged by its recorded exit.
    if (isRunning()) {
        m_process->terminate();
        if (!m_process->waitForFinished(timeoutMs)) {
            m_error = u"did not end within %1 ms of SIGTERM; killed"_s.arg(timeoutMs);
            // The result is false after a kill, whatever exit code follows.
            kill();
            return false;
        }
    }
    // A program whose SIGTERM handler exits with 0 counts as success; one ended by the signal
    // itself reports CrashExit and does not.
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

void VokariProcess::kill()
{
    if (!isRunning())
        return;
    m_process->kill();
    m_process->waitForFinished(10000);
}

bool VokariProcess::waitForExit(int timeoutMs)
{
    // False when never launched; true at once when the child has already ended.
    return m_process && (m_process->state() == QProcess::NotRunning || m_process->waitForFinished(timeoutMs));
}

bool VokariProcess::isRunning() const
{
    if (!m_process)
        return false;
    m_process->waitForFinished(0);   // picks up an end the event loop has not seen yet
    return m_process->state() != QProcess::NotRunning;
}

qint64 VokariProcess::pid() const
{
    return m_process ? m_process->processId() : 0;
}

int VokariProcess::exitCode() const
{
    // -1 here, and CrashExit below, stand for a program never launched.
    return m_process ? m_process->exitCode() : -1;
}

QProcess::ExitStatus VokariProcess::exitStatus() const
{
    return m_process ? m_process->exitStatus() : QProcess::CrashExit;
}

QString VokariProcess::standardOutput() const
{
    return readText(m_ownDir.filePath(u"stdout.txt"_s));
}

QString VokariProcess::standardError() const
{
    return readText(m_ownDir.filePath(u"stderr.txt"_s));
}

QStringList VokariProcess::loggedSays() const
{
    QFile file(appFile(u"events.lst"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList result;
    // Each CRLF line keeps the text between its first "<say>" and first "</say>", five being the
    // length of "<say>": "x<say>hi</say>" has from 1, to 8, giving mid(6, 2) = "hi"; a line
    // without the pair comes back as "<malformed> " plus the line.
    for (const QString &line : fromCp949(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        const qsizetype from = line.indexOf(u"<say>"_s);
        const qsizetype to = line.indexOf(u"</say>"_s);
        result.append(from >= 0 && to > from ? line.mid(from + 5, to - from - 5) : u"<malformed> "_s + line);
    }
    return result;
}

QString VokariProcess::diagnostics() const
{
    // Exit code and status appear only after the child has ended; each output is cut to its last
    // 2000 characters to keep the message short.
    QString text = u"vokari: "_s + (m_error.isEmpty() ? u"no error"_s : m_error);
    if (m_process && !isRunning())
        text += u"; exit %1 (%2)"_s.arg(m_process->exitCode())
                    .arg(m_process->exitStatus() == QProcess::NormalExit ? u"normal"_s : u"crash"_s);
    text += u"\n--- stdout ---\n"_s + standardOutput().right(2000);
    text += u"\n--- stderr ---\n"_s + standardError().right(2000);
    text += u"\n--- trace ---\n"_s + readText(m_trace->path()).right(2000);
    return text;
}
