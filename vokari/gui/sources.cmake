# gui
target_sources(vokari_gui PRIVATE
)
