# core
target_sources(vokari_core PRIVATE
)
