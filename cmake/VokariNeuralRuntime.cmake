# The neural voices' runtime: sherpa-onnx's C API and ONNX Runtime from the npm package that
# scripts/install-deps.sh puts in .deps/. The build copies them into lib/vokari beside its program
# folder, where the programs look for them (../lib/vokari from their own folder, as /usr/lib/vokari
# is from /usr/bin); the package vokari-neural-voice installs them there. Nothing links them: they
# are opened only when a neural voice speaks.

# The version scripts/install-deps.sh installs; platform/linux/sherpaonnx.h matches its C API.
set(VOKARI_SHERPA_VERSION 1.13.4)
set(VOKARI_NEURAL_RUNTIME_DIR "${PROJECT_SOURCE_DIR}/.deps/npm/node_modules/sherpa-onnx-linux-x64"
    CACHE PATH "Folder with libsherpa-onnx-c-api.so and libonnxruntime.so")
set(VOKARI_NEURAL_RUNTIME_BUILD "${CMAKE_BINARY_DIR}/lib/vokari")
set(VOKARI_NEURAL_LIBRARIES libsherpa-onnx-c-api.so libonnxruntime.so)

if(EXISTS "${VOKARI_NEURAL_RUNTIME_DIR}/libsherpa-onnx-c-api.so")
    file(MAKE_DIRECTORY "${VOKARI_NEURAL_RUNTIME_BUILD}")
    foreach(library IN LISTS VOKARI_NEURAL_LIBRARIES)
        set(source "${VOKARI_NEURAL_RUNTIME_DIR}/${library}")
        set(copy "${VOKARI_NEURAL_RUNTIME_BUILD}/${library}")
        # npm ships them with their symbol tables, which nothing here needs: a fifth smaller.
        if(NOT EXISTS "${copy}" OR "${source}" IS_NEWER_THAN "${copy}")
            execute_process(COMMAND "${CMAKE_STRIP}" --strip-unneeded -o "${copy}" "${source}"
                            RESULT_VARIABLE stripped)
            if(NOT stripped EQUAL 0)
                configure_file("${source}" "${copy}" COPYONLY)
            endif()
        endif()
        install(FILES "${copy}" DESTINATION lib/vokari COMPONENT neural)
    endforeach()
    set(VOKARI_HAVE_NEURAL_RUNTIME ON)
else()
    message(WARNING "No neural voice runtime in ${VOKARI_NEURAL_RUNTIME_DIR}: run scripts/install-deps.sh. "
                    "Neural voices stay silent and their tests fail.")
    set(VOKARI_HAVE_NEURAL_RUNTIME OFF)
endif()
