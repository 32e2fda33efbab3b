# WAV sound player: libsndfile decodes, the audio output plays.
# MP3 player: libmpg123 decodes, TagLib reads the ID3v2 tags, the audio output plays.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../soundplayer.h
    ${CMAKE_CURRENT_LIST_DIR}/sndfilesoundplayer.h ${CMAKE_CURRENT_LIST_DIR}/sndfilesoundplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mp3player.h
    ${CMAKE_CURRENT_LIST_DIR}/mpg123player.h ${CMAKE_CURRENT_LIST_DIR}/mpg123player.cpp
)
target_link_libraries(vokari_platform PRIVATE PkgConfig::MPG123 PkgConfig::TAGLIB)
# libsndfile is opened when a sound first plays (sharedlibrary.h): headers only.
target_include_directories(vokari_platform PRIVATE $<TARGET_PROPERTY:PkgConfig::SNDFILE,INTERFACE_INCLUDE_DIRECTORIES>)
