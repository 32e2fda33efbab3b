#pragma once

#include "mp3player.h"

#include <QHash>
#include <QStringList>

// Plays nothing and takes no time: a file "plays" from play() until the test calls finish() or
// the code under test calls stop(). Files are refused unless added with addFile().
class FakeMp3Player final : public Mp3Player
{
public:
    void addFile(const QString &path, const Mp3Tags &tags = {}) { m_files.insert(path, tags); }

    Mp3File open(const QString &path) override
    {
        m_opened.append(path);
        const auto found = m_files.constFind(path);
        if (found == m_files.cend()) {
            m_openPath.clear();
            return {false, QStringLiteral("not an MP3 file"), {}};
        }
        m_openPath = path;
        return {true, {}, *found};
    }

    bool play() override
    {
        stop();
        if (m_openPath.isEmpty())
            return false;
        m_played.append(m_openPath);
        m_playing = true;
        return true;
    }

    void stop() override
    {
        if (m_playing)
            ++m_stops;
        m_playing = false;
    }

    Status status() const override { return m_playing ? Status::Playing : Status::Idle; }
    void setEndHandler(std::function<void()> handler) override { m_endHandler = std::move(handler); }

    // The music plays out: idle, and the end handler runs (here on the test's thread).
    void finish()
    {
        if (!m_playing)
            return;
        m_playing = false;
        if (m_endHandler)
            m_endHandler();
    }

    const QStringList &opened() const { return m_opened; }
    const QStringList &played() const { return m_played; }   // each play() that started a file
    int stops() const { return m_stops; }                       // stop() calls that cut a file
    void clear() { m_opened.clear(); m_played.clear(); m_stops = 0; }

private:
    QHash<QString, Mp3Tags> m_files;
    QString m_openPath;
    QStringList m_opened;
    QStringList m_played;
    int m_stops = 0;
    bool m_playing = false;
    std::function<void()> m_endHandler;
};
