# Phrase builders, tag notation, Korean letters, code page 949.
target_sources(vokari_shared PRIVATE
)
