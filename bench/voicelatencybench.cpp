// How soon a message is heard and a purge is silent, measured where the listener is: at the sound
// server's sink, through its monitor. Vokari's voice is set side by side with bare libespeak-ng
// writing each buffer of its synthesis callback straight into the same kind of stream, in one run;
// then the cost of preparing a long paragraph for the engine against synthesising it.
// Prints figures; asserts nothing.
//   scripts/with-test-services.sh build/bench/bench_voicelatency [ROUNDS] [--after-silence MS]
// With --after-silence, the voice's stream is corked after MS of silence (as Vokari's is after a
// few seconds) and every text of the voice comes after a silence longer than that, so each one
// finds the stream corked and uncorks it.

#include "audioevents.h"
#include "countingsink.h"
#include "koreanparagraph.h"
#include "enginetext.h"
#include "sinkmonitor.h"
#include "linux/espeakengine.h"
#include "linux/espeakvoice.h"
#include "linux/pulseoutput.h"
#include "speechchunk.h"
#include "trace.h"
#include "voice.h"
#include "voiceprofile.h"

#include <QCoreApplication>
#include <QProcess>

#include <espeak-ng/speak_lib.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int SampleRate = 22050;
const QString StopInitial = u"보카리를 시작합니다."_s;
const QString VowelInitial = u"오후 세 시 정각입니다."_s;

// ---- bare libespeak-ng: a child process of its own, since espeak-ng is one instance per process.

AudioStream *t_bareStream = nullptr;
qsizetype t_bareFrames = 0;
Clock::time_point t_bareFirstWrite;

int bareCallback(short *wav, int sampleCount, espeak_EVENT *)
{
    if (wav && sampleCount > 0) {
        t_bareStream->write(wav, sampleCount);
        if (t_bareFrames == 0)
            t_bareFirstWrite = Clock::now();
        t_bareFrames += sampleCount;
    }
    return t_bareFrames >= SampleRate * 2 / 5 ? 1 : 0;   // 0.4 s is enough to hear the start
}

// Reads one text a line from standard input, speaks its start, and answers with the time (ns on
// the monotonic clock) at which it was handed to the engine.
int runBare()
{
    if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 20, nullptr, espeakINITIALIZE_DONT_EXIT) != SampleRate)
        return 1;
    espeak_SetSynthCallback(&bareCallback);
    espeak_SetVoiceByName("ko");
    espeak_SetParameter(espeakRATE, VoiceProfile().rate, 0);
    PulseOutput output(u"bench_voicelatency bare"_s);
    const std::unique_ptr<AudioStream> stream = output.openStream(u"bare"_s, AudioFormat{SampleRate, 1});
    t_bareStream = stream.get();
    std::string line;
    while (std::getline(std::cin, line)) {
        t_bareFrames = 0;
        const Clock::time_point handed = Clock::now();
        espeak_Synth(line.c_str(), line.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
        stream->flush();                 // as Vokari's stream is left by its purge
        std::printf("%lld %lld\n", qlonglong(std::chrono::nanoseconds(handed.time_since_epoch()).count()),
                    qlonglong(std::chrono::nanoseconds(t_bareFirstWrite - handed).count()));
        std::fflush(stdout);
    }
    return 0;
}

class BareEngine
{
public:
    explicit BareEngine(const QString &program)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, {u"--bare"_s});
        m_process.waitForStarted();
    }
    ~BareEngine()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

    struct Spoken
    {
        Clock::time_point handed;          // to the engine
        Clock::duration firstWrite;        // after that, the first write to the stream returned
    };
    std::optional<Spoken> speak(const QString &text)
    {
        m_process.write(text.toUtf8() + '\n');
        m_process.waitForBytesWritten();
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return std::nullopt;
        const QList<QByteArray> fields = m_process.readLine().trimmed().split(' ');
        if (fields.size() != 2)
            return std::nullopt;
        return Spoken{Clock::time_point(std::chrono::nanoseconds(fields[0].toLongLong())),
                      std::chrono::nanoseconds(fields[1].toLongLong())};
    }

private:
    QProcess m_process;
};

