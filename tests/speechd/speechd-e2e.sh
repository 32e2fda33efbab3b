#!/usr/bin/env bash
# The real speech-dispatcher, started privately (scripts/with-private-speechd.sh), speaks through
# sd_vokari: spd-say asks for Korean with numbers, and the module's trace and its copy of the
# audio show Vokari's voice. Twice: as "vokari", which plays on the sound server itself when one
# answers, and as "vokari-server", which hands its audio back to the server to play.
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
"$build/app/vokari-speak" -v ko -w "$D/reference.wav" "$text"
for module in vokari vokari-server; do
  rm -f "$D"/wav/*.wav
  timeout 60 spd-say -o "$module" -l ko -w "$text" || fail "spd-say -o $module failed"

  # The audio is the voice's: as long as vokari-speak's reading of the same text, with sound in it.
  wavs=("$D"/wav/speechd-*.wav)
  [ -f "${wavs[0]}" ] || fail "no audio from $module"
  python3 - "${wavs[0]}" "$D/reference.wav" <<'PY' || fail "the audio of $module is not the voice's"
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
done

# The front end read the numbers: the engine got the hour and minutes in words, as pronounced.
[ "$(grep -F '"ev":"engine"' "$D/trace.json" | grep -cF '세시 삼십뿌님니다')" = 2 ] \
  || fail "the trace lacks the rewritten text"
# vokari-server's audio went through the server's playback queue.
grep -qF 'speak_queue Sending' "$D/log/speech-dispatcher.log" \
  || fail "the server did not play vokari-server's audio"

# The user's pronunciation dictionary, added while the module runs, changes the next message.
engine_count() { grep -F '"ev":"engine"' "$D/trace.json" | grep -cF "$1" || true; }
timeout 60 spd-say -o vokari -l ko -w "Vokari입니다" || fail "spd-say before the dictionary failed"
[ "$(engine_count 'Vokari임니다')" = 1 ] || fail "the engine did not get the text as it was before the dictionary"
mkdir -p "$XDG_CONFIG_HOME/Vokari"
printf '\xef\xbb\xbf#the name\r\nvokari\t\xeb\xb3\xb4\xec\xb9\xb4\xeb\xa6\xac\t0\t2\r\n' > "$XDG_CONFIG_HOME/Vokari/dictionary.dic.new"
mv "$XDG_CONFIG_HOME/Vokari/dictionary.dic.new" "$XDG_CONFIG_HOME/Vokari/dictionary.dic"
timeout 60 spd-say -o vokari -l ko -w "Vokari입니다" || fail "spd-say after the dictionary failed"
[ "$(engine_count '보카리임니다')" = 1 ] || fail "the dictionary entry did not reach the engine"
echo "PASS"
