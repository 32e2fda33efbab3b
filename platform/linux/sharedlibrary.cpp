#include "sharedlibrary.h"

#include <dlfcn.h>

using namespace Qt::StringLiterals;

SharedLibrary::SharedLibrary(const char *soname)
    // Never closed: threads the library started (a resolver, a network loop) may outlive any
    // owner, and unloading code that may still run is worse than keeping it mapped.
    : m_handle(::dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        m_error = QString::fromLocal8Bit(::dlerror());
}

void *SharedLibrary::symbol(const char *name)
{
    if (!m_handle)
        return nullptr;
    void *address = ::dlsym(m_handle, name);
    if (!address && m_error.isEmpty())
        m_error = u"%1 is missing from the library"_s.arg(QString::fromLatin1(name));
    return address;
}
