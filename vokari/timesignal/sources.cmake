# timesignal: spoken time, time announcement and sponsor signal, reserved power-off
# Paths are relative to this file.
target_sources(vokari_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/spokentime.h ${CMAKE_CURRENT_LIST_DIR}/spokentime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/timesignal.h ${CMAKE_CURRENT_LIST_DIR}/timesignal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/poweroffschedule.h ${CMAKE_CURRENT_LIST_DIR}/poweroffschedule.cpp
)
