#!/usr/bin/env bash
# Pictures of the workshop window's three pages and its samples menu on a private X server.
#   scripts/screenshot-workshop.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
out=${2:-/tmp/vokari-workshop-shots}
ninja -C "$build" -j2 shot_workshop
"$here/with-test-services.sh" "$build/tests/shot_workshop" "$out"
