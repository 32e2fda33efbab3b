# app: the composition root that builds every feature and runs the start-up sequence
# Paths are relative to this file.
target_sources(vokari_app PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/vokariapp.h ${CMAKE_CURRENT_LIST_DIR}/vokariapp.cpp
)
