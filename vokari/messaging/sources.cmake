# messaging: wire formats, the receivers, the message server, the MQTT link, relay, the command interpreter
# Paths are relative to this file.
target_sources(vokari_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/appchannelserver.h ${CMAKE_CURRENT_LIST_DIR}/appchannelserver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/clipboard.h
    ${CMAKE_CURRENT_LIST_DIR}/commandinterpreter.h ${CMAKE_CURRENT_LIST_DIR}/commandinterpreter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commanddispatcher.h ${CMAKE_CURRENT_LIST_DIR}/commanddispatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandrunner.h
    ${CMAKE_CURRENT_LIST_DIR}/messagehandover.h ${CMAKE_CURRENT_LIST_DIR}/messagehandover.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagereceivers.h ${CMAKE_CURRENT_LIST_DIR}/messagereceivers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/connectionlimits.h ${CMAKE_CURRENT_LIST_DIR}/connectionlimits.cpp
    ${CMAKE_CURRENT_LIST_DIR}/edgeread.h
    ${CMAKE_CURRENT_LIST_DIR}/messageconnection.h ${CMAKE_CURRENT_LIST_DIR}/messageconnection.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagelistener.h ${CMAKE_CURRENT_LIST_DIR}/messagelistener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messageserver.h ${CMAKE_CURRENT_LIST_DIR}/messageserver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagingcontrols.h
    ${CMAKE_CURRENT_LIST_DIR}/mqttlink.h ${CMAKE_CURRENT_LIST_DIR}/mqttlink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mqttsettings.h ${CMAKE_CURRENT_LIST_DIR}/mqttsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/relay.h ${CMAKE_CURRENT_LIST_DIR}/relay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/relaydialogs.h
    ${CMAKE_CURRENT_LIST_DIR}/wireformat.h ${CMAKE_CURRENT_LIST_DIR}/wireformat.cpp
)
target_link_libraries(vokari_core PRIVATE Boost::headers Threads::Threads)
