#pragma once

#include <QtGlobal>

#include <optional>

// The output volume as one 32-bit value: low 16 bits left, high 16 bits right, 0..65535 each.
class WaveVolume
{
public:
    virtual ~WaveVolume() = default;
    virtual bool supported() = 0;
    virtual quint32 get() = 0;
    virtual void set(quint32 value) = 0;
    // Both questions at once: the volume, or nothing when it cannot be controlled. A mixer that is
    // slow to open answers it with one opening.
    virtual std::optional<quint32> read() { return supported() ? std::optional<quint32>(get()) : std::nullopt; }
};
