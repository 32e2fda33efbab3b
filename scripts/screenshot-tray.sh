#!/usr/bin/env bash
# Pictures of the tray icon, its menu, the three submenus and a status balloon, taken from the real
# program on a private X server with a tray host, for a look by eye.
#   scripts/screenshot-tray.sh [BUILD_DIR] [OUT_DIR]
# Needs xdotool and ImageMagick (scripts/install-deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${VOKARI_SHOTS_INNER:-}" ]; then
  build=$(cd "${1:-$here/../build}" && pwd)
  out=${2:-/tmp/vokari-shots}
  ninja -C "$build" -j2 vokari
  mkdir -p "$out"
  VOKARI_SHOTS_INNER=1 exec "$here/with-test-services.sh" "$0" "$build" "$out"
fi

build=$1
out=$2
work=$(mktemp -d /tmp/vokari-tray-XXXXXX)
mkdir -m 700 "$work/run"
mkdir "$work/app"
pid=
finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

for _ in $(seq 1 150); do
  xdotool search --onlyvisible --class tint2 >/dev/null 2>&1 && break
  sleep 0.1
done

VOKARI_APPDIR=$work/app XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config VOKARI_TRACE=$work/trace \
  VOKARI_AUDIO=null VOKARI_DRY_RUN=1 VOKARI_ANSWER=yes QT_QPA_PLATFORM=xcb \
  "$build/app/vokari" >"$work/out.txt" 2>&1 &
pid=$!

icon=
for _ in $(seq 1 100); do
  icon=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1) && [ -n "$icon" ] && break
  sleep 0.1
done
[ -n "$icon" ] || { echo "the tray icon did not appear" >&2; exit 1; }
sleep 0.5

shot() {   # shot NAME: the whole screen
  sleep 0.4
  import -window root "$out/tray-$1.png"
  echo "$out/tray-$1.png"
}
menu_shown() {   # a window of the program taller than the icon and a balloon: the menu
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xwininfo -id "$w" | awk '/Height:/ {print $2}')" -gt 150 ] && return 0
  done
  return 1
}
open_menu() {
  while menu_shown; do xdotool key Escape; sleep 0.2; done
  xdotool mousemove --window "$icon" 5 5 click 1
  for _ in $(seq 1 50); do menu_shown && break; sleep 0.1; done
  menu_shown || { echo "the tray menu did not open" >&2; exit 1; }
}

shot icon   # with the status balloon of the start-up beside it
open_menu; shot menu
# From no selection Up picks the last entry; every entry below "기타 기능" is enabled, so counting
# from the bottom is exact.
open_menu; xdotool key --delay 80 Up Up Up Up Up Up Up Up Right; shot submenu-other
open_menu; xdotool key --delay 80 Up Up Up Up Up Up Up Right; shot submenu-samples
open_menu; xdotool key --delay 80 Up Up Up Up Up Right; shot submenu-quick
open_menu; xdotool key --delay 80 Up Up Up Up Up Right Down Right; shot submenu-quick-options
open_menu; xdotool key --delay 80 Down Down Down Right; shot submenu-user
# Flip "시간 알림" and "시보 알림" on: check marks, and the status balloon.
open_menu; xdotool key --delay 80 Down Return; sleep 0.3
open_menu; xdotool key --delay 80 Down Down Return
shot balloon
open_menu; shot menu-checked
