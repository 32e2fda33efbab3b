# espeak-ng voices, SAPI XML translation, PulseAudio / null / WAV outputs.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
)
