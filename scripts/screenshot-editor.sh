#!/usr/bin/env bash
# Pictures of VokariEditor's window and item dialog on a private X server, for a look by eye.
#   scripts/screenshot-editor.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
out=${2:-/tmp/vokari-editor-shots}
ninja -C "$build" -j2 shot_editor
"$here/with-test-services.sh" "$build/tests/shot_editor" "$out"
