#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// For its lifetime, takes CAP_NET_BIND_SERVICE out of the calling thread's effective set, so that
// binding a port below 1024 is refused as it is for an ordinary user even when the tests run as
// root. Capabilities belong to the thread; the rest of the process keeps them.
class WithoutBindPrivilege
{
public:
    WithoutBindPrivilege()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        constexpr __u32 bit = 1u << CAP_NET_BIND_SERVICE;
        if (!(m_saved[0].effective & bit)) {
            m_active = true;   // an ordinary user already
            return;
        }
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~bit;
        if (syscall(SYS_capset, &m_header, reduced) == 0)
            m_active = m_restore = true;
    }
    ~WithoutBindPrivilege()
    {
        if (m_restore)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutBindPrivilege(const WithoutBindPrivilege &) = delete;
    WithoutBindPrivilege &operator=(const WithoutBindPrivilege &) = delete;

    bool active() const { return m_active; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_active = false;
    bool m_restore = false;
};
