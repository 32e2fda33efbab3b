#!/bin/bash
# Vokari's message server under load: starts the real program headless (null audio, voice feedback
# and the event log on) with its server on a loopback address, drives it with wrk for a fixed time,
# each request a message of its own, then waits until the program has worked through what it
# accepted. Reports requests per second, latency, the program's memory and CPU time, and whether
# every accepted message reached the event log. Loopback only.
#
#   bench/messageserver-load.sh [BUILD_DIR]        (default: build)
#   environment: DURATION=20 (seconds)  CONNECTIONS=4  THREADS=2  ADDRESS=127.0.0.90  PORT=(a free one)
#                ROUNDS=1 (loads one after the other, each drained, against the same program)
#                STRACE=1 (count the network threads' system calls per request with strace; slows them)
#                HOSTILE=1 (afterwards, bench/messageserver-hostile.py: 1,000 idle and 1,000 slow
#                           clients while a normal client is timed)
#                DRAIN=180 (seconds to wait for the log per round)  KEEP=1 (keep the work folder)
#                BESIDE_NGINX=1 (before every round, bench/nginx-baseline.sh with the same wrk command, and
#                         Vokari's 200 replies per second divided by nginx's requests per second)
#
# Also measured, for every round: how long a message sent right after the load takes until the
# program hands it to the voice ("after the load, heard in"), the local channel's reply time while
# the load runs (bench/appchannel-probe.py, a request every 50 ms), and the peak RSS sampled
# every half second. Requests over the hand-over's high mark are answered 503 and counted as
# "other replies": they were honestly not delivered.
#
# Needs the targets vokari and bench_serversettings in BUILD_DIR. Exit status 1 when a message that
# was answered with 200 is missing from the event log.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/strace-count.sh"
build=$(cd "${1:-build}" && pwd)
duration=${DURATION:-20}
connections=${CONNECTIONS:-4}
threads=${THREADS:-2}
address=${ADDRESS:-127.0.0.90}
drain=${DRAIN:-180}
rounds=${ROUNDS:-1}
vokari=$build/app/vokari
settings=$build/bench/bench_serversettings

die() { echo "messageserver-load: $*" >&2; exit 2; }
[[ $address == 127.* ]] || die "ADDRESS must be a loopback address (127.x.x.x)"
[[ -x $vokari && -x $settings ]] || die "build vokari and bench_serversettings in $build first"
command -v wrk >/dev/null || die "wrk is missing (scripts/install-deps.sh)"
port=${PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("0.0.0.0", 0)); print(s.getsockname()[1])')}

work=$(mktemp -d /tmp/vokari-serverbench-XXXXXX)
mkdir -m 700 "$work/run"
mkdir "$work/app" "$work/config"
"$settings" "$work/app" "$address" "$port"

pid=
cleanup() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    fi
    if [[ ${KEEP:-} == 1 ]]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u VOKARI_TRACE \
    VOKARI_APPDIR="$work/app" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config" \
    VOKARI_AUDIO=null VOKARI_DRY_RUN=1 VOKARI_ANSWER=yes \
    "$vokari" >"$work/stdout.txt" 2>"$work/stderr.txt" </dev/null &
pid=$!

url="http://$address:$port/"
for _ in $(seq 150); do
    curl -s -o /dev/null "$url" && break
    kill -0 "$pid" 2>/dev/null || die "vokari ended at start: $(tail -5 "$work/stderr.txt")"
    sleep 0.1
done
curl -s -o /dev/null "$url" || die "the message server did not answer at $url"

kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$pid/status"; }
cpu() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$pid/stat"; }
log=$work/app/events.lst
old=$work/app/events.old.lst
# Keeps every event log set aside (the log begins anew past 16 MiB) and samples the RSS, from one
# process that sleeps between looks: the nginx rounds pay for no watcher.
python3 "$here/program-watch.py" "$pid" "$old" "$work" "$work/rss.txt" &
logs() { ls "$work"/rotated-*.lst 2>/dev/null; [[ -f $log ]] && echo "$log"; }
logged() { local files; files=$(logs); if [[ -n $files ]]; then cat $files | grep -c '<say>' || true; else echo 0; fi; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }

rss_start=$(kb VmRSS)
python3 "$here/appchannel-probe.py" "$work/run/Vokari" 0.05 >"$work/probe.txt" &
probe=$!
heard_in() {
    # Time from sending a message of its own until the program hands it to the voice (stdout).
    local text="부하 후 메세지 $1" start now target
    target="$url""vokari=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1]))' "$text")=vokari"
    start=$(date +%s.%N)
    curl -s -o /dev/null "$target"
    for _ in $(seq 3000); do
        grep -qF "> $text" "$work/stdout.txt" && break
        sleep 0.01
    done
    now=$(date +%s.%N)
    grep -qF "> $text" "$work/stdout.txt" && minus "$now" "$start" || echo "never"
}
peak=$rss_start
cpu_start=$(cpu)
total_sent=0; total_ok=0; total_other=0
summary=()
ratios=()

