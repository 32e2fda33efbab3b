#pragma once

#include <QString>

// One Vokari per user: a lock on the file "VokariRunning.lock" in $XDG_RUNTIME_DIR (else the
// temporary folder, per user). The lock is the system's (flock): it goes with its process however
// that ends, so a crashed instance leaves nothing to take over, and taking it writes nothing. An
// instance that ends normally removes the file.
class SingleInstance
{
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False: another instance holds the lock. A lock file that cannot be used (no such folder, or
    // someone else's file where ours belongs) is warned about and the program runs unguarded.
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
