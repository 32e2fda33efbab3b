#pragma once

#include <QString>

// A system library opened when a feature first needs it, not at start: libcurl alone brings
// about thirty libraries (TLS, Kerberos, LDAP …) whose loading and set-up would delay every start
// and stay in memory although most runs never fetch a feed or reach a broker.
class SharedLibrary
{
public:
    // soname as the package installs it ("libcurl.so.4"); found the way the dynamic linker finds
    // any library. The library stays loaded for the life of the program, whatever becomes of this
    // object: the functions resolved stay usable.
    explicit SharedLibrary(const char *soname);

    // The address of each function named, stored into the pointer given; false, with error() set,
    // when the library is not there or lacks one of them.
    template <typename Function>
    bool resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

    bool isLoaded() const { return m_handle != nullptr; }
    // Empty while everything asked for was found.
    QString error() const { return m_error; }

private:
    void *symbol(const char *name);

    void *m_handle = nullptr;
    QString m_error;
};
