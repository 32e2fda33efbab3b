#!/usr/bin/env bash
# Builds Vokari and its events viewer (release) and starts Vokari from the build's program folder,
# which holds SOUND/, DATA/ and help/ beside the binaries. Without a desktop it runs headless and
# prints what it says.
#   scripts/run.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" --parallel "$(nproc)" --target vokari vokari-speak events vokari_data
exec "$build/app/vokari"
