#pragma once

// Immediate power-off of the computer, closing applications without asking. A refusal leaves it on.
class Power
{
public:
    virtual ~Power() = default;
    virtual void powerOff() = 0;
};
