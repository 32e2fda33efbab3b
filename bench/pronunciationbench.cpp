// What the Korean pronunciation step costs next to synthesis: the step (SAPI text to the SSML the
// engine gets, Korean respelled) against espeak-ng synthesising the same long paragraph.
// Prints figures; asserts nothing.
//   bench_pronunciation [ROUNDS]

#include "enginetext.h"
#include "countingsink.h"
#include "koreanparagraph.h"
#include "linux/espeakengine.h"
#include "sapitossml.h"
#include "speechchunk.h"
#include "voiceprofile.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QString text;
    for (int i = 0; i < 5; ++i)
        text += koreanParagraph();
    const VoiceProfile profile;            // Korean, 175 words a minute

    qsizetype ssmlSize = 0;            // printed, so neither call is optimised away
    std::vector<double> markupOnly;
    std::vector<double> withStep;
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        const QString plain = sapiToSsml(text);
        markupOnly.push_back(ms(Clock::now() - start));
        start = Clock::now();
        const QString respelled = ssmlForEngine(text, profile.voice);
        withStep.push_back(ms(Clock::now() - start));
        ssmlSize = std::max(plain.size(), respelled.size());
    }
    const double step = median(withStep) - median(markupOnly);

    const auto engine = EspeakEngine::shared();
    if (engine->sampleRate() <= 0) {
        std::fprintf(stderr, "espeak-ng could not start\n");
        return 1;
    }
    CountingSink sink;
    std::vector<double> synthesis;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        engine->submit(&sink, quint64(i + 1), profile, splitSsml(ssmlForEngine(text, profile.voice)));
        sink.waitFor(quint64(i + 1));
        synthesis.push_back(ms(Clock::now() - start));
    }
    engine->detach(&sink);
    const double audioSeconds = double(sink.frames) / rounds / engine->sampleRate();

    std::printf("paragraph: %lld characters (SSML %lld), %.1f s of speech\n", qlonglong(text.size()),
                qlonglong(ssmlSize), audioSeconds);
    std::printf("%-44s median %8.3f ms\n", "markup to SSML, without the step", median(markupOnly));
    std::printf("%-44s median %8.3f ms\n", "markup to SSML, with the step", median(withStep));
    std::printf("%-44s median %8.1f ms\n", "synthesis of the paragraph", median(synthesis));
    std::printf("%-44s %8.2f %% of synthesis (goal < 5 %%)\n", "the pronunciation step costs",
                100.0 * step / median(synthesis));
    return 0;
}
