#!/bin/bash
# The yardstick for the message server: nginx on a loopback address answering every request with
# the same fixed 200 reply as Vokari, driven by the same wrk run as bench/messageserver-load.sh
# (same Lua script, threads, connections and duration). Loopback only; nginx runs as a private
# process from a temporary folder and is stopped afterwards.
#
#   bench/nginx-baseline.sh
#   environment: DURATION=20  CONNECTIONS=4  THREADS=2  ADDRESS=127.0.0.91  PORT=(a free one)
#                STRACE=1 (count the workers' system calls per request with strace; slows them)
#
# Needs nginx (apt-get install nginx; stop and disable its system service if you do not want it).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/strace-count.sh"
duration=${DURATION:-20}
connections=${CONNECTIONS:-4}
threads=${THREADS:-2}
address=${ADDRESS:-127.0.0.91}
die() { echo "nginx-baseline: $*" >&2; exit 2; }
[[ $address == 127.* ]] || die "ADDRESS must be a loopback address (127.x.x.x)"
unset NGINX   # nginx takes it for a list of inherited sockets
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x $nginx ]] || die "nginx is missing (apt-get install nginx)"
command -v wrk >/dev/null || die "wrk is missing (scripts/install-deps.sh)"
port=${PORT:-$(python3 -c 'import socket; s = socket.socket(); s.bind(("0.0.0.0", 0)); print(s.getsockname()[1])')}

work=$(mktemp -d /tmp/vokari-nginx-XXXXXX)
trap 'kill "$(cat "$work/nginx.pid" 2>/dev/null)" 2>/dev/null; sleep 0.3; rm -rf "$work"' EXIT
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/error.log;
daemon on;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work;
    proxy_temp_path $work;
    fastcgi_temp_path $work;
    uwsgi_temp_path $work;
    scgi_temp_path $work;
    server {
        listen $address:$port;
        location / {
            default_type "text/plain; charset=utf-8";
            return 200 "Vokari : Your message has been sent.";
        }
    }
}
CONF
"$nginx" -c "$work/nginx.conf" -p "$work"
for _ in $(seq 50); do curl -s -o /dev/null "http://$address:$port/" && break; sleep 0.1; done

echo "== nginx: wrk, $threads threads, $connections connections, ${duration} s against http://$address:$port/"
if [[ ${STRACE:-} == 1 ]]; then
    mapfile -t workers < <(pgrep -P "$(cat "$work/nginx.pid")")
    strace_start "$work/strace.txt" "${workers[@]}"
fi
wrk -t"$threads" -c"$connections" -d"${duration}s" --latency -s "$here/messageserver-load.lua" "http://$address:$port/" -- 1 \
    | tee "$work/wrk.txt"
if [[ ${STRACE:-} == 1 ]]; then
    strace_stop
    echo "nginx workers: $(per_request "$(strace_calls "$work/strace.txt")" "$(awk '/requests in/ { print $1 }' "$work/wrk.txt")") system calls per request (strace -c)"
fi
