#pragma once

#include <QString>

// This computer's first IPv4 address in dotted form; empty when its own name does not resolve.
QString localAddress();

// The program's file version ("2.0.0.1"), compiled in from the build.
QString fileVersion();
