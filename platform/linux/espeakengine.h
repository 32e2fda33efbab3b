#pragma once

#include "speechchunk.h"
#include "chunkengine.h"
#include "voiceprofile.h"

#include <QList>

#include <atomic>
#include <future>
#include <memory>

// espeak-ng is one global, non-reentrant instance per process, so this class owns it together with
// the one thread that synthesises for every voice. Work is taken a chunk at a time and by turns
// from the voices that have some, so a long text of one voice never keeps another waiting for long.
// The engine lives while a voice (or a caller of shared()) holds it.
class EspeakEngine final : public ChunkEngine
{
public:
    static std::shared_ptr<EspeakEngine> shared();
    ~EspeakEngine() override;

    // Samples per second of all audio delivered; 0 when espeak-ng could not start (no data). Waits
    // for the engine's thread to have started espeak-ng, which the first call, the first work or
    // the first question to the engine makes it do.
    int sampleRate() const;

    QList<VoiceInfo> voices();

private:
    EspeakEngine();

    void begin() override;
    void neverBegun() override;
    bool synthesise(const Job &job) override;
    // opensSpeech: the utterance's first chunk with words; its silent start is trimmed.
    bool synthesiseChunk(const Job &job, const SpeechChunk &chunk, bool opensSpeech);
    void selectVoice(const VoiceProfile &profile);
    void applySettings(const VoiceProfile &profile);

    std::promise<int> m_ratePromise;
    std::shared_future<int> m_rate;
    std::atomic<int> m_startedRate{-1};        // the rate once espeak-ng has started
    // Engine's thread only:
    QString m_selectedVoice;                   // as last given to espeak; empty: unknown
    QString m_punctuationList;                 // as last given to espeak
};
