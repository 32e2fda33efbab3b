#pragma once

#include <QString>

struct TSettings;

// The status balloon's text: one line per active feature, each followed by a CR, in the
// configured language; userFunctionNote (which starts with its own CR) is appended last.
// mqttLine: the broker connection's line, given after the network receive line when not empty.
QString buildStatusText(const TSettings &settings, const QString &userFunctionNote, const QString &mqttLine = {});
