# vokari_add_test(name source... [BARE] [LIBS lib...])
# One QtTest executable, registered with CTest to run on the offscreen platform with a private
# XDG_RUNTIME_DIR, so a test never meets the user's running Vokari, lock or audio.
# BARE: linked with LIBS only, not with the test support library (which brings all of Vokari), for
# the tests of a library below it.
function(vokari_add_test name)
    cmake_parse_arguments(ARG "BARE" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    if(ARG_BARE)
        target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Network vokari_config ${ARG_LIBS})
    else()
        target_link_libraries(${name} PRIVATE vokari_testsupport Qt6::Test Qt6::Network vokari_config ${ARG_LIBS})
    endif()
    set(runtime "${CMAKE_BINARY_DIR}/tests/runtime/${name}")
    file(MAKE_DIRECTORY "${runtime}")
    file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${runtime};VOKARI_BUILD_APPDIR=${VOKARI_APPDIR_BUILD};VOKARI_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        TIMEOUT 300)
endfunction()
