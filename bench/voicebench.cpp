// How quickly a voice answers: speak() to the first sample on the output, purge() to silence,
// a second voice's first sample while the first synthesises a long text, and how much faster than
// real time the engine synthesises. Prints figures; asserts nothing.
//   bench_voice [ROUNDS]          (VOKARI_AUDIO as for Vokari: unset = PulseAudio, or null)

#include "audioevents.h"
#include "countingsink.h"
#include "linux/espeakengine.h"
#include "sapitossml.h"
#include "speechchunk.h"
#include "trace.h"
#include "voice.h"
#include "voiceprofile.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

const QString Short = u"보카리를 시작합니다."_s;
const QString Paragraph = u"보카리는 정해진 시간마다 시각을 알려 주고, 목록의 문장을 차례로 읽어 주며, "
                          u"다른 컴퓨터에서 보낸 메시지를 소리 내어 읽어 줍니다. 일정을 알려 주고 음악도 틀어 줍니다. "_s;

// Converts any steady_clock duration to fractional milliseconds, so latencies under one
// millisecond keep their precision in the figures.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value and sorts that copy. The median is the upper middle element: with 4
// values it is the third smallest. Every vector passed here has at least one value, because rounds
// is at least 1 and the preview loop runs at least 3 times.
void report(const char *what, std::vector<double> values, const char *goal)
{
    std::sort(values.begin(), values.end());
    const double median = values[values.size() / 2];
    std::printf("%-44s median %7.2f ms   min %7.2f   max %7.2f   (n=%zu, goal %s)\n", what, median,
                values.front(), values.back(), values.size(), goal);
}

// Submits 20 copies of Paragraph to the shared engine as a single job with id 1, then waits on the
// sink for that id. Audio seconds are the frames divided by the engine's sample rate. For example,
// 60 s of speech made in 0.5 s gives a factor of 0.0083, which is 120 times faster than real time.
void realTimeFactor()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += Paragraph;
    const auto engine = EspeakEngine::shared();
    CountingSink sink;
    const auto start = Clock::now();
    engine->submit(&sink, 1, loadVoiceProfile(), splitSsml(sapiToSsml(text)));
    sink.waitFor(1);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double audio = double(sink.frames) / engine->sampleRate();
    std::printf("%-44s %.1f s of speech in %.3f s: real-time factor %.4f (%.0fx faster than real time)\n",
                "synthesis of a long text", audio, seconds, seconds / audio, audio / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi turns a non-numeric argument into 0, which is then raised to 1. Without an argument, 20
    // rounds are run.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    std::printf("audio output: %s\n", qEnvironmentVariableIsEmpty("VOKARI_AUDIO")
                                          ? "PulseAudio (null when no server answers)"
                                          : qPrintable(qEnvironmentVariable("VOKARI_AUDIO")));

    Trace trace;
    AudioEvents events(trace);
    // Both voices write to the same trace, and AudioEvents counts their events as "<name> start"
    // and "<name> end".
    auto main = createVoice(u"main"_s, trace);
    auto preview = createVoice(u"preview"_s, trace);

    // Warm up: the first utterance loads the voice's data and opens the sound server's stream.
    main->speak(u"하나"_s);
    // waitFor returns the moment the event reached the given count. Later lines subtract a Clock
    // time from it to get a latency.
    events.waitFor(u"main end"_s, 1);
    preview->speak(u"하나"_s);
    events.waitFor(u"preview end"_s, 1);

    std::vector<double> firstSample;
    std::vector<double> silence;
    for (int i = 0; i < rounds; ++i) {
        // Both counts are read before speaking, so the waits target the next start and end, not
        // events that were already seen.
        const int started = events.count(u"main start"_s);
        const int ended = events.count(u"main end"_s);
        const auto spoken = Clock::now();
        main->speak(Short);
        firstSample.push_back(ms(events.waitFor(u"main start"_s, started + 1) - spoken));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));   // mid-word
        const auto purged = Clock::now();
        main->purge();
        silence.push_back(ms(events.waitFor(u"main end"_s, ended + 1) - purged));
    }

    std::vector<double> previewFirstSample;
    // Runs at least 3 rounds, otherwise a quarter of the rounds: 20 rounds give 5.
    for (int i = 0; i < std::max(3, rounds / 4); ++i) {
        QString longText;
        for (int j = 0; j < 30; ++j)
            longText += Paragraph;
        const int mainStarted = events.count(u"main start"_s);
        const int previewStarted = events.count(u"preview start"_s);
        const int previewEnded = events.count(u"preview end"_s);
        // Thirty paragraphs keep the main voice synthesising while the preview voice starts.
        // Timing begins only after main's start event.
        main->speak(longText);
        events.waitFor(u"main start"_s, mainStarted + 1);
        const auto spoken = Clock::now();
        preview->speak(Short);
        previewFirstSample.push_back(ms(events.waitFor(u"preview start"_s, previewStarted + 1) - spoken));
        // The preview voice must reach its end before main is purged, so each round begins with
        // both voices silent.
        preview->purge();
        events.waitFor(u"preview end"_s, previewEnded + 1);
        main->purge();
    }

    report("speak() to first sample on the output", firstSample, "< 15 ms");
    report("purge() to silence", silence, "< 50 ms");
    report("second voice's first sample, first busy", previewFirstSample, "< 15 ms");
    main.reset();
    preview.reset();
    realTimeFactor();
    return 0;
}
