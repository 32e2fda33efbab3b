# Program folder, shell, HTTP client, MQTT client, local address and IP addresses, version, volume,
# power off.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/alsawavevolume.h ${CMAKE_CURRENT_LIST_DIR}/alsawavevolume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/appdir.cpp
    ${CMAKE_CURRENT_LIST_DIR}/autostart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/curlhttpclient.h ${CMAKE_CURRENT_LIST_DIR}/curlhttpclient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/desktopshell.h ${CMAKE_CURRENT_LIST_DIR}/desktopshell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displayplatform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ipaddress.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../filewriting.h ${CMAKE_CURRENT_LIST_DIR}/filewriting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../mqttclient.h ${CMAKE_CURRENT_LIST_DIR}/mosquittoclient.cpp
    ${CMAKE_CURRENT_LIST_DIR}/logindpower.h ${CMAKE_CURRENT_LIST_DIR}/logindpower.cpp
    ${CMAKE_CURRENT_LIST_DIR}/patientwavevolume.h ${CMAKE_CURRENT_LIST_DIR}/patientwavevolume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sharedlibrary.h ${CMAKE_CURRENT_LIST_DIR}/sharedlibrary.cpp
    ${CMAKE_CURRENT_LIST_DIR}/systeminfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminationsignals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tracedservices.h ${CMAKE_CURRENT_LIST_DIR}/tracedservices.cpp
)
# libasound is opened by the first mixer (sharedlibrary.h): headers only.
target_include_directories(vokari_platform PRIVATE $<TARGET_PROPERTY:PkgConfig::ALSA,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(vokari_platform PRIVATE Qt6::DBus Qt6::Gui ${CMAKE_DL_LIBS})
# libcurl and libmosquitto are opened when first used (sharedlibrary.h): only their headers here.
target_include_directories(vokari_platform PRIVATE
    $<TARGET_PROPERTY:PkgConfig::CURL,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::MOSQUITTO,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(vokari_platform PRIVATE
    $<TARGET_PROPERTY:PkgConfig::CURL,INTERFACE_COMPILE_OPTIONS>
    $<TARGET_PROPERTY:PkgConfig::MOSQUITTO,INTERFACE_COMPILE_OPTIONS>)

# An installed program finds its shared data from its own folder, so the whole prefix can move.
include(GNUInstallDirs)
file(RELATIVE_PATH VOKARI_BIN_TO_DATA "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}")
file(RELATIVE_PATH VOKARI_BIN_TO_LIBEXEC "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBEXECDIR}")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/appdir.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "VOKARI_BIN_TO_DATA=\"${VOKARI_BIN_TO_DATA}\"" "VOKARI_BIN_TO_LIBEXEC=\"${VOKARI_BIN_TO_LIBEXEC}\"")
