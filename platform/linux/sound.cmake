# WAV sound player: libsndfile decodes, the audio output plays.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../soundplayer.h
    ${CMAKE_CURRENT_LIST_DIR}/sndfilesoundplayer.h ${CMAKE_CURRENT_LIST_DIR}/sndfilesoundplayer.cpp
)
target_link_libraries(vokari_platform PRIVATE PkgConfig::SNDFILE)
