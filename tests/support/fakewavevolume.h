#pragma once

#include "wavevolume.h"

#include <QList>

// A volume that is only a number; records every value set.
class FakeWaveVolume final : public WaveVolume
{
public:
    explicit FakeWaveVolume(quint32 value = 0, bool supported = true)
        : m_value(value)
        , m_supported(supported)
    {
    }
    bool supported() override
    {
        ++m_questions;
        return m_supported;
    }
    quint32 get() override
    {
        ++m_questions;
        return m_value;
    }
    std::optional<quint32> read() override
    {
        ++m_questions;
        return m_supported ? std::optional<quint32>(m_value) : std::nullopt;
    }
    void set(quint32 value) override
    {
        m_value = value;
        m_sets.append(value);
    }

    void setSupported(bool supported) { m_supported = supported; }
    void setValue(quint32 value) { m_value = value; }     // as if changed outside, not recorded
    quint32 value() const { return m_value; }
    QList<quint32> sets() const { return m_sets; }
    // Each question opens a real mixer once: supported(), get() and read() count one each.
    int questions() const { return m_questions; }

    static quint32 stereo(quint16 left, quint16 right) { return quint32(left) | (quint32(right) << 16); }

private:
    quint32 m_value;
    bool m_supported;
    QList<quint32> m_sets;
    int m_questions = 0;
};
