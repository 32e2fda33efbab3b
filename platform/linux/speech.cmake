# espeak-ng voices, PulseAudio / null / WAV outputs; the text they are given comes from speechtext/.
# Paths are relative to this file.
target_sources(vokari_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../audiooutput.h
    ${CMAKE_CURRENT_LIST_DIR}/audiooutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/nulloutput.h ${CMAKE_CURRENT_LIST_DIR}/nulloutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/libpulse.h ${CMAKE_CURRENT_LIST_DIR}/libpulse.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pulseoutput.h ${CMAKE_CURRENT_LIST_DIR}/pulseoutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pulsewavevolume.h ${CMAKE_CURRENT_LIST_DIR}/pulsewavevolume.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wavwriter.h ${CMAKE_CURRENT_LIST_DIR}/wavwriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/wavoutput.h ${CMAKE_CURRENT_LIST_DIR}/wavoutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../speechtools.h ${CMAKE_CURRENT_LIST_DIR}/speechtools.cpp
    ${CMAKE_CURRENT_LIST_DIR}/synthesisengine.h
    ${CMAKE_CURRENT_LIST_DIR}/chunkengine.h ${CMAKE_CURRENT_LIST_DIR}/chunkengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/espeakengine.h ${CMAKE_CURRENT_LIST_DIR}/espeakengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/onnxmetadata.h ${CMAKE_CURRENT_LIST_DIR}/onnxmetadata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/neuralmodel.h ${CMAKE_CURRENT_LIST_DIR}/neuralmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sherpaonnx.h ${CMAKE_CURRENT_LIST_DIR}/sherpaonnx.cpp
    ${CMAKE_CURRENT_LIST_DIR}/neuralengine.h ${CMAKE_CURRENT_LIST_DIR}/neuralengine.cpp
    ${CMAKE_CURRENT_LIST_DIR}/espeakvoice.h ${CMAKE_CURRENT_LIST_DIR}/espeakvoice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/voiceprofile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../dictionarycache.h ${CMAKE_CURRENT_LIST_DIR}/dictionarycache.cpp
)
# libespeak-ng and the sound server's client library are opened by the engine's thread and the first
# stream (sharedlibrary.h): headers only. The program must still offer its own
# create_audio_device_object to the engine it opens (see espeakengine.cpp).
target_include_directories(vokari_platform PRIVATE
    $<TARGET_PROPERTY:PkgConfig::ESPEAKNG,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:PkgConfig::PULSE,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_options(vokari_platform INTERFACE "LINKER:--export-dynamic-symbol=create_audio_device_object")
