# espeak-ng voices, SAPI XML translation, PulseAudio / null / WAV outputs.
target_sources(vokari_platform PRIVATE
)
