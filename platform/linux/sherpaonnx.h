#pragma once

#include <QString>

#include <cstdint>

// The part of sherpa-onnx's C API (c-api.h of release 1.13.4, the version scripts/install-deps.sh
// pins) that the neural engine calls. The structures must match that release byte for byte:
// sherpa-onnx reads them whole, so a field of a model we never use still has to be declared.
extern "C" {

struct SherpaOnnxOfflineTtsVitsModelConfig
{
    const char *model;
    const char *lexicon;
    const char *tokens;
    const char *data_dir;
    float noise_scale;
    float noise_scale_w;
    float length_scale;
    const char *dict_dir;
};

struct SherpaOnnxOfflineTtsMatchaModelConfig
{
    const char *acoustic_model, *vocoder, *lexicon, *tokens, *data_dir;
    float noise_scale, length_scale;
    const char *dict_dir;
};

struct SherpaOnnxOfflineTtsKokoroModelConfig
{
    const char *model, *voices, *tokens, *data_dir;
    float length_scale;
    const char *dict_dir, *lexicon, *lang;
};

struct SherpaOnnxOfflineTtsKittenModelConfig
{
    const char *model, *voices, *tokens, *data_dir;
    float length_scale;
};

struct SherpaOnnxOfflineTtsZipvoiceModelConfig
{
    const char *tokens, *encoder, *decoder, *vocoder, *data_dir, *lexicon;
    float feat_scale, t_shift, target_rms, guidance_scale;
};

struct SherpaOnnxOfflineTtsPocketModelConfig
{
    const char *lm_flow, *lm_main, *encoder, *decoder, *text_conditioner, *vocab_json, *token_scores_json;
    int32_t voice_embedding_cache_capacity;
};

struct SherpaOnnxOfflineTtsSupertonicModelConfig
{
    const char *duration_predictor, *text_encoder, *vector_estimator, *vocoder, *tts_json, *unicode_indexer,
        *voice_style;
};

struct SherpaOnnxOfflineTtsModelConfig
{
    SherpaOnnxOfflineTtsVitsModelConfig vits;
    int32_t num_threads;
    int32_t debug;
    const char *provider;
    SherpaOnnxOfflineTtsMatchaModelConfig matcha;
    SherpaOnnxOfflineTtsKokoroModelConfig kokoro;
    SherpaOnnxOfflineTtsKittenModelConfig kitten;
    SherpaOnnxOfflineTtsZipvoiceModelConfig zipvoice;
    SherpaOnnxOfflineTtsPocketModelConfig pocket;
    SherpaOnnxOfflineTtsSupertonicModelConfig supertonic;
};

struct SherpaOnnxOfflineTtsConfig
{
    SherpaOnnxOfflineTtsModelConfig model;
    const char *rule_fsts;
    int32_t max_num_sentences;
    const char *rule_fars;
    float silence_scale;
};

struct SherpaOnnxGenerationConfig
{
    float silence_scale;
    float speed;
    int32_t sid;
    const float *reference_audio;
    int32_t reference_audio_len;
    int32_t reference_sample_rate;
    const char *reference_text;
    int32_t num_steps;
    const char *extra;
};

struct SherpaOnnxGeneratedAudio
{
    const float *samples;   // mono, -1..1
    int32_t n;
    int32_t sample_rate;
};

struct SherpaOnnxOfflineTts;

typedef int32_t (*SherpaOnnxGeneratedAudioProgressCallbackWithArg)(const float *samples, int32_t n, float p,
                                                                  void *arg);

const SherpaOnnxOfflineTts *SherpaOnnxCreateOfflineTts(const SherpaOnnxOfflineTtsConfig *config);
void SherpaOnnxDestroyOfflineTts(const SherpaOnnxOfflineTts *tts);
int32_t SherpaOnnxOfflineTtsSampleRate(const SherpaOnnxOfflineTts *tts);
const SherpaOnnxGeneratedAudio *SherpaOnnxOfflineTtsGenerateWithConfig(
    const SherpaOnnxOfflineTts *tts, const char *text, const SherpaOnnxGenerationConfig *config,
    SherpaOnnxGeneratedAudioProgressCallbackWithArg callback, void *arg);
void SherpaOnnxDestroyOfflineTtsGeneratedAudio(const SherpaOnnxGeneratedAudio *audio);

} // extern "C"

// The functions above, resolved from libsherpa-onnx-c-api.so (which brings its libonnxruntime.so
// from its own folder). Opened at the first call, on the thread that calls: only when a neural
// voice speaks.
struct SherpaOnnx
{
    decltype(&SherpaOnnxCreateOfflineTts) CreateOfflineTts = nullptr;
    decltype(&SherpaOnnxDestroyOfflineTts) DestroyOfflineTts = nullptr;
    decltype(&SherpaOnnxOfflineTtsSampleRate) OfflineTtsSampleRate = nullptr;
    decltype(&SherpaOnnxOfflineTtsGenerateWithConfig) OfflineTtsGenerateWithConfig = nullptr;
    decltype(&SherpaOnnxDestroyOfflineTtsGeneratedAudio) DestroyOfflineTtsGeneratedAudio = nullptr;
    QString error;   // empty when loaded

    bool loaded() const { return error.isEmpty(); }
};
const SherpaOnnx &sherpaOnnx();

// The folder that holds the runtime: lib/vokari beside the program's bin/ (the build and an
// installed package alike), else /usr/lib/vokari. Empty when neither has it.
QString neuralRuntimeFolder();
