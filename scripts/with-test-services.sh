#!/usr/bin/env bash
# Runs a command with private test services: a PulseAudio server with a null sink and an X server
# with a window manager and a tray host. Nothing touches the user's own session: the services live
# in a private folder and are stopped by PID when the command ends.
#   scripts/with-test-services.sh COMMAND [ARG...]
set -uo pipefail

D=$(mktemp -d /tmp/vokari-services-XXXXXX)
chmod 700 "$D"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$D"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$D PULSE_SERVER=unix:$D/pulse.sock

if command -v pulseaudio >/dev/null; then
  HOME=$D pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --log-target=file:"$D/pulse.log" --system=false \
    -L "module-null-sink sink_name=nullsink" \
    -L "module-native-protocol-unix socket=$D/pulse.sock auth-anonymous=1" &
  pids+=($!)
fi
if command -v Xvfb >/dev/null; then
  # Xvfb takes the first display number that is free and writes it once it accepts clients, so
  # a second test run (or a developer's own X server) is never met on the same display.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$D/display" >"$D/xvfb.log" 2>&1 &
  pids+=($!)
fi

for _ in $(seq 1 100); do
  [ -S "$D/pulse.sock" ] && { ! command -v Xvfb >/dev/null || [ -s "$D/display" ]; } && break
  sleep 0.1
done
[ -S "$D/pulse.sock" ] || echo "warning: PulseAudio did not start; audio tests use the null output" >&2
if [ -s "$D/display" ]; then
  export DISPLAY=:$(head -n 1 "$D/display")
else
  echo "warning: Xvfb did not start" >&2
fi

if command -v matchbox-window-manager >/dev/null; then
  matchbox-window-manager -use_titlebar no >/dev/null 2>&1 &
  pids+=($!)
fi
if command -v tint2 >/dev/null; then
  tint2 >/dev/null 2>&1 &
  pids+=($!)
fi

"$@"
