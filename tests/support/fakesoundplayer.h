#pragma once

#include "soundplayer.h"

#include <QStringList>

// Records the sounds it was asked to play, in order; stop() is counted.
class FakeSoundPlayer final : public SoundPlayer
{
public:
    void play(const QString &path) override { m_played.append(path); }
    void stop() override { ++m_stops; }

    const QStringList &played() const { return m_played; }
    int stops() const { return m_stops; }
    void clear() { m_played.clear(); m_stops = 0; }

private:
    QStringList m_played;
    int m_stops = 0;
};
