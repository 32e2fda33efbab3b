# messaging
# Paths are relative to this file.
target_sources(vokari_core PRIVATE
)
