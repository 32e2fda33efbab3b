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
