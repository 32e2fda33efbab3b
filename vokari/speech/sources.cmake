# speech: the rules for the main voice, the event log
# Paths are relative to this file.
target_sources(vokari_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/eventlog.h ${CMAKE_CURRENT_LIST_DIR}/eventlog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/speech.h ${CMAKE_CURRENT_LIST_DIR}/speech.cpp
)
