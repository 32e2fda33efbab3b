#!/bin/sh
# System calls of the GUI thread per spoken message: runs bench_message under strace and counts the
# calls of the main thread between its two markers. Usage:
#   bench/message-syscalls.sh BUILD_DIR [MESSAGES] [--trace]
set -eu
build=${1:?build folder}
shift
messages=${1:-2000}
[ $# -gt 0 ] && shift
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

strace -f -qq -o "$out/strace" "$build/bench/bench_message" "$messages" "$@" >"$out/stdout"
cat "$out/stdout"
main=$(head -n 1 "$out/strace" | awk '{print $1}')
awk -v main="$main" -v n="$messages" '
    $1 == main && /bench-message-start/ { counting = 1; next }
    $1 == main && /bench-message-end/   { counting = 0 }
    counting && $1 == main {
        name = $2; sub(/\(.*/, "", name)
        if (name == "<...") { next }            # the end of a call already counted
        calls[name]++; total++
    }
    END {
        printf "GUI thread system calls per message: %.2f\n", total / n
        for (c in calls) printf "  %-16s %.2f\n", c, calls[c] / n
    }' "$out/strace"
