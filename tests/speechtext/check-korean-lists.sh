#!/usr/bin/env bash
# Every entry of the Korean lists must sound, after the pronunciation step, as its respelled
# standard pronunciation does (compared as the engine's phonemes).
#   tests/speechtext/check-korean-lists.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
status=0
for list in tests/fixtures/korean-pronunciation.tsv tests/fixtures/korean-text.tsv; do
    out=$(bench/korean-words.sh "$1" "$list")
    echo "$out"
    summary=$(tail -n 1 <<<"$out")
    words=$(sed -E 's/^words: ([0-9]+) .*/\1/' <<<"$summary")
    ours=$(sed -E 's/.*after our step: ([0-9]+) .*/\1/' <<<"$summary")
    [ "$words" = "$ours" ] || { echo "FAIL: $list: $ours of $words right" >&2; status=1; }
done
exit $status
