#pragma once

#include "dictionarycache.h"
#include "espeakvoice.h"
#include "voiceprofile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>
#include <memory>

class ProtocolWriter;
class ServerAudioOutput;
class Trace;

// Speech Dispatcher's output module protocol, as its 0.11 server speaks it: commands on standard
// input, one per line (SPEAK, CHAR, KEY, SOUND_ICON, STOP, PAUSE, SET, AUDIO, LOGLEVEL, DEBUG,
// LIST VOICES, QUIT), data lines up to a line ".", replies and asynchronous events on standard
// output. Replies come from the reading thread, events from the voice's playing thread; both go
// through the writer, and an event of a message that has been stopped is never written.
class SpeechdModule final : private UtteranceListener
{
public:
    SpeechdModule(ProtocolWriter &writer, Trace &trace);
    ~SpeechdModule();

    // Reads the module's configuration file (may be empty or missing), answers INIT and serves
    // commands until QUIT or the end of input. Returns the exit status.
    int run(const QString &configuration, std::FILE *input);

private:
    enum class Kind { Text, Character, Key, SoundIcon };
    // VokariAudioOutput in the configuration: who plays the audio.
    enum class AudioChoice { Auto, Direct, Server };

    void readConfiguration(const QString &path);
    bool takeServerAudio() const;

    bool readData(std::FILE *input, QList<QByteArray> *lines);
    void speak(std::FILE *input, Kind kind);
    void receiveSettings(std::FILE *input, const char *ack, const char *done, bool audio);
    bool applySetting(const QByteArray &name, const QByteArray &value, bool audio);
    void listVoices();
    void stop();
    void pause();
    VoiceProfile profile() const;
    EspeakVoice &voice();

    void utteranceStarted(quint64 id) override;
    void markReached(quint64 id, const QString &name) override;
    void utteranceFinished(quint64 id) override;

    ProtocolWriter &m_writer;
    Trace &m_trace;
    QList<VoiceInfo> m_voices;             // Korean first
    DictionaryCache m_dictionaries;        // the user's entries, read again when a file changes
    std::unique_ptr<EspeakVoice> m_voice;  // made once the audio output is known
    AudioChoice m_audioChoice = AudioChoice::Auto;
    bool m_serverAudio = false;
    ServerAudioOutput *m_serverOutput = nullptr;   // owned by m_voice; null when playing directly

    // The settings of the next message, as the server sent them.
    int m_rate = 0;
    int m_pitch = 0;
    int m_volume = 0;
    VoiceProfile::Punctuation m_punctuation = VoiceProfile::Punctuation::None;
    QString m_punctuationList;
    bool m_spelling = false;
    int m_capitals = 0;
    QString m_voiceType;
    QString m_language;
    QString m_synthesisVoice;

    // With the writer's lock held: the message speaking now (0: none), whether its BEGIN is out,
    // and whether a PAUSE waits for its next mark.
    quint64 m_current = 0;
    bool m_begun = false;
    bool m_pausing = false;
};
