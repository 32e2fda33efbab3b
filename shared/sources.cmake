# Phrase builders, tag notation, Korean letters, code page 949, the local channel and the
# network message URL.
# Paths are relative to this file.
target_sources(vokari_shared PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/appchannel.h ${CMAKE_CURRENT_LIST_DIR}/appchannel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp949.h ${CMAKE_CURRENT_LIST_DIR}/cp949.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hangle.h ${CMAKE_CURRENT_LIST_DIR}/hangle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messageurl.h ${CMAKE_CURRENT_LIST_DIR}/messageurl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tavrin.h ${CMAKE_CURRENT_LIST_DIR}/tavrin.cpp
)
