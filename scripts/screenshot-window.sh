#!/usr/bin/env bash
# Pictures of the settings window's nine pages on a private X server, for a look by eye.
#   scripts/screenshot-window.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
out=${2:-/tmp/vokari-shots}
ninja -C "$build" -j2 shot_settingswindow
"$here/with-test-services.sh" "$build/tests/shot_settingswindow" "$out"
