#!/usr/bin/env bash
# Installs every Debian package that building, testing and using Vokari needs.
# Idempotent; run as root or with sudo available.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6dbus6 libqt6network6
  libespeak-ng-dev espeak-ng-data espeak-ng
  libpulse-dev libasound2-dev libcurl4-openssl-dev libcpp-httplib-dev libboost-dev
  libmpg123-dev libtag1-dev libsndfile1-dev libmosquitto-dev
  # running: Korean fonts, audio server and the user's tools
  fonts-noto-cjk pulseaudio pulseaudio-utils alsa-utils libasound2-plugins dbus
  # tests, screenshots and benchmarks
  xvfb xauth matchbox-window-manager tint2 x11-apps imagemagick xdotool xclip
  sox libsox-fmt-mp3 python3 python3-dbusmock wrk procps iproute2 curl strace faketime
  # the neural voice tests write their own small models with it
  python3-onnx
  mosquitto mosquitto-clients openssl
  # the windows read as a screen reader reads them: the accessibility bus and Python's AT-SPI client
  at-spi2-core python3-pyatspi
  # the Speech Dispatcher module: the server and its espeak-ng module for the tests and the bench
  speech-dispatcher speech-dispatcher-espeak-ng
  # window titles as the window manager reads them; a Wayland compositor with XWayland, and Qt's
  # Wayland platform, which Vokari must not pick when XWayland is there
  x11-utils weston xwayland qt6-wayland
  # the Debian package (cpack -G DEB, dpkg-shlibdeps) and the validators of what it installs
  dpkg-dev file desktop-file-utils appstream groff-base lintian
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The neural voices' runtime, sherpa-onnx with ONNX Runtime, as the npm registry ships it: into .deps/
# of the source tree (never committed), from where the build copies it beside the programs.
# The version is pinned: platform/linux/sherpaonnx.h declares the structures of this release.
sherpa_version=1.13.4
root="$(cd "$(dirname "$0")/.." && pwd)"
runtime="$root/.deps/npm/node_modules/sherpa-onnx-linux-x64"
if ! grep -q "\"version\": \"$sherpa_version\"" "$runtime/package.json" 2>/dev/null; then
  if ! command -v npm >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get install -y -qq --no-install-recommends npm
  fi
  npm install --prefix "$root/.deps/npm" --no-save --no-audit --no-fund --loglevel=error \
    "sherpa-onnx-linux-x64@$sherpa_version"
fi
