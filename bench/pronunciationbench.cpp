// What the Korean pronunciation step costs next to synthesis: the step (SAPI text to the SSML the
// engine gets, Korean respelled) against espeak-ng synthesising the same long paragraph.
// Then the user's pronunciation dictionary with 500 entries against the same synthesis.
// Prints figures; asserts nothing.
//   bench_pronunciation [ROUNDS]

#include "enginetext.h"
#include "countingsink.h"
#include "koreanparagraph.h"
#include "linux/espeakengine.h"
#include "sapitossml.h"
#include "userdictionary.h"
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

// 500 entries of the kinds users keep: names and loan words as whole words, in Hangul and in
// Latin letters (case-insensitive), abbreviations anywhere, and a few regular expressions. A few
// occur in the paragraph; most do not, as in any one text.
QList<DictionaryEntry> fiveHundredEntries()
{
    using Type = DictionaryEntry::Type;
    // These four match text in the paragraph: the name, two places, and the regular expression on
    // a number before 도, as in 23도.
    QList<DictionaryEntry> entries{
        {u"보카리"_s, u"보카리 비서"_s, true, Type::WholeWord, {}},
        {u"서울"_s, u"서울특별시"_s, true, Type::WholeWord, {}},
        {u"종로"_s, u"종로구"_s, true, Type::WholeWord, {}},
        {u"(\\d+)도"_s, u"\\1 도"_s, true, Type::RegularExpression, {}},
    };
    // Fills to 500 by cycling five kinds on i; i = 0 gives 이름0호, i = 4 gives the regular
    // expression 코드(\d+)-4, i = 9 gives word9. Regular expressions fall at i = 4, 29, 54 … 479,
    // twenty of them, plus the one above.
    for (int i = 0; entries.size() < 500; ++i) {
        switch (i % 5) {
        case 0: entries.append({u"이름%1호"_s.arg(i), u"이름 %1 호"_s.arg(i), true, Type::WholeWord, {}}); break;
        case 1: entries.append({u"Brand%1"_s.arg(i), u"브랜드 %1"_s.arg(i), false, Type::WholeWord, {}}); break;
        case 2: entries.append({u"ABC%1"_s.arg(i), u"에이비씨 %1"_s.arg(i), true, Type::Anywhere, {}}); break;
        case 3: entries.append({u"회사%1"_s.arg(i), u"회사 %1"_s.arg(i), false, Type::Anywhere, {}}); break;
        case 4:
            entries.append(i % 25 == 4 ? DictionaryEntry{u"코드(\\d+)-%1"_s.arg(i), u"코드 \\1 %1"_s.arg(i), true,
                                                         Type::RegularExpression, {}}
                                       : DictionaryEntry{u"word%1"_s.arg(i), u"워드 %1"_s.arg(i), false,
                                                         Type::WholeWord, {}});
            break;
        }
    }
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or non-positive argument still gives one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QString text;
    for (int i = 0; i < 5; ++i)
        text += koreanParagraph();
    const VoiceProfile profile;            // Korean, 175 words a minute

    qsizetype ssmlSize = 0;            // printed, so neither call is optimised away
    std::vector<double> markupOnly;
    std::vector<double> withStep;
    // Both conversions are timed in the same iteration, so drift in machine load touches both
    // alike.
    for (int i = 0; i < 200; ++i) {
        auto start = Clock::now();
        const QString plain = sapiToSsml(text);
        markupOnly.push_back(ms(Clock::now() - start));
        start = Clock::now();
        const QString respelled = ssmlForEngine(text, profile.voice);
        withStep.push_back(ms(Clock::now() - start));
        ssmlSize = std::max(plain.size(), respelled.size());
    }
    // sapiToSsml alone is the markup without the Korean step; ssmlForEngine is the same plus the
    // step, so the difference of medians isolates the step.
    const double step = median(withStep) - median(markupOnly);

    const QList<DictionaryEntry> entries = fiveHundredEntries();
    auto compileStart = Clock::now();
    // Built once outside the loop, so its compile time is reported apart from the per-text cost.
    const UserDictionary dictionary(entries);
    const double compiling = ms(Clock::now() - compileStart);
    std::vector<double> withDictionary;
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        const QString looked = ssmlForEngine(text, profile.voice, dictionary);
        withDictionary.push_back(ms(Clock::now() - start));
        ssmlSize = std::max(ssmlSize, looked.size());
    }
    // Measured against the run with the step and no dictionary, so only the dictionary's lookups
    // remain.
    const double dictionaryCost = median(withDictionary) - median(withStep);

    const auto engine = EspeakEngine::shared();
    // A non-positive sample rate is taken as the engine failing to start; the later division by it
    // needs a positive rate.
    if (engine->sampleRate() <= 0) {
        std::fprintf(stderr, "espeak-ng could not start\n");
        return 1;
    }
    CountingSink sink;
    std::vector<double> synthesis;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        // Ids start at 1: the sink's done starts at 0, so waiting for id 0 would return before any
        // synthesis.
        engine->submit(&sink, quint64(i + 1), profile, splitSsml(ssmlForEngine(text, profile.voice)));
        sink.waitFor(quint64(i + 1));
        synthesis.push_back(ms(Clock::now() - start));
    }
    engine->detach(&sink);
    // Frames are summed over every round, so dividing by rounds gives one text's audio; 3307500
    // frames over 5 rounds at 22050 Hz is 30.0 s.
    const double audioSeconds = double(sink.frames) / rounds / engine->sampleRate();

    std::printf("paragraph: %lld characters (SSML %lld), %.1f s of speech\n", qlonglong(text.size()),
                qlonglong(ssmlSize), audioSeconds);
    std::printf("%-44s median %8.3f ms\n", "markup to SSML, without the step", median(markupOnly));
    std::printf("%-44s median %8.3f ms\n", "markup to SSML, with the step", median(withStep));
    std::printf("%-44s median %8.1f ms\n", "synthesis of the paragraph", median(synthesis));
    // The step's median cost as a share of the median synthesis time of the same text.
    std::printf("%-44s %8.2f %% of synthesis (goal < 5 %%)\n", "the pronunciation step costs",
                100.0 * step / median(synthesis));
    std::printf("%-44s median %8.3f ms (compiled once in %.1f ms)\n", "with a dictionary of 500 entries too",
                median(withDictionary), compiling);
    std::printf("%-44s %8.2f %% of synthesis (goal < 1 %%)\n", "the dictionary costs",
                100.0 * dictionaryCost / median(synthesis));
    return 0;
}
