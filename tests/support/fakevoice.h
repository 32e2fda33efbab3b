#pragma once

#include "voice.h"

#include <QList>
#include <QString>
#include <QStringList>

// A voice whose run state follows a script, one entry per read, and that records what it was
// asked to do, in order. When the script runs out, every further read answers the last state set.
class FakeVoice final : public Voice
{
public:
    struct Call
    {
        enum Kind { Speak, Purge };
        Kind kind;
        QString text;
        bool operator==(const Call &) const = default;
    };

    void speak(const QString &text) override { m_calls.append({Call::Speak, text}); }
    void purge() override { m_calls.append({Call::Purge, QString()}); }
    void setProfileOverride(const std::optional<VoiceProfile> &profile) override { m_profileOverride = profile; }
    std::optional<VoiceProfile> profileOverride() const { return m_profileOverride; }
    RunState runState() const override
    {
        ++m_reads;
        if (!m_script.isEmpty())
            m_state = m_script.takeFirst();
        return m_state;
    }

    bool withoutSound() const override { return noSoundServer; }
    bool noSoundServer = false;
    void setOutputWatcher(std::function<void()> changed) override { m_outputWatcher = std::move(changed); }
    // As the voice's threads call it when the sound server may have come or gone.
    void outputChanged() const
    {
        if (m_outputWatcher)
            m_outputWatcher();
    }

    void setState(RunState state) { m_script.clear(); m_state = state; }
    void script(QList<RunState> states) { m_script = std::move(states); }

    const QList<Call> &calls() const { return m_calls; }
    QStringList spoken() const
    {
        QStringList texts;
        for (const Call &c : m_calls)
            if (c.kind == Call::Speak)
                texts.append(c.text);
        return texts;
    }
    int reads() const { return m_reads; }
    void clear() { m_calls.clear(); m_reads = 0; }

    // The calls as "speak TEXT" and "purge", for readable comparisons.
    QStringList log() const
    {
        QStringList lines;
        for (const Call &c : m_calls)
            lines.append(c.kind == Call::Speak ? QStringLiteral("speak ") + c.text : QStringLiteral("purge"));
        return lines;
    }

private:
    QList<Call> m_calls;
    mutable QList<RunState> m_script;
    mutable RunState m_state = RunState::Done;
    mutable int m_reads = 0;
    std::optional<VoiceProfile> m_profileOverride;
    std::function<void()> m_outputWatcher;
};
