#pragma once

#include <QtGlobal>

// The output volume as one 32-bit value: low 16 bits left, high 16 bits right, 0..65535 each.
class WaveVolume
{
public:
    virtual ~WaveVolume() = default;
    virtual bool supported() = 0;
    virtual quint32 get() = 0;
    virtual void set(quint32 value) = 0;
};
