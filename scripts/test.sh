#!/usr/bin/env bash
# Builds Vokari and runs every test against private audio and display servers.
#   scripts/test.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
exec ../scripts/with-test-services.sh ctest --output-on-failure --parallel "$(nproc)" --timeout 600
