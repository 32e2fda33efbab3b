/*
 * Turns message text into what a speech engine reads, and writes whole messages to a WAV file.
 * textForEngine uses readingProfile to find the language a neural model folder reads in. It then
 * converts SSML, or applies the user dictionary and Korean pronunciation. writeSpeechWav picks the
 * neural or espeak-ng engine and opens a WavWriter at that engine's sample rate. It submits each
 * text with a rising id to a WavSink and waits for the last id before detaching and closing.
 */
#include "speechtools.h"

#include "enginetext.h"
#include "espeakengine.h"
#include "koreanpronunciation.h"
#include "neuralengine.h"
#include "neuralmodel.h"
#include "sherpaonnx.h"
#include "speechchunk.h"
#include "userdictionary.h"
#include "wavwriter.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

#include <condition_variable>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Takes the engine's audio as fast as it comes and writes it to the file.
class WavSink final : public SynthesisSink
{
public:
    explicit WavSink(WavWriter &file) : m_file(file) {}

    bool deliver(quint64, const qint16 *frames, qsizetype frameCount) override
    {
        m_file.write(frames, frameCount);
        return true;
    }

    bool deliverSilence(quint64, qsizetype frameCount) override
    {
        // Silence is written in pieces of at most 1024 frames from one zeroed buffer; 2500 frames
        // go out as 1024, 1024 and 452.
        static const qint16 zeros[1024] = {};
        for (qsizetype left = frameCount; left > 0; left -= 1024)
            m_file.write(zeros, std::min<qsizetype>(left, 1024));
        return true;
    }

    void synthesised(quint64 id) override
    {
        std::lock_guard lock(m_mutex);
        // Ids finish in submission order, so m_done is the highest utterance finished so far.
        m_done = id;
        m_changed.notify_all();
    }

    // A file never has enough audio waiting, so the engine is never asked to pause for this sink.
    bool wantsMore() const override { return true; }

    void waitFor(quint64 id)
    {
        std::unique_lock lock(m_mutex);
        // m_done starts at 0, so waitFor(0) returns at once; that is the case when no text gave
        // any chunks.
        m_changed.wait(lock, [&] { return m_done >= id; });
    }

private:
    WavWriter &m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_done = 0;
};

} // namespace

int scaledRate(int wordsPerMinute, int rate)
{
    constexpr int Slowest = 80;            // espeak-ng's range
    constexpr int Fastest = 450;
    // The rate is a factor of 3 to the power rate/100: 100 triples, -100 gives a third and 0 keeps
    // the words per minute. For example, 175 at rate 50 gives about 303, and 175 at rate 100 gives
    // 525, which is clamped to 450.
    const double wpm = wordsPerMinute * std::pow(3.0, std::clamp(rate, -100, 100) / 100.0);
    return std::clamp(int(std::lround(wpm)), Slowest, Fastest);
}

VoiceProfile readingProfile(const VoiceProfile &profile)
{
    VoiceProfile reading = profile;
    if (!isModelFolder(profile.voice))
        return reading;
    // Asked for every message: a usable model's language is read once per folder. A folder that is
    // no usable model is spoken by espeak-ng's default voice instead, so it is read as that voice
    // reads; it is looked at again the next time, since it may have become one.
    static std::mutex mutex;
    static QHash<QString, QString> languages;
    {
        std::lock_guard lock(mutex);
        const auto known = languages.constFind(profile.voice);
        if (known != languages.cend()) {
            reading.voice = *known;
            return reading;
        }
    }
    // The inspection runs outside the lock, so two threads may inspect the same folder; the later
    // insert replaces the earlier one.
    const NeuralModel model = inspectNeuralModel(profile.voice);
    if (!model.usable()) {
        // The default profile's voice is the one espeak-ng falls back to for this folder.
        reading.voice = VoiceProfile().voice;
        return reading;
    }
    std::lock_guard lock(mutex);
    languages.insert(profile.voice, model.language);
    reading.voice = model.language;
    return reading;
}

QString textForEngine(const QString &text, const VoiceProfile &chosen, const UserDictionary &dictionary)
{
    const VoiceProfile profile = readingProfile(chosen);
    // Text beginning with '<' is taken as SSML and goes through the SSML conversion instead of the
    // plain dictionary path.
    if (text.startsWith(u'<'))
        return ssmlForEngine(text, profile.voice, dictionary);
    const QString looked = dictionary.apply(text);
    return isKoreanVoice(profile.voice) ? koreanPronunciation(looked) : looked;
}

bool writeSpeechWav(const QStringList &texts, const VoiceProfile &profile, const UserDictionary &dictionary,
                    const QString &path, QString *error)
{
    std::shared_ptr<SynthesisEngine> engine;
    int sampleRate = 0;
    VoiceProfile reading = profile;
    if (isModelFolder(profile.voice)) {
        const NeuralModel model = inspectNeuralModel(profile.voice);
        // Reports the model's own problem first; the library's load error is used only when the
        // model itself is usable.
        if (!model.usable() || !sherpaOnnx().loaded()) {
            *error = model.usable() ? sherpaOnnx().error : model.error;
            return false;
        }
        engine = NeuralEngine::shared();
        sampleRate = model.sampleRate;
        reading.voice = model.language;
    } else {
        const auto espeak = EspeakEngine::shared();
        if (espeak->sampleRate() <= 0) {
            *error = u"espeak-ng could not start (is espeak-ng-data installed?)"_s;
            return false;
        }
        sampleRate = espeak->sampleRate();
        engine = espeak;
    }
    // The old file must go first, because WavWriter::open refuses a path that already exists.
    if (QFile::exists(path) && !QFile::remove(path)) {
        *error = u"cannot replace %1"_s.arg(path);
        return false;
    }
    WavWriter file;
    if (!file.open(path, AudioFormat{sampleRate, 1})) {
        *error = u"cannot write %1"_s.arg(path);
        return false;
    }
    WavSink sink(file);
    // Ids start at 1, and a text that yields no chunks takes no id.
    quint64 id = 0;
    for (const QString &text : texts) {
        QList<SpeechChunk> chunks = splitSsml(ssmlForEngine(text, reading.voice, dictionary));
        if (!chunks.isEmpty())
            engine->submit(&sink, ++id, profile, std::move(chunks));
    }
    // One sink's utterances finish in order, so reaching the last id means all are written.
    // Detaching before close keeps the engine from calling the sink after the file is finalised.
    sink.waitFor(id);
    engine->detach(&sink);
    file.close();
    return true;
}
