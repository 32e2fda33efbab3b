#!/usr/bin/env bash
# The real speech-dispatcher, started privately (scripts/with-private-speechd.sh), speaks through
# sd_vokari: spd-say asks for Korean with numbers, and the module's trace and its copy of the
# audio show Vokari's voice. The server plays what the module hands back (server audio output);
# the module keeps a WAV copy.
#   speechd-e2e.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$(cd "$2" && pwd)

if [ -z "${SPEECHD_PRIVATE:-}" ]; then
  unset VOKARI_TRACE VOKARI_AUDIO
  exec "$source_dir/scripts/with-private-speechd.sh" "$build" "$0" "$@"
fi
D=$SPEECHD_PRIVATE
fail() {
  echo "FAIL: $*" >&2
  echo "--- server log" >&2; cat "$D/log/speech-dispatcher.log" >&2 2>/dev/null || true
  echo "--- trace" >&2; cat "$D/trace.json" >&2 2>/dev/null || true
  exit 1
}

text="3시 30분입니다"
timeout 60 spd-say -o vokari -l ko -w "$text" || fail "spd-say failed"

# The front end read the numbers: the engine got the hour and minutes in words, as pronounced.
grep -F '"ev":"engine"' "$D/trace.json" | grep -qF '세시 삼십부님니다' \
  || fail "the trace has no rewritten text"
grep -qF 'speak_queue Sending' "$D/log/speech-dispatcher.log" \
  || fail "the server did not play the module's audio"

# The audio is the voice's: as long as vokari-speak's reading of the same text, with sound in it.
wavs=("$D"/wav/speechd-*.wav)
[ -f "${wavs[0]}" ] || fail "no audio from the module"
"$build/app/vokari-speak" -v ko -w "$D/reference.wav" "$text"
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
