#!/usr/bin/env bash
# Runs a command against a speech-dispatcher of its own, with the output modules sd_vokari (from
# a build) as "vokari", the same as "vokari-server" set to leave its audio to the server, and,
# where installed, Debian's sd_espeak-ng as "espeak-ng". SPEECHD_MODULES (a list of those names)
# loads only some of them. Nothing reaches the user's own Speech
# Dispatcher: the server has its own configuration, socket, pid file and logs in a private folder
# (SPEECHD_PRIVATE, exported), clients find it through SPEECHD_ADDRESS, and one autospawned by a
# client that missed it would find autospawn disabled. The server is stopped by its PID at the end.
# Audio is played on PULSE_SERVER when set (scripts/with-test-services.sh: a null sink).
# The modules start with the server, under its environment: sd_vokari traces to
# $SPEECHD_PRIVATE/trace.json and keeps a WAV copy of its audio in $SPEECHD_PRIVATE/wav, unless
# VOKARI_TRACE or VOKARI_AUDIO say otherwise.
#   scripts/with-private-speechd.sh BUILD_DIR COMMAND [ARG...]
# Exit status: the command's; 77 when speech-dispatcher is not installed.
set -uo pipefail
build=$(cd "$1" && pwd)
shift

if ! command -v speech-dispatcher >/dev/null || ! command -v spd-say >/dev/null; then
  echo "speech-dispatcher is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi

D=$(mktemp -d /tmp/vokari-speechd-XXXXXX)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$D"
}
trap cleanup EXIT

mkdir -p "$D/conf/modules" "$D/modules" "$D/log" "$D/config/speech-dispatcher" "$D/run" "$D/wav"
chmod 700 "$D/run"
modules=" ${SPEECHD_MODULES:-vokari vokari-server espeak-ng} "
[[ $modules == *" vokari "* ]] && ln -s "$build/app/sd_vokari" "$D/modules/sd_vokari"
[[ $modules == *" vokari-server "* ]] && ln -s "$build/app/sd_vokari" "$D/modules/sd_vokari-server"
printf 'VokariAudioOutput "server"\n' > "$D/conf/modules/vokari-server.conf"
stock=/usr/lib/speech-dispatcher-modules/sd_espeak-ng
if [ -x "$stock" ] && [[ $modules == *" espeak-ng "* ]]; then
  ln -s "$stock" "$D/modules/sd_espeak-ng"
  cp /etc/speech-dispatcher/modules/espeak-ng.conf "$D/conf/modules/" 2>/dev/null || true
fi
printf 'DisableAutoSpawn\n' > "$D/config/speech-dispatcher/speechd.conf"
# Without AddModule lines the server loads every sd_* in its module folder, as Debian's does.
cat > "$D/conf/speechd.conf" <<CONF
LogLevel 4
AudioOutputMethod "pulse"
CONF
cp "$(dirname "$0")/../speechd/vokari.conf" "$D/conf/modules/"

export SPEECHD_PRIVATE=$D XDG_CONFIG_HOME=$D/config XDG_RUNTIME_DIR=$D/run
export SPEECHD_ADDRESS=unix_socket:$D/speechd.sock
export VOKARI_TRACE=${VOKARI_TRACE-$D/trace.json} VOKARI_AUDIO=${VOKARI_AUDIO-wav:$D/wav}

speech-dispatcher --run-single --timeout 0 --config-dir "$D/conf" --module-dir "$D/modules" \
  --communication-method unix_socket --socket-path "$D/speechd.sock" --pid-file "$D/speechd.pid" \
  --log-dir "$D/log" >"$D/server.out" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -S "$D/speechd.sock" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "speech-dispatcher ended at start:" >&2; cat "$D/server.out" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -S "$D/speechd.sock" ]; then
  echo "speech-dispatcher made no socket" >&2
  exit 1
fi

"$@"
