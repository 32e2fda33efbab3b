# The Debian package: everything the install rules put under the prefix /usr. The libraries it
# needs are found by dpkg-shlibdeps from the binaries; what they load at run time by name (the Qt
# platform plugins, espeak-ng's voices) is listed by hand.
set(CPACK_PACKAGE_NAME vokari)
set(CPACK_PACKAGE_VENDOR "Project Brevia")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "speaking assistant in the system tray, with a Korean interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Vokari lives in the system tray and speaks: it announces the time, reads sentence lists,\n reminds of schedule entries, plays spoken announcements over music and reads RSS articles\n aloud. Other programs hand it messages on this computer (vokari-send), over the network\n or through the clipboard. VokariWorkshop and VokariEditor come with it.")
set(CPACK_PACKAGE_CONTACT "Vokari developers <vokari@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, espeak-ng-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-nanum, pulseaudio | pipewire-pulse")

include(CPack)
