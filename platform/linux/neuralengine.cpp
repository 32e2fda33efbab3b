#include "neuralengine.h"

#include "neuralmodel.h"
#include "neuraltext.h"
#include "sherpaonnx.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The rate of VoiceProfile at which a model speaks at its own speed.
constexpr double ModelWordsPerMinute = 175.0;
// What SAPI's rates ask for at their ends (a third to three times), however the profile's rate and
// the markup combine.
constexpr double SlowestSpeed = 0.3;
constexpr double FastestSpeed = 3.0;
// Between two sentences of one utterance: a model ends a sentence with little or no pause.
constexpr int SentencePauseMs = 250;

// A model holds tens of megabytes: a third one chosen (the settings' preview beside the main voice
// makes two) unloads the one used longest ago.
constexpr int MaxLoadedModels = 2;

// sherpa-onnx's own defaults for VITS.
constexpr float NoiseScale = 0.667f;
constexpr float NoiseScaleW = 0.8f;

qint16 toSample(float value, double gain)
{
    return qint16(std::clamp(std::lround(double(value) * gain * 32767.0), -32768L, 32767L));
}

} // namespace

std::shared_ptr<NeuralEngine> NeuralEngine::shared()
{
    return sharedEngine<NeuralEngine>([] { return new NeuralEngine; });
}

NeuralEngine::NeuralEngine()
{
    startThread();
}

NeuralEngine::~NeuralEngine()
{
    stopThread();
    for (const Model &model : std::as_const(m_models))
        if (model.tts)
            sherpaOnnx().DestroyOfflineTts(model.tts);
}

// splitSsml cuts at clauses once a piece has some length; a model says a sentence best whole, so
// the clauses of one sentence are joined again. Silences and marks stay where they are.
QList<SpeechChunk> NeuralEngine::arrange(QList<SpeechChunk> chunks)
{
    QList<SpeechChunk> joined;
    for (SpeechChunk &chunk : chunks) {
        if (!chunk.ssml.isEmpty() && !joined.isEmpty() && !joined.last().ssml.isEmpty()
            && !endsSentence(joined.last().ssml)) {
            joined.last().ssml += u' ' + chunk.ssml;
            joined.last().clauseEnd = chunk.clauseEnd;
        } else {
            joined.append(std::move(chunk));
        }
    }
    return joined;
}

const NeuralEngine::Model *NeuralEngine::model(const QString &folder)
{
    const auto known = m_models.find(folder);
    if (known != m_models.end()) {
        known->lastUse = ++m_uses;
        return known->tts ? &*known : nullptr;
    }
    qsizetype loaded = 0;
    auto oldest = m_models.end();
    for (auto it = m_models.begin(); it != m_models.end(); ++it) {
        if (!it->tts)
            continue;
        ++loaded;
        if (oldest == m_models.end() || it->lastUse < oldest->lastUse)
            oldest = it;
    }
    if (loaded >= MaxLoadedModels) {
        sherpaOnnx().DestroyOfflineTts(oldest->tts);
        m_models.erase(oldest);
    }

    Model &model = m_models[folder];
    model.lastUse = ++m_uses;
    const NeuralModel checked = inspectNeuralModel(folder);
    if (!checked.usable()) {
        qWarning("Neural voice refused: %s", qPrintable(checked.error));
        return nullptr;
    }
    const SherpaOnnx &api = sherpaOnnx();
    if (!api.loaded()) {
        qWarning("Neural voices cannot speak: %s", qPrintable(api.error));
        return nullptr;
    }
    const QByteArray modelPath = QFile::encodeName(checked.model);
    const QByteArray tokens = QFile::encodeName(checked.tokens);
    const QByteArray lexicon = QFile::encodeName(checked.lexicon);
    const QByteArray dataDir = QFile::encodeName(checked.dataDir);

    SherpaOnnxOfflineTtsConfig config{};
    config.model.vits.model = modelPath.constData();
    config.model.vits.tokens = tokens.constData();
    config.model.vits.lexicon = lexicon.constData();
    config.model.vits.data_dir = dataDir.constData();
    config.model.vits.noise_scale = NoiseScale;
    config.model.vits.noise_scale_w = NoiseScaleW;
    config.model.vits.length_scale = 1.0f;
    config.model.num_threads = std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 4);
    config.model.provider = "cpu";
    config.max_num_sentences = 1;
    // Silences stay as the model makes them: the default scale shortens them, and our own pauses
    // and <silence> are exact.
    config.silence_scale = 1.0f;
    try {
        model.tts = api.CreateOfflineTts(&config);
    } catch (const std::exception &e) {
        qWarning("Neural voice %s could not be loaded: %s", qPrintable(folder), e.what());
    } catch (...) {
        qWarning("Neural voice %s could not be loaded", qPrintable(folder));
    }
    if (!model.tts)
        return nullptr;
    model.sampleRate = api.OfflineTtsSampleRate(model.tts);
    return &model;
}

bool NeuralEngine::synthesise(const Job &job)
{
    const Model *loaded = model(job.profile.voice);
    if (!loaded)
        return true;
    const SpeechChunk &chunk = job.chunks[job.next];
    if (const std::optional<bool> delivered = deliverMarksOrSilence(job, chunk, loaded->sampleRate))
        return *delivered;

    const SherpaOnnx &api = sherpaOnnx();
    std::vector<qint16> samples;
    for (const NeuralPhrase &phrase : neuralPhrases(chunk.ssml)) {
        SherpaOnnxGenerationConfig config{};
        config.silence_scale = 1.0f;
        config.speed = float(std::clamp(phrase.rate * job.profile.rate / ModelWordsPerMinute, SlowestSpeed, FastestSpeed));
        const QByteArray text = phrase.text.toUtf8();
        const SherpaOnnxGeneratedAudio *audio = nullptr;
        try {
            audio = api.OfflineTtsGenerateWithConfig(loaded->tts, text.constData(), &config, nullptr, nullptr);
        } catch (const std::exception &e) {
            qWarning("The neural voice failed on \"%s\": %s", text.constData(), e.what());
        } catch (...) {
            qWarning("The neural voice failed on \"%s\"", text.constData());
        }
        if (!audio)
            continue;
        const double gain = phrase.volume / 100.0;
        samples.reserve(samples.size() + size_t(std::max(audio->n, 0)));
        for (int32_t i = 0; i < audio->n; ++i)
            samples.push_back(toSample(audio->samples[i], gain));
        api.DestroyOfflineTtsGeneratedAudio(audio);
    }
    if (!samples.empty() && !job.sink->deliver(job.id, samples.data(), qsizetype(samples.size())))
        return false;
    if (chunk.clauseEnd)
        return job.sink->deliverSilence(job.id, qsizetype(SentencePauseMs) * loaded->sampleRate / 1000);
    return true;
}
