/*
 * Picks the output from VOKARI_AUDIO: "null" gives a NullOutput, "wav:PATH" a WavOutput for PATH
 * over a PulseOutput, anything else, bare "wav:" included, a PulseOutput.
 */
#include "audiooutput.h"

#include "nulloutput.h"
#include "pulseoutput.h"
#include "wavoutput.h"

using namespace Qt::StringLiterals;

std::unique_ptr<AudioOutput> createAudioOutput()
{
    const QString mode = qEnvironmentVariable("VOKARI_AUDIO");
    if (mode == u"null")
        return std::make_unique<NullOutput>();
    if (mode.startsWith(u"wav:") && mode.size() > 4)
        return std::make_unique<WavOutput>(mode.sliced(4), std::make_unique<PulseOutput>());
    return std::make_unique<PulseOutput>();
}
