#!/usr/bin/env bash
# Generates Vokari's own sounds into data/SOUND with sox:
#   sponser.wav   the sponsor time-signal jingle: three rising notes and a chord, under 2 seconds
#   schedule.wav  the schedule alarm: three bursts of four beeps, about 4 seconds
# 22050 Hz, mono, 16-bit PCM. No dither (-D), so the same sox gives the same bytes every time.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/SOUND"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

fmt=(-r 22050 -c 1 -b 16 -e signed-integer)

# tone FILE SECONDS FADE_OUT FREQ...: sine tones (summed), soft attack, fading tail
tone() {
    local file=$1 len=$2 fadeout=$3
    shift 3
    local parts=()
    local i=0
    for f in "$@"; do
        sox -D -n "${fmt[@]}" "$tmp/part$i.wav" synth "$len" sine "$f" fade q 0.01 "$len" "$fadeout"
        parts+=("$tmp/part$i.wav")
        i=$((i + 1))
    done
    if [ "${#parts[@]}" -eq 1 ]; then
        mv "${parts[0]}" "$file"
    else
        sox -D -m "${parts[@]}" "$file"
    fi
}

silence() {
    sox -D -n "${fmt[@]}" "$1" trim 0 "$2"
}

# Jingle: C5, E5, G5, then C5+E5+G5+C6 ringing out.
tone "$tmp/n1.wav" 0.22 0.12 523.25
tone "$tmp/n2.wav" 0.22 0.12 659.25
tone "$tmp/n3.wav" 0.22 0.12 783.99
tone "$tmp/n4.wav" 0.90 0.70 523.25 659.25 783.99 1046.50
sox -D "$tmp/n1.wav" "$tmp/n2.wav" "$tmp/n3.wav" "$tmp/n4.wav" "${fmt[@]}" "$out/sponser.wav" gain -n -4

# Alarm: beep (0.12 s at 1760 Hz with an octave below) and 0.08 s gap, four times, then a pause.
tone "$tmp/beep.wav" 0.12 0.03 1760 880
silence "$tmp/gap.wav" 0.08
silence "$tmp/pause.wav" 0.50
burst=("$tmp/beep.wav" "$tmp/gap.wav" "$tmp/beep.wav" "$tmp/gap.wav" "$tmp/beep.wav" "$tmp/gap.wav" "$tmp/beep.wav" "$tmp/pause.wav")
sox -D "${burst[@]}" "${burst[@]}" "${burst[@]}" "${fmt[@]}" "$out/schedule.wav" gain -n -3

for f in sponser schedule; do
    printf '%s: %s s\n' "$out/$f.wav" "$(soxi -D "$out/$f.wav")"
done
