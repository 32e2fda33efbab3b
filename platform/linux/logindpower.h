#pragma once

#include "power.h"

// Asks systemd-logind on the system bus to power off at once (PowerOff, not interactive, so no
// authentication dialog). logind closes the sessions' applications without asking them. A refusal
// (no permission, no logind) leaves the computer on and is only noted on standard error.
// The system bus is the one DBUS_SYSTEM_BUS_ADDRESS names, else the standard one.
class LogindPower final : public Power
{
public:
    void powerOff() override;
};
