# Phrase builders, tag notation, Korean letters, code page 949, the local channel, the network
# message URL, the MQTT topics, line files and the sentence file.
# Paths are relative to this file.
target_sources(vokari_shared PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/appchannel.h ${CMAKE_CURRENT_LIST_DIR}/appchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.h ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp949.h ${CMAKE_CURRENT_LIST_DIR}/cp949.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hangle.h ${CMAKE_CURRENT_LIST_DIR}/hangle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messageurl.h ${CMAKE_CURRENT_LIST_DIR}/messageurl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mqtttopics.h ${CMAKE_CURRENT_LIST_DIR}/mqtttopics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sentencefile.h ${CMAKE_CURRENT_LIST_DIR}/sentencefile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tavrin.h ${CMAKE_CURRENT_LIST_DIR}/tavrin.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textlines.h ${CMAKE_CURRENT_LIST_DIR}/textlines.cpp
)
# The local socket the channel travels on is the platform's; only the sockets, no other system code.
target_sources(vokari_shared PRIVATE
    ${PROJECT_SOURCE_DIR}/platform/localsocket.h ${PROJECT_SOURCE_DIR}/platform/linux/localsocket.cpp)
target_include_directories(vokari_shared PRIVATE ${PROJECT_SOURCE_DIR}/platform)
