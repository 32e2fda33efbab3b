# The Debian packages: everything the install rules put under the prefix /usr. The libraries it
# needs are found by dpkg-shlibdeps from the binaries; what they load at run time by name (the Qt
# platform plugins, espeak-ng's voices) is listed by hand.
set(CPACK_PACKAGE_NAME vokari)
set(CPACK_PACKAGE_VENDOR "Project Brevia")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
# Each package has its own summary, the first line of its description: CPack would put one
# CPACK_PACKAGE_DESCRIPTION_SUMMARY before the description of every package, so none is set.
set(summary "speaking assistant in the system tray, with a Korean interface")
# CPack puts one space before each line and turns an empty line into " .", which is how the
# control file separates paragraphs; text indented further would be shown verbatim. No double
# quotes: CPack writes the text into its own configuration unescaped.
string(JOIN "\n" CPACK_DEBIAN_VOKARI_DESCRIPTION
    "${summary}"
    "Vokari lives in the system tray and speaks with a Korean voice. It announces"
    "the time at an interval, reads a list of sentences, reminds of weekly"
    "schedule entries with an alarm, plays spoken announcements over music and"
    "reads new articles of RSS feeds aloud."
    ""
    "Other programs hand it messages to speak: on this computer (vokari-send),"
    "over the network as HTTP requests, or through the clipboard. A small command"
    "language and everyday Korean phrases control it."
    ""
    "VokariWorkshop, a tool for trying out the message channels, and"
    "VokariEditor, an editor for sentence files with voice markup, come with it."
    ""
    "Its voice also serves every program that speaks through Speech Dispatcher,"
    "such as the Orca screen reader, as the output module vokari.")
set(CPACK_PACKAGE_CONTACT "${VOKARI_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# These libraries are opened when first used, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, espeak-ng-data, libcurl4 (>= 7.88), libmosquitto1 (>= 2.0), libpulse0 (>= 16.1), libsndfile1 (>= 1.2), libespeak-ng1 (>= 1.51), libasound2 (>= 1.2), libmpg123-0 (>= 1.31)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-nanum, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher")

# Two packages: vokari, and vokari-neural-voice with the neural voices' runtime (about 30 MB) in
# /usr/lib/vokari, so the main package stays small for everyone who speaks with espeak-ng.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL vokari)
if(VOKARI_HAVE_NEURAL_RUNTIME)
    list(APPEND CPACK_COMPONENTS_ALL neural)
endif()
set(CPACK_DEBIAN_VOKARI_PACKAGE_NAME vokari)
set(CPACK_DEBIAN_VOKARI_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_NEURAL_PACKAGE_NAME vokari-neural-voice)
set(CPACK_DEBIAN_NEURAL_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_NEURAL_PACKAGE_DEPENDS "vokari (= ${CPACK_PACKAGE_VERSION})")
set(CPACK_DEBIAN_NEURAL_PACKAGE_RECOMMENDS "")
set(CPACK_DEBIAN_NEURAL_PACKAGE_SUGGESTS "")
string(JOIN "\n" CPACK_DEBIAN_NEURAL_DESCRIPTION
    "natural neural voices for Vokari"
    "The runtime of Vokari's neural voices: sherpa-onnx and ONNX Runtime, which"
    "speak Piper-style VITS, MMS and lexicon models locally, without a network."
    "Vokari loads it only when a neural voice is chosen."
    ""
    "No voice comes with it: unpack a model folder (for Korean, the KSS voice"
    "vits-mimic3-ko_KO-kss_low of sherpa-onnx) into ~/.local/share/Vokari/voices"
    "and choose it in Vokari's voice settings.")

include(CPack)
