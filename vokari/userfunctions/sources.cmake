# userfunctions
target_sources(vokari_core PRIVATE
)
