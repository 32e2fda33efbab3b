# Sourced by the message server benchmarks: counts the system calls of some threads while wrk
# runs, so a server's calls per request can be set beside another's. strace slows the threads it
# watches; the count per request stays meaningful, the requests per second of such a run do not.
#
#   strace_start OUT TID...   begin counting the threads into OUT
#   strace_stop               end the count (OUT is written)
#   strace_calls OUT          the total number of calls counted

strace_start() {
    local out=$1 args=()
    shift
    for tid in "$@"; do args+=(-p "$tid"); done
    strace -c -o "$out" "${args[@]}" 2>/dev/null &
    strace_pid=$!
    sleep 0.5   # attached before the load begins
}

strace_stop() {
    kill -INT "$strace_pid" 2>/dev/null || true
    wait "$strace_pid" 2>/dev/null || true
}

strace_calls() {
    awk '$NF == "total" { print $4 }' "$1"
}

# "calls / requests" with two decimals.
per_request() {
    awk -v c="$1" -v r="$2" 'BEGIN { if (r > 0) printf "%.2f", c / r; else print "n/a" }'
}
