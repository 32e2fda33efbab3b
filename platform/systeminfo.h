#pragma once

#include <QString>

class QFile;

// This computer's IPv4 address in dotted form, the one other computers can reach it by; empty when
// its own name does not resolve. That is the host name's first address that is not loopback; a name
// that resolves only to loopback (Debian maps it to 127.0.1.1) gives the first address of a network
// interface that is up and not loopback, and the loopback address only when there is none.
QString localAddress();

// The program's file version ("2.0.0.1"), compiled in from the build.
QString fileVersion();

// Raises this process's soft limit of open descriptors to its hard limit: a server with many
// clients should not run out long before the system would let it.
void raiseOpenFileLimit();

// What tells one file from another that later takes its name (device and inode); empty when path
// does not exist.
QString fileIdentity(const QString &path);
// The same for a file this process holds open, whatever name it goes by now; empty when it is not
// open. A reader that keeps a log open tells by the two whether the name still leads to its file.
QString fileIdentity(const QFile &openFile);
