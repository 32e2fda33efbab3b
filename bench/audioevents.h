#pragma once

#include "trace.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>

// Counts "audio" events per voice and state ("main start") as the trace reports them.
class AudioEvents
{
public:
    explicit AudioEvents(Trace &trace)
    {
        trace.setListener([this](const QString &event, const QJsonObject &fields) {
            if (event != u"audio")
                return;
            std::lock_guard lock(m_mutex);
            const QString key = fields.value(QStringLiteral("voice")).toString() + u' ' + fields.value(QStringLiteral("state")).toString();
            ++m_counts[key];
            m_last[key] = std::chrono::steady_clock::now();
            m_changed.notify_all();
        });
    }

    int count(const QString &key)
    {
        std::lock_guard lock(m_mutex);
        return m_counts[key];
    }

    // Waits until `key` has been seen `count` times; returns when it was last seen.
    std::chrono::steady_clock::time_point waitFor(const QString &key, int count)
    {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_counts[key] >= count; }))
            std::fprintf(stderr, "timed out waiting for %s\n", qPrintable(key));
        return m_last[key];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<QString, int> m_counts;
    std::map<QString, std::chrono::steady_clock::time_point> m_last;
};
