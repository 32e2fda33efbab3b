#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFile;
class SystemClock;

// The trace: one JSON object per line for every action someone outside the program can observe
// (speech, balloons, messages, shell calls, power, volume, sounds, clipboard, server, menu).
// Tests and tools read it; it is off unless VOKARI_TRACE names a file. Thread-safe, because
// audio threads report "audio" events while the GUI thread reports the rest.
// Off, a write costs nothing; on, a stat and a write() per line: the file is opened at the first
// line and kept open in append mode (so several processes, two Vokari instances in a test, still
// share it line by line), and opened again when it was deleted.
class Trace
{
public:
    Trace();                                  // disabled: every write is dropped
    explicit Trace(const QString &path);      // appends to path; empty path disables
    static Trace fromEnvironment();           // VOKARI_TRACE

    Trace(Trace &&other) noexcept;
    ~Trace();
    Trace &operator=(Trace &&) = delete;
    Trace(const Trace &) = delete;

    bool enabled() const { return m_enabled; }

    // Writes {"t":…,"ev":event, then fields in the given order}.
    void write(const QString &event, std::initializer_list<std::pair<QString, QJsonValue>> fields = {});

    // For observers inside the process (headless output, tests): called after each line is
    // written, for the given events only (all when none are given), also while the file is off.
    using Listener = std::function<void(const QString &event, const QJsonObject &fields)>;
    void setListener(Listener listener, const QStringList &events = {});

private:
    QString m_path;
    bool m_enabled = false;
    QMutex m_mutex;
    Listener m_listener;
    QStringList m_listenerEvents;
    std::unique_ptr<QFile> m_file;   // open while writing works
    std::unique_ptr<SystemClock> m_clock;
};
