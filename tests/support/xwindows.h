#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The test display's windows as xdotool sees them, for tests that drive the real tray.

// Runs xdotool against the test display; its output, trimmed, or nothing when it failed.
std::optional<QString> xdotool(const QStringList &args);

// The X windows of the process pid that are mapped: the tray icon once embedded, its balloon and
// its menus.
QStringList visibleWindows(qint64 pid);
int windowHeight(const QString &window);
// Of the process's visible windows, those whose height is in [low, high]: the icon is small, the
// balloon a few lines, the menu taller than both.
QStringList visibleWindows(qint64 pid, int low, int high);
// "window:height, …", for a failure message.
QString describeWindows(const QStringList &windows);
