#!/usr/bin/env bash
# The real speech-dispatcher, started privately, speaks through sd_vokari: spd-say asks for
# Korean with numbers, and the module's trace and its copy of the audio show Vokari's voice.
#   speechd-e2e.sh BUILD_DIR
# Nothing reaches the user's own Speech Dispatcher: the server has its own configuration, socket,
# pid file and logs in a private folder, and an autospawned one would find autospawn disabled.
# Audio goes to the server (server audio output), which plays it on PULSE_SERVER if set
# (scripts/with-test-services.sh: a null sink); the module keeps a WAV copy.
set -euo pipefail
build=$(cd "$1" && pwd)
module=$build/app/sd_vokari
speaker=$build/app/vokari-speak

if ! command -v speech-dispatcher >/dev/null || ! command -v spd-say >/dev/null; then
  echo "SKIP: speech-dispatcher is not installed" >&2
  exit 77
fi

D=$(mktemp -d /tmp/vokari-speechd-XXXXXX)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$D"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- server log" >&2; cat "$D"/log/*.log >&2 2>/dev/null || true
  echo "--- trace" >&2; cat "$D/trace.json" >&2 2>/dev/null || true
  exit 1
}

mkdir -p "$D/conf/modules" "$D/modules" "$D/log" "$D/wav" "$D/config/speech-dispatcher" "$D/run"
chmod 700 "$D/run"
ln -s "$module" "$D/modules/sd_vokari"
printf 'DisableAutoSpawn\n' > "$D/config/speech-dispatcher/speechd.conf"
# Without AddModule lines the server loads every sd_* in its module folder, as Debian's does.
cat > "$D/conf/speechd.conf" <<CONF
LogLevel 4
DefaultModule "vokari"
LanguageDefaultModule "ko" "vokari"
AudioOutputMethod "pulse"
CONF
printf '# sd_vokari reads nothing from here yet.\n' > "$D/conf/modules/vokari.conf"

export XDG_CONFIG_HOME=$D/config XDG_RUNTIME_DIR=$D/run
export SPEECHD_ADDRESS=unix_socket:$D/speechd.sock
export VOKARI_AUDIO=wav:$D/wav VOKARI_TRACE=$D/trace.json

speech-dispatcher --run-single --timeout 60 --config-dir "$D/conf" --module-dir "$D/modules" \
  --communication-method unix_socket --socket-path "$D/speechd.sock" --pid-file "$D/speechd.pid" \
  --log-dir "$D/log" >"$D/server.out" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  [ -S "$D/speechd.sock" ] && break
  kill -0 "$server" 2>/dev/null || fail "speech-dispatcher ended at start: $(cat "$D/server.out")"
  sleep 0.1
done
[ -S "$D/speechd.sock" ] || fail "speech-dispatcher made no socket"

text="3시 30분입니다"
timeout 60 spd-say -o vokari -l ko -w "$text" || fail "spd-say failed"

# The front end read the numbers: the engine got the hour and minutes in words, as pronounced.
grep -F '"ev":"engine"' "$D/trace.json" | grep -qF '세시 삼십부님니다' \
  || fail "the trace has no rewritten text"
grep -qF 'speak_queue Sending' "$D"/log/speech-dispatcher.log \
  || fail "the server did not take the module's audio"

# The audio is the voice's: as long as vokari-speak's reading of the same text, with sound in it.
wavs=("$D"/wav/speechd-*.wav)
[ -f "${wavs[0]}" ] || fail "no audio from the module"
"$speaker" -v ko -w "$D/reference.wav" "$text"
python3 - "${wavs[0]}" "$D/reference.wav" <<'PY' || fail "the audio is not the voice's"
import sys, wave, array
def read(path):
    with wave.open(path) as w:
        return w.getframerate(), array.array('h', w.readframes(w.getnframes()))
rate, got = read(sys.argv[1])
_, want = read(sys.argv[2])
peak = max(abs(s) for s in got)
print(f"module: {len(got)/rate:.2f} s, peak {peak}; vokari-speak: {len(want)/rate:.2f} s")
sys.exit(0 if peak > 1000 and abs(len(got) - len(want)) < 0.1 * len(want) else 1)
PY
echo "PASS"
