#pragma once

#include "power.h"
#include "shell.h"
#include "wavevolume.h"

#include <memory>
#include <optional>

class Trace;

// Decorators that write each action to the trace before passing it on. Without an inner service
// (a dry run) the action is traced and nothing else happens. They keep a reference to the trace,
// which must outlive them.

class TracedShell final : public Shell
{
public:
    TracedShell(std::unique_ptr<Shell> inner, Trace &trace);   // inner may be null: dry run
    void open(const QString &target) override;
    void runWithParameters(const QString &file, const QString &params) override;

private:
    std::unique_ptr<Shell> m_inner;
    Trace &m_trace;
};

class TracedPower final : public Power
{
public:
    TracedPower(std::unique_ptr<Power> inner, Trace &trace);   // inner may be null: dry run
    void powerOff() override;

private:
    std::unique_ptr<Power> m_inner;
    Trace &m_trace;
};

// Reads always go to the real mixer. In a dry run a set does not reach it; the value is
// remembered instead and read back from then on, so that stepping the volume up twice
// behaves as it would for real.
class TracedWaveVolume final : public WaveVolume
{
public:
    TracedWaveVolume(std::unique_ptr<WaveVolume> inner, Trace &trace, bool dryRun);
    bool supported() override;
    quint32 get() override;
    void set(quint32 value) override;
    std::optional<quint32> read() override;

private:
    std::unique_ptr<WaveVolume> m_inner;
    Trace &m_trace;
    bool m_dryRun;
    std::optional<quint32> m_remembered;
};
