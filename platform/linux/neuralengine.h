#pragma once

#include "chunkengine.h"

#include <QHash>
#include <QString>

#include <memory>

struct SherpaOnnxOfflineTts;

// Neural voices through sherpa-onnx: one thread that loads the models (the two used last are kept)
// and synthesises a sentence at a time, by turns between the voices, so the first sentence
// plays while the next is made. The runtime and a model are loaded by that thread when a voice
// first speaks with them; nothing of it is loaded for espeak-ng voices.
// A profile's voice is the model's folder (see neuralmodel.h); its rate scales the model's speed.
class NeuralEngine final : public ChunkEngine
{
public:
    static std::shared_ptr<NeuralEngine> shared();
    ~NeuralEngine() override;

private:
    NeuralEngine();

    struct Model
    {
        const SherpaOnnxOfflineTts *tts = nullptr;
        int sampleRate = 0;
        quint64 lastUse = 0;
    };

    QList<SpeechChunk> arrange(QList<SpeechChunk> chunks) override;
    // A model that cannot be loaded says nothing: its chunks are passed over.
    bool synthesise(const Job &job) override;
    const Model *model(const QString &folder);   // loaded on first use; nullptr when unusable

    // Engine's thread only.
    QHash<QString, Model> m_models;              // a null tts: refused, not tried again
    quint64 m_uses = 0;
};
