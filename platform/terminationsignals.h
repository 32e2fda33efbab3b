#pragma once

#include <functional>

class QObject;

// SIGTERM, SIGINT and SIGHUP call handler on the GUI thread instead of killing the process
// outright, so the program can leave through its destructors (audio streams closed, the instance
// lock released). The handler runs from whichever event loop is running, a modal box's included;
// a signal that arrives before any loop runs waits for the first one.
void onTerminationSignals(QObject *context, std::function<void()> handler);
