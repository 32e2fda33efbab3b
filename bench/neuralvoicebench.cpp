// A neural voice as the listener meets it: message to first audible sample and purge to silence
// at the sound server's sink, the model's load, its real-time factor, and memory before and with
// the voice loaded. Runs on the tests' generated model (a tone per token, so its synthesis cost is
// the runtime's floor) and on every usable model in the program folder's voices/ (a real one
// gives the figures that matter), or on the folders given. Prints figures; asserts nothing.
//   scripts/with-test-services.sh build/bench/bench_neuralvoice [ROUNDS] [MODEL_FOLDER...]

#include "audioevents.h"
#include "countingsink.h"
#include "linux/neuralengine.h"
#include "linux/neuralmodel.h"
#include "speechchunk.h"
#include "enginetext.h"
#include "sinkmonitor.h"
#include "trace.h"
#include "voice.h"
#include "voiceprofile.h"
#include "speechtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Resident memory of this process, in MiB.
double residentMiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

bool runtimeMapped()
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libonnxruntime");
}

QString sentenceFor(const NeuralModel &model)
{
    // The generated model knows a handful of English words; a real one reads its language.
    if (model.language.startsWith(u"ko"))
        return u"오후 세 시 정각입니다. 보카리가 알려 드립니다."_s;
    return u"hello world one two three. three two one world hello."_s;
}

void benchModel(const NeuralModel &model, int rounds, SinkMonitor &monitor)
{
    std::printf("\n%s (%s, %d Hz)\n", qPrintable(model.folder), qPrintable(model.language), model.sampleRate);
    const QString sentence = sentenceFor(model);
    VoiceProfile profile;
    profile.voice = model.folder;

    Trace trace;
    AudioEvents events(trace);
    const double before = residentMiB();
    const std::unique_ptr<Voice> voice = createVoice(u"main"_s, trace);
    voice->setProfileOverride(profile);

    // The first utterance loads the runtime and the model.
    const Clock::time_point loading = Clock::now();
    voice->speak(sentence);
    const Clock::time_point loaded = events.waitFor(u"main start"_s, 1);
    events.waitFor(u"main end"_s, 1);
    std::printf("  %-40s %7.1f ms\n", "load + first sentence to the stream", ms(loaded - loading));
    std::printf("  %-40s %7.1f MiB (%.1f before the voice)\n", "resident with the voice loaded", residentMiB(), before);
    monitor.waitForQuiet(std::chrono::milliseconds(200));

    Figures heard;
    Figures silence;
    for (int round = 0; round < rounds; ++round) {
        const int started = events.count(u"main start"_s) + 1;
        const int ended = events.count(u"main end"_s) + 1;
        const Clock::time_point spoken = Clock::now();
        voice->speak(sentence);
        const auto first = monitor.firstAudible(spoken, std::chrono::seconds(10));
        events.waitFor(u"main start"_s, started);
        if (first) {
            heard.values.push_back(ms(*first - spoken));
            std::this_thread::sleep_until(*first + std::chrono::milliseconds(300));
        }
        const Clock::time_point purged = Clock::now();
        voice->purge();
        events.waitFor(u"main end"_s, ended);
        const auto last = monitor.lastAudible(purged, std::chrono::milliseconds(300));
        silence.values.push_back(last ? std::max(0.0, ms(*last - purged)) : 0.0);
        monitor.waitForQuiet(std::chrono::milliseconds(200));
    }
    printRow("message to first audible sample", heard);
    printRow("purge() to silence at the sink", silence);

    // Synthesis alone, as fast as the engine goes.
    const auto engine = NeuralEngine::shared();
    CountingSink sink;
    QString text;
    for (int i = 0; i < 5; ++i)
        text += sentence + u' ';
    const VoiceProfile reading = readingProfile(profile);
    Figures synthesis;
    for (quint64 i = 1; i <= 3; ++i) {
        const Clock::time_point start = Clock::now();
        engine->submit(&sink, i, profile, splitSsml(ssmlForEngine(text, reading.voice)));
        sink.waitFor(i);
        synthesis.values.push_back(ms(Clock::now() - start));
    }
    engine->detach(&sink);
    const double seconds = double(sink.frames) / 3 / model.sampleRate;
    std::printf("  %-40s %7.3f   (%.1f s of speech in %.1f ms)\n", "real-time factor (synthesis / audio)",
                synthesis.median() / 1000.0 / seconds, seconds, synthesis.median());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    int rounds = 10;
    if (!arguments.isEmpty() && arguments.first().toInt() > 0)
        rounds = arguments.takeFirst().toInt();
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        std::fprintf(stderr, "PULSE_SERVER unset: this measures on your own sound server's default sink\n");
    SinkMonitor monitor;
    if (!monitor.isValid())
        return 1;

    // An espeak-ng voice speaking leaves the neural runtime unloaded: start-up and idle of
    // everyone else do not change.
    {
        Trace trace;
        AudioEvents events(trace);
        const std::unique_ptr<Voice> voice = createVoice(u"main"_s, trace);
        voice->setProfileOverride(VoiceProfile());
        voice->speak(u"하나"_s);
        events.waitFor(u"main end"_s, 1);
        std::printf("espeak-ng voice spoke: %.1f MiB resident, neural runtime loaded: %s\n", residentMiB(),
                    runtimeMapped() ? "yes" : "no");
    }

    QTemporaryDir generated;
    if (arguments.isEmpty()) {
        const QString tones = generated.filePath(u"tones"_s);
        QProcess::execute(u"/usr/bin/python3"_s, {QStringLiteral(VOKARI_SOURCE_DIR) + u"/tests/voice/make-neural-model.py"_s,
                                                  tones, u"lexicon"_s});
        arguments.append(tones);
        for (const VoiceInfo &voice : availableVoices())
            if (isModelFolder(voice.name))
                arguments.append(voice.name);
    }
    for (const QString &folder : std::as_const(arguments)) {
        const NeuralModel model = inspectNeuralModel(folder);
        if (!model.usable()) {
            std::printf("\n%s: %s\n", qPrintable(folder), qPrintable(model.error));
            continue;
        }
        benchModel(model, rounds, monitor);
    }
    return 0;
}
