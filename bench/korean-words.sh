#!/usr/bin/env bash
# How many words of a list espeak-ng says right, bare and after Vokari's pronunciation step.
#   bench/korean-words.sh [BUILD_DIR] [WORD_LIST]          (-v: every word, not only the misses)
# A word counts as right when the engine's phonemes (espeak-ng -x) for it equal its phonemes for
# the word's standard pronunciation, respelled in Hangul in the list. Before comparing, notations
# of the engine's Korean that stand for one sound are made one: stress marks and pauses dropped,
# its two tense k (k-, q-), its plain k/g/q, its two ㄹ (l, L), its two ㅊ before i (tS;h, tSh).
set -euo pipefail
cd "$(dirname "$0")/.."
verbose=0
if [ "${1:-}" = "-v" ]; then verbose=1; shift; fi
build=${1:-build}
list=${2:-tests/fixtures/korean-pronunciation.tsv}
speak="$build/app/vokari-speak"
[ -x "$speak" ] || { echo "no $speak: build the target vokari-speak first" >&2; exit 1; }

phonemes() {
    espeak-ng -v ko -x -q "$1" | tr -d "\n" | sed -e "s/[',]//g" -e 's/_!//g' -e 's/ //g' \
        -e 's/kh/X/g' -e 's/[kq]-/K/g' -e 's/[kqg]/G/g' -e 's/L/l/g' -e 's/tS;h/tSh/g'
}

words=() targets=()
while IFS=$'\t' read -r word target; do
    [[ -z "$word" || "$word" == \#* ]] && continue
    words+=("$word") targets+=("$target")
done < "$list"
mapfile -t respelled < <(printf '%s\n' "${words[@]}" | "$speak" --print)

bare=0 ours=0
printf 'word\tstandard\tour step\tright: bare / ours\n'
for i in "${!words[@]}"; do
    want=$(phonemes "${targets[$i]}")
    b=$([ "$(phonemes "${words[$i]}")" = "$want" ] && echo yes || echo no)
    o=$([ "$(phonemes "${respelled[$i]}")" = "$want" ] && echo yes || echo no)
    [ "$b" = yes ] && bare=$((bare + 1))
    [ "$o" = yes ] && ours=$((ours + 1))
    if [ "$verbose" = 1 ] || [ "$o" = no ]; then
        printf '%s\t%s\t%s\t%s / %s\n' "${words[$i]}" "${targets[$i]}" "${respelled[$i]}" "$b" "$o"
    fi
done
n=${#words[@]}
echo "words: $n   bare engine right: $bare ($((100 * bare / n)) %)   after our step: $ours ($((100 * ours / n)) %)"