for round in $(seq "$rounds"); do
    nginx_rate=
    if [[ ${BESIDE_NGINX:-} == 1 ]]; then
        # Just before Vokari's round and while Vokari is idle, so both meet the same machine.
        DURATION=$duration CONNECTIONS=$connections THREADS=$threads "$here/nginx-baseline.sh" >"$work/nginx-$round.txt" 2>&1 \
            || die "nginx-baseline.sh failed: $(tail -3 "$work/nginx-$round.txt")"
        nginx_rate=$(awk '/^Requests\/sec:/ { print $2 }' "$work/nginx-$round.txt")
        echo "== round $round: nginx just before, $nginx_rate requests/s$(awk '/^nginx workers:/ { printf "; %s", $0 }' "$work/nginx-$round.txt")"
    fi
    rss_before=$(kb VmRSS)
    echo "== round $round: wrk, $threads threads, $connections connections, ${duration} s against $url"
    if [[ ${STRACE:-} == 1 ]]; then
        mapfile -t net < <(for task in /proc/$pid/task/*; do [[ $(cat "$task/comm") == vokari-net ]] && basename "$task"; done)
        strace_start "$work/strace-$round.txt" "${net[@]}"
    fi
    wrk -t"$threads" -c"$connections" -d"${duration}s" --latency -s "$here/messageserver-load.lua" "$url" -- "$round" \
        | tee "$work/wrk.txt"
    syscalls=
    if [[ ${STRACE:-} == 1 ]]; then
        strace_stop
        syscalls=$(per_request "$(strace_calls "$work/strace-$round.txt")" "$(awk '/requests in/ { print $1 }' "$work/wrk.txt")")
        echo "network threads: $syscalls system calls per request (strace -c)"
    fi
    end=$(date +%s.%N)
    heard=$(heard_in "$round")
    total_ok=$((total_ok + 1))
    rss_loaded=$(kb VmRSS)
    (( rss_loaded <= peak )) || peak=$rss_loaded
    total_sent=$((total_sent + $(awk '/^messages sent:/ { print $3 }' "$work/wrk.txt")))
    total_ok=$((total_ok + $(awk '/^replies 200:/ { print $3 }' "$work/wrk.txt")))
    total_other=$((total_other + $(awk '/^other replies:/ { print $3 }' "$work/wrk.txt")))

    # The program works through the accepted messages one by one on its GUI thread; wait until the
    # log has them all, or has stopped growing for ten seconds, or the drain time is up.
    last=-1; still=0
    for _ in $(seq $((drain * 10))); do
        now=$(logged)
        (( now >= total_ok )) && break
        if (( now == last )); then
            (( ++still >= 100 )) && break
        else
            still=0; last=$now
        fi
        sleep 0.1
    done
    rss_drained=$(kb VmRSS)
    (( rss_drained <= peak )) || peak=$rss_drained
    ok_rate=$(awk '/requests in/ { seconds = $4; sub(/s,?$/, "", seconds) } /^replies 200:/ { ok = $3 } END { printf "%.0f", ok / seconds }' "$work/wrk.txt")
    versus=
    if [[ -n $nginx_rate ]]; then
        ratio=$(awk -v a="$ok_rate" -v b="$nginx_rate" 'BEGIN { printf "%.2f", a / b }')
        ratios+=("$ratio")
        versus="; nginx $nginx_rate req/s, Vokari's 200 replies $ok_rate/s = $ratio × nginx"
    fi
    summary+=("$(printf 'round %s: %s req/s; after the load, heard in %s s; log complete %.1f s after the load; RSS kB before %s, after the load %s, after the drain %s' \
        "$round" "$(awk '/^Requests\/sec:/ { print $2 }' "$work/wrk.txt")" "$heard" "$(minus "$(date +%s.%N)" "$end")" \
        "$rss_before" "$rss_loaded" "$rss_drained")${syscalls:+; network threads $syscalls system calls per request}$versus")
done

kill -TERM "$probe" 2>/dev/null; wait "$probe" 2>/dev/null || true
if [[ ${HOSTILE:-} == 1 ]]; then
    echo "== hostile clients"
    python3 "$here/messageserver-hostile.py" "$address" "$port" 1000 1000 50 | tee "$work/hostile.txt"
    total_ok=$((total_ok + $(awk '/^normal requests:/ { print $3 }' "$work/hostile.txt")))
    sleep 1
fi
lines=$(logged)
hwm=$(kb VmHWM)
sampled_peak=$(sort -n "$work/rss.txt" | tail -1)
(( hwm >= peak )) || hwm=$peak   # the kernel updates its peak lazily
cpu_end=$(cpu)
distinct=$(cat $(logs) | LC_ALL=C sed -n 's/.*<say>\(.*\)<\/say>.*/\1/p' | LC_ALL=C sort -u | wc -l)
spoken=$(grep -c '^> ' "$work/stdout.txt" || true)

echo
echo "== message server load: summary"
printf '%s\n' "${summary[@]}"
if (( ${#ratios[@]} > 0 )); then
    echo "Vokari ÷ nginx per round: ${ratios[*]}; median $(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"
fi
printf 'messages sent / answered 200 / other answers: %s / %s / %s\n' "$total_sent" "$total_ok" "$total_other"
printf 'event log lines: %s (%s distinct, in %s files: events.lst and the logs set aside at 16 MiB), spoken: %s\n' \
    "$lines" "$distinct" "$(logs | wc -l)" "$spoken"
printf 'RSS kB at start %s, peak %s (sampled every 0.5 s: %s); CPU seconds of vokari: %.2f\n' "$rss_start" "$hwm" "$sampled_peak" "$(minus "$cpu_end" "$cpu_start")"
cat "$work/probe.txt"

if (( lines < total_ok || distinct != lines )); then
    echo "LOST: $((total_ok - distinct)) of the $total_ok accepted messages are missing from the event log" >&2
    exit 1
fi
echo "nothing lost: every accepted message is in the event log"
