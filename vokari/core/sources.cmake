# core: what every feature stands on: settings record and file, form timers, tray menu model, status
# Paths are relative to this file.
target_sources(vokari_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/formtimer.h ${CMAKE_CURRENT_LIST_DIR}/formtimer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/notifier.h
    ${CMAKE_CURRENT_LIST_DIR}/settingswindowhost.h
    ${CMAKE_CURRENT_LIST_DIR}/switchhost.h
    ${CMAKE_CURRENT_LIST_DIR}/settings.h
    ${CMAKE_CURRENT_LIST_DIR}/settingsrecord.h ${CMAKE_CURRENT_LIST_DIR}/settingsrecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settingsfile.h ${CMAKE_CURRENT_LIST_DIR}/settingsfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/traymenumodel.h ${CMAKE_CURRENT_LIST_DIR}/traymenumodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/traymenu.h ${CMAKE_CURRENT_LIST_DIR}/traymenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statustext.h ${CMAKE_CURRENT_LIST_DIR}/statustext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleinstance.h ${CMAKE_CURRENT_LIST_DIR}/singleinstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/websites.h
)
