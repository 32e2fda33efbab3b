#pragma once

#include "power.h"

// Counts power-off requests instead of making them.
class FakePower final : public Power
{
public:
    void powerOff() override { ++m_calls; }
    int calls() const { return m_calls; }

private:
    int m_calls = 0;
};
