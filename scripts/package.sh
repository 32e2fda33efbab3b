#!/usr/bin/env bash
# Builds Vokari (release) and its Debian packages, then installs them with apt, which pulls
# in the libraries it depends on. Vokari then appears in the application menu; each user's settings,
# lists and sounds live in ~/.local/share/Vokari.
#   scripts/package.sh [--no-install] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
install=1
if [ "${1:-}" = "--no-install" ]; then install=0; shift; fi
build=${1:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && cpack -G DEB)
deb=$(ls -t "$build"/vokari_*.deb | head -n 1)
echo "package: $deb"
# The neural voices' runtime, when install-deps.sh has fetched it, is a package of its own.
neural=$(ls -t "$build"/vokari-neural-voice_*.deb 2>/dev/null | head -n 1 || true)
[ -z "$neural" ] || echo "package: $neural"
if [ "$install" = 1 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get install -y "$(realpath "$deb")" ${neural:+"$(realpath "$neural")"}
fi
