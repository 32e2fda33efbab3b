#include "singleinstance.h"

#include <QDir>

#include <unistd.h>

using namespace Qt::StringLiterals;

SingleInstance::SingleInstance()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        m_path = runtime + u"/VokariRunning.lock"_s;
    else
        m_path = QDir::tempPath() + u"/VokariRunning-%1.lock"_s.arg(::getuid());
}

bool SingleInstance::acquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);   // only a dead owner makes the lock stale, never its age
    return m_lock->tryLock(0);
}
