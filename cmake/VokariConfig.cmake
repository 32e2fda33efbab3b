# Compile settings every target of the project takes through vokari_config.
add_library(vokari_config INTERFACE)
target_compile_features(vokari_config INTERFACE cxx_std_20)
target_compile_options(vokari_config INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-qual -Wformat=2 -Wno-unused-parameter)
target_compile_definitions(vokari_config INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    VOKARI_VERSION="${PROJECT_VERSION}")

# The distribution's hardening, as `DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags` gives it
# on Debian 12: fortified libc calls, stack protector, full RELRO with bind-now, position-independent
# executables. Optimised builds only: fortification needs the optimiser, and a debug build is for gdb.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(vokari_hardened "$<NOT:$<CONFIG:Debug>>")
target_compile_options(vokari_config INTERFACE
    "$<${vokari_hardened}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong;-Wformat;-Werror=format-security>")
target_link_options(vokari_config INTERFACE "$<${vokari_hardened}:LINKER:-z,relro;LINKER:-z,now>")
