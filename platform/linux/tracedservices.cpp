/*
 * The shell and power wrappers trace first and act only when they hold an inner service. The
 * volume wrapper instead decides by its dryRun flag and always needs an inner mixer for supported,
 * get and read.
 */
#include "tracedservices.h"

#include "trace.h"

using namespace Qt::StringLiterals;

TracedShell::TracedShell(std::unique_ptr<Shell> inner, Trace &trace)
    : m_inner(std::move(inner))
    , m_trace(trace)
{
}

void TracedShell::open(const QString &target)
{
    m_trace.write(u"open"_s, {{u"target"_s, target}});
    if (m_inner)
        m_inner->open(target);
}

void TracedShell::runWithParameters(const QString &file, const QString &params)
{
    m_trace.write(u"run"_s, {{u"file"_s, file}, {u"params"_s, params}});
    if (m_inner)
        m_inner->runWithParameters(file, params);
}

TracedPower::TracedPower(std::unique_ptr<Power> inner, Trace &trace)
    : m_inner(std::move(inner))
    , m_trace(trace)
{
}

void TracedPower::powerOff()
{
    m_trace.write(u"poweroff"_s);
    if (m_inner)
        m_inner->powerOff();
}

TracedWaveVolume::TracedWaveVolume(std::unique_ptr<WaveVolume> inner, Trace &trace, bool dryRun)
    : m_inner(std::move(inner))
    , m_trace(trace)
    , m_dryRun(dryRun)
{
}

bool TracedWaveVolume::supported()
{
    return m_inner->supported();
}

quint32 TracedWaveVolume::get()
{
    // Once a dry-run set has happened, the remembered value replaces the mixer's.
    return m_remembered ? *m_remembered : m_inner->get();
}

std::optional<quint32> TracedWaveVolume::read()
{
    const std::optional<quint32> volume = m_inner->read();
    // When the mixer yields no value, nothing is returned even if a value is remembered.
    return volume && m_remembered ? m_remembered : volume;
}

void TracedWaveVolume::set(quint32 value)
{
    // The low 16 bits are the left channel and the high 16 the right; 0x8000FFFF traces left 65535
    // and right 32768.
    m_trace.write(u"volume"_s, {{u"left"_s, int(value & 0xffff)}, {u"right"_s, int(value >> 16)}});
    if (m_dryRun)
        m_remembered = value;
    else
        m_inner->set(value);
}
