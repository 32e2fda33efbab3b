# about: the two About boxes
# Paths are relative to this file.
target_sources(vokari_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/About.h ${CMAKE_CURRENT_LIST_DIR}/About.cpp
)
