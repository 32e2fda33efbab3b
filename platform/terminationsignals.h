#pragma once

class QObject;

// SIGTERM, SIGINT and SIGHUP end the event loop instead of killing the process outright, so the
// program leaves through its destructors (audio streams closed, the instance lock released).
void quitOnTerminationSignals(QObject *parent);
