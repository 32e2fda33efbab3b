# vokari_install_program(target)
# Installs the program to bin/ and its man page data/man/<target>.1, compressed, to the man pages
# of section 1. Each program's CMakeLists calls this once after add_executable.
#
# vokari_install_helper(target)
# For a program that Vokari itself starts from its program folder (the event log viewer): installs
# it to libexec/vokari/, off the user's PATH; an installed Vokari links it into each user's program
# folder on start.
include(GNUInstallDirs)

function(vokari_install_helper target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vokari)
endfunction()

function(vokari_install_program target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(page "${PROJECT_SOURCE_DIR}/data/man/${target}.1")
    if(NOT EXISTS "${page}")
        message(FATAL_ERROR "vokari_install_program: ${target} has no man page ${page}")
    endif()
    set(packed "${PROJECT_BINARY_DIR}/man/${target}.1.gz")
    # -n leaves name and time out of the archive, so a rebuild gives the same bytes.
    add_custom_command(OUTPUT "${packed}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${PROJECT_BINARY_DIR}/man"
        COMMAND gzip -9nc "${page}" > "${packed}"
        DEPENDS "${page}" VERBATIM)
    add_custom_target(${target}_manpage ALL DEPENDS "${packed}")
    install(FILES "${packed}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
