# WAV sound player: libsndfile decodes, the audio output plays.
# MP3 player: libmpg123 decodes, id3v2 reads the tags, the audio output plays.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../soundplayer.h
    ${CMAKE_CURRENT_LIST_DIR}/sndfilesoundplayer.h ${CMAKE_CURRENT_LIST_DIR}/sndfilesoundplayer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mp3player.h
    ${CMAKE_CURRENT_LIST_DIR}/mpg123player.h ${CMAKE_CURRENT_LIST_DIR}/mpg123player.cpp
    ${CMAKE_CURRENT_LIST_DIR}/id3v2.h ${CMAKE_CURRENT_LIST_DIR}/id3v2.cpp
)
# libmpg123 is opened when music is first opened (sharedlibrary.h): headers only.
target_include_directories(vokari_platform PRIVATE $<TARGET_PROPERTY:PkgConfig::MPG123,INTERFACE_INCLUDE_DIRECTORIES>)
# libsndfile is opened when a sound first plays (sharedlibrary.h): headers only.
target_include_directories(vokari_platform PRIVATE $<TARGET_PROPERTY:PkgConfig::SNDFILE,INTERFACE_INCLUDE_DIRECTORIES>)
