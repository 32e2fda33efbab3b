# gui
# Paths are relative to this file.
target_sources(vokari_gui PRIVATE
)
