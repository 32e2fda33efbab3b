#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One Vokari per user: a lock file "VokariRunning.lock" in $XDG_RUNTIME_DIR (else the temporary
// folder, per user). A lock left by a crashed instance is taken over: QLockFile sees that its
// process is gone.
class SingleInstance
{
public:
    SingleInstance();
    bool acquire();                 // false: another instance holds it
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
