#!/bin/bash
# Messages per second through an MQTT broker into Vokari: starts a private Mosquitto on a free port
# of 127.0.0.1 and one, then two, real Vokari programs headless (null audio, voice feedback and the
# event log on) connected to it; publishes MESSAGES distinct messages to vokari/all/say with
# mosquitto_pub (QoS 1, one connection) and times how long until every message is in each
# program's event log. The anchor is mosquitto_sub on the same broker and topic, timed the same way:
# what a client that does nothing with the messages gets. Loopback only.
#
#   bench/mqtt-load.sh [BUILD_DIR]        (default: build)
#   environment: MESSAGES=3000  KEEP=1 (keep the work folder)
#
# Needs the targets vokari and bench_serversettings in BUILD_DIR, and mosquitto, mosquitto-clients.
# Exit status 1 when a message is missing from an event log.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
messages=${MESSAGES:-3000}
vokari=$build/app/vokari
settings=$build/bench/bench_serversettings

die() { echo "mqtt-load: $*" >&2; exit 2; }
[[ -x $vokari && -x $settings ]] || die "build vokari and bench_serversettings in $build first"
command -v mosquitto_pub >/dev/null && [[ -x /usr/sbin/mosquitto ]] || die "mosquitto and mosquitto-clients are missing (scripts/install-deps.sh)"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

work=$(mktemp -d /tmp/vokari-mqttbench-XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    if [[ ${KEEP:-} == 1 ]]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

{
    echo "listener $port 127.0.0.1"
    echo "allow_anonymous true"
    echo "persistence false"
    echo "max_queued_messages 0"
    [[ $(id -u) == 0 ]] && echo "user root"
} >"$work/broker.conf"
/usr/sbin/mosquitto -c "$work/broker.conf" >"$work/broker.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do mosquitto_pub -h 127.0.0.1 -p "$port" -t probe -m x 2>/dev/null && break; sleep 0.05; done

now() { date +%s.%N; }
rate() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.0f", n / (b - a) }'; }
logged() { [[ -f $1 ]] && { grep -c '<say>' "$1" || true; } || echo 0; }

start_vokari() {   # NAME: a program folder, lock folder and configuration folder of its own
    local name=$1 dir=$work/$1
    mkdir -p "$dir/app" "$dir/config/Vokari"
    mkdir -m 700 "$dir/run"
    # The message server of the record stays on a loopback address nobody sends to.
    "$settings" "$dir/app" 127.0.0.93 "$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    printf '{"enabled": true, "host": "127.0.0.1", "port": %s, "name": "%s"}\n' "$port" "$name" >"$dir/config/Vokari/mqtt.json"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u VOKARI_TRACE \
        VOKARI_APPDIR="$dir/app" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" \
        VOKARI_AUDIO=null VOKARI_DRY_RUN=1 VOKARI_ANSWER=yes \
        "$vokari" >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null &
    pids+=($!)
    for _ in $(seq 150); do
        [[ $(mosquitto_sub -h 127.0.0.1 -p "$port" -t "vokari/$name/state" -C 1 -W 1 2>/dev/null) == online ]] && return
    done
    die "$name did not come online: $(tail -3 "$dir/stderr.txt")"
}

# One round: every listener is timed from the first publish until it has all messages.
round() {   # LABEL ROUND NAME...
    local label=$1 tag=$2; shift 2
    local anchor=$work/anchor-$tag.txt
    mosquitto_sub -h 127.0.0.1 -p "$port" -q 1 -t vokari/all/say -C "$messages" -W 300 >"$anchor" &
    local sub=$!
    sleep 0.5   # the anchor's subscription stands
    declare -A before
    for name in "$@"; do before[$name]=$(logged "$work/$name/app/events.lst"); done
    seq -f "메세지 $tag-%g" "$messages" >"$work/messages-$tag.txt"
    local t0 t_sub=
    t0=$(now)
    mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t vokari/all/say -l <"$work/messages-$tag.txt"
    declare -A done_at
    for _ in $(seq 6000); do
        [[ -z $t_sub ]] && ! kill -0 "$sub" 2>/dev/null && t_sub=$(now)
        local all=1
        for name in "$@"; do
            [[ -n ${done_at[$name]:-} ]] && continue
            if (( $(logged "$work/$name/app/events.lst") - before[$name] >= messages )); then done_at[$name]=$(now); else all=0; fi
        done
        (( all )) && [[ -n $t_sub ]] && break
        sleep 0.02
    done
    wait "$sub" 2>/dev/null || true
    [[ -z $t_sub ]] && t_sub=$(now)
    printf '%-28s mosquitto_sub %7s msg/s (%s received)' "$label" "$(rate "$messages" "$t0" "$t_sub")" "$(wc -l <"$anchor")"
    for name in "$@"; do
        local got=$(( $(logged "$work/$name/app/events.lst") - before[$name] ))
        if [[ -n ${done_at[$name]:-} ]]; then
            printf '; %s %7s msg/s (%s logged)' "$name" "$(rate "$messages" "$t0" "${done_at[$name]}")" "$got"
        else
            printf '; %s INCOMPLETE (%s of %s logged)' "$name" "$got" "$messages"
            lost=1
        fi
    done
    echo
}

lost=0
start_vokari one
echo "== $messages messages to vokari/all/say, QoS 1, broker on 127.0.0.1:$port"
round "to one Vokari" 1 one
start_vokari two
round "to two Vokari" 2 one two
exit "$lost"
