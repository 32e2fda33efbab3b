# userfunctions: the rotation of the timed functions, sentence reading, schedule reminders, MP3
# announcements, feeds
# Paths are relative to this file.
target_sources(vokari_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/userfunctionkind.h
    ${CMAKE_CURRENT_LIST_DIR}/userfunctioncontrols.h
    ${CMAKE_CURRENT_LIST_DIR}/otherfunctions.h
    ${CMAKE_CURRENT_LIST_DIR}/feedparser.h ${CMAKE_CURRENT_LIST_DIR}/feedparser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feedfetcher.h ${CMAKE_CURRENT_LIST_DIR}/feedfetcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/feedhtml.h ${CMAKE_CURRENT_LIST_DIR}/feedhtml.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rssarticlelist.h ${CMAKE_CURRENT_LIST_DIR}/rssarticlelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rsspage.h ${CMAKE_CURRENT_LIST_DIR}/rsspage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rssreader.h ${CMAKE_CURRENT_LIST_DIR}/rssreader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listfile.h ${CMAKE_CURRENT_LIST_DIR}/listfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/rowlist.h ${CMAKE_CURRENT_LIST_DIR}/rowlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/popupnotice.h ${CMAKE_CURRENT_LIST_DIR}/popupnotice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sentencelist.h ${CMAKE_CURRENT_LIST_DIR}/sentencelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sentencereader.h ${CMAKE_CURRENT_LIST_DIR}/sentencereader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/schedulelist.h ${CMAKE_CURRENT_LIST_DIR}/schedulelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/schedulereminders.h ${CMAKE_CURRENT_LIST_DIR}/schedulereminders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mp3mentlist.h ${CMAKE_CURRENT_LIST_DIR}/mp3mentlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mp3ment.h ${CMAKE_CURRENT_LIST_DIR}/mp3ment.cpp
    ${CMAKE_CURRENT_LIST_DIR}/userfunctions.h ${CMAKE_CURRENT_LIST_DIR}/userfunctions.cpp
)
