# gui
# Paths are relative to this file.
target_sources(vokari_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/muSAPI.h ${CMAKE_CURRENT_LIST_DIR}/muSAPI.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settingscontrols.h ${CMAKE_CURRENT_LIST_DIR}/settingscontrols.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rowlistcontrols.h ${CMAKE_CURRENT_LIST_DIR}/rowlistcontrols.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bottomstrip.h ${CMAKE_CURRENT_LIST_DIR}/bottomstrip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagegeneral.h ${CMAKE_CURRENT_LIST_DIR}/pagegeneral.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagetime.h ${CMAKE_CURRENT_LIST_DIR}/pagetime.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagesentences.h ${CMAKE_CURRENT_LIST_DIR}/pagesentences.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pageschedule.h ${CMAKE_CURRENT_LIST_DIR}/pageschedule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagemp3ment.h ${CMAKE_CURRENT_LIST_DIR}/pagemp3ment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagerss.h ${CMAKE_CURRENT_LIST_DIR}/pagerss.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagenetwork.h ${CMAKE_CURRENT_LIST_DIR}/pagenetwork.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagespecial.h ${CMAKE_CURRENT_LIST_DIR}/pagespecial.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagevoicecommand.h ${CMAKE_CURRENT_LIST_DIR}/pagevoicecommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trayicon.h ${CMAKE_CURRENT_LIST_DIR}/trayicon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/application.h ${CMAKE_CURRENT_LIST_DIR}/application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vokari.qrc
    ${CMAKE_CURRENT_LIST_DIR}/voicesettingsdialog.h ${CMAKE_CURRENT_LIST_DIR}/voicesettingsdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pronunciationdialog.h ${CMAKE_CURRENT_LIST_DIR}/pronunciationdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dictionaryentrydialog.h ${CMAKE_CURRENT_LIST_DIR}/dictionaryentrydialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qtclipboard.h ${CMAKE_CURRENT_LIST_DIR}/qtclipboard.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SendMessageToOther.h ${CMAKE_CURRENT_LIST_DIR}/SendMessageToOther.cpp
    ${CMAKE_CURRENT_LIST_DIR}/modify_ip_port.h ${CMAKE_CURRENT_LIST_DIR}/modify_ip_port.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgetrelaydialogs.h ${CMAKE_CURRENT_LIST_DIR}/widgetrelaydialogs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LineEdit.h ${CMAKE_CURRENT_LIST_DIR}/LineEdit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScheduleItem.h ${CMAKE_CURRENT_LIST_DIR}/ScheduleItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgramItem.h ${CMAKE_CURRENT_LIST_DIR}/ProgramItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/popupnoticewidget.h ${CMAKE_CURRENT_LIST_DIR}/popupnoticewidget.cpp
)