void frontEndCost()
{
    QString text;
    for (int i = 0; i < 5; ++i)
        text += koreanParagraph();
    const VoiceProfile profile;
    Figures preparing;
    qsizetype size = 0;                    // printed, so the calls are not optimised away
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        size = std::max(size, ssmlForEngine(text, profile.voice).size());
        preparing.values.push_back(ms(Clock::now() - start));
    }
    const auto engine = EspeakEngine::shared();
    CountingSink sink;
    Figures synthesis;
    for (quint64 i = 1; i <= 3; ++i) {
        const auto start = Clock::now();
        engine->submit(&sink, i, profile, splitSsml(ssmlForEngine(text, profile.voice)));
        sink.waitFor(i);
        synthesis.values.push_back(ms(Clock::now() - start));
    }
    engine->detach(&sink);
    std::printf("front end on a long paragraph (%lld characters, SSML %lld, %.1f s of speech)\n",
                qlonglong(text.size()), qlonglong(size), double(sink.frames) / 3 / SampleRate);
    printRow("ssmlForEngine()", preparing);
    printRow("synthesis of the paragraph", synthesis);
    std::printf("  %-40s %7.2f %% of synthesis (goal < 5 %%)\n", "front end costs",
                100.0 * preparing.median() / synthesis.median());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare")
        return runBare();

    QCoreApplication app(argc, argv);
    int rounds = 15;
    int restMs = 0;                        // 0: the voice as Vokari makes it
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--after-silence" && i + 1 < argc)
            restMs = std::max(1, atoi(argv[++i]));
        else
            rounds = std::max(1, atoi(argv[i]));
    }
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        std::fprintf(stderr, "PULSE_SERVER unset: this measures on your own sound server's default sink\n");
    SinkMonitor monitor;
    if (!monitor.isValid())
        return 1;
    BareEngine bare(QCoreApplication::applicationFilePath());
    Trace trace;
    AudioEvents events(trace);
    const std::unique_ptr<Voice> voice = restMs > 0
        ? std::make_unique<EspeakVoice>(u"main"_s, trace, EspeakEngine::shared(),
                                        std::make_unique<PulseOutput>(u"Vokari"_s, std::chrono::milliseconds(restMs)))
        : createVoice(u"main"_s, trace);
    voice->setProfileOverride(VoiceProfile());   // the bare engine's voice and rate

    // Warm up both: voice data loaded, streams open.
    voice->speak(u"하나"_s);
    events.waitFor(u"main end"_s, 1);
    bare.speak(u"하나"_s);
    monitor.waitForQuiet(std::chrono::milliseconds(200));

    struct Text
    {
        QString text;
        Figures ours, bare, oursTraced, bareTraced;
    } texts[] = {{StopInitial, {}, {}, {}, {}}, {VowelInitial, {}, {}, {}, {}}};
    Figures silenceAtSink;
    Figures silenceTraced;
    for (int round = 0; round < rounds; ++round) {
        for (Text &text : texts) {
            // Ours: speak, hear it start, purge 300 ms later, hear it stop.
            if (restMs > 0)                // the stream corked meanwhile
                std::this_thread::sleep_for(std::chrono::milliseconds(restMs + 300));
            const int started = events.count(u"main start"_s) + 1;
            const int ended = events.count(u"main end"_s) + 1;
            const Clock::time_point spoken = Clock::now();
            voice->speak(text.text);
            const auto heard = monitor.firstAudible(spoken, std::chrono::seconds(5));
            text.oursTraced.values.push_back(ms(events.waitFor(u"main start"_s, started) - spoken));
            if (heard) {
                text.ours.values.push_back(ms(*heard - spoken));
                std::this_thread::sleep_until(*heard + std::chrono::milliseconds(300));
            }
            const Clock::time_point purged = Clock::now();
            voice->purge();
            silenceTraced.values.push_back(ms(events.waitFor(u"main end"_s, ended) - purged));
            const auto last = monitor.lastAudible(purged, std::chrono::milliseconds(300));
            silenceAtSink.values.push_back(last ? std::max(0.0, ms(*last - purged)) : 0.0);
            monitor.waitForQuiet(std::chrono::milliseconds(200));

            // Bare: the engine's own start.
            if (const auto bareSpoken = bare.speak(text.text)) {
                text.bareTraced.values.push_back(ms(bareSpoken->firstWrite));
                if (const auto bareHeard = monitor.firstAudible(bareSpoken->handed, std::chrono::seconds(5)))
                    text.bare.values.push_back(ms(*bareHeard - bareSpoken->handed));
            }
            monitor.waitForQuiet(std::chrono::milliseconds(200));
        }
    }

    std::printf("message to first audible sample at the sink, %d rounds, monitor threshold %d%s\n", rounds, SinkMonitor::Audible,
                restMs > 0 ? qPrintable(u", each text of the voice after a silence that corked its stream (%1 ms)"_s.arg(restMs))
                           : "");
    for (const Text &text : texts) {
        std::printf("\"%s\"\n", qPrintable(text.text));
        printRow("Vokari's voice", text.ours);
        printRow("bare libespeak-ng, same stream", text.bare);
        printRow("Vokari's voice, first write returned", text.oursTraced);
        printRow("bare, first write returned", text.bareTraced);
        std::printf("  %-40s %7.2f   (ours - bare: %.2f ms)\n", "ours / bare (medians)",
                    text.ours.median() / text.bare.median(), text.ours.median() - text.bare.median());
    }
    std::printf("purge() to silence, 300 ms into the sentence\n");
    printRow("at the sink (last audible sample)", silenceAtSink);
    printRow("trace's audio end", silenceTraced);
    frontEndCost();
    return 0;
}
