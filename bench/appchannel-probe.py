#!/usr/bin/env python3
"""Measures how fast Vokari's local channel answers while something else loads the program.

Every INTERVAL seconds it connects to the socket, sends one request whose text is a single space
(nothing is spoken for it) and times the reply 2017. Runs until it gets SIGTERM or SIGINT, then
prints the count, p50, p99 and maximum in milliseconds, and how many requests got no answer
within the time-out.

    bench/appchannel-probe.py SOCKET_PATH [INTERVAL=0.05] [TIMEOUT=5]
"""
import signal
import socket
import struct
import sys
import time

path = sys.argv[1]
interval = float(sys.argv[2]) if len(sys.argv) > 2 else 0.05
timeout = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
text = " ".encode("utf-16-le")
request = struct.pack("<II", 1024, len(text)) + text + b"\0\0"

stop = False


def finish(*_):
    global stop
    stop = True


signal.signal(signal.SIGTERM, finish)
signal.signal(signal.SIGINT, finish)

times = []
failed = 0
while not stop:
    start = time.monotonic()
    try:
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(timeout)
            s.connect(path)
            s.sendall(request)
            reply = b""
            while len(reply) < 4:
                chunk = s.recv(4 - len(reply))
                if not chunk:
                    break
                reply += chunk
        if len(reply) == 4 and struct.unpack("<i", reply)[0] == 2017:
            times.append((time.monotonic() - start) * 1000)
        else:
            failed += 1
    except OSError:
        failed += 1
    time.sleep(max(0.0, interval - (time.monotonic() - start)))

times.sort()


def pick(q):
    return times[min(len(times) - 1, int(q * len(times)))] if times else float("nan")


print(f"local channel replies: {len(times)}, p50 {pick(0.5):.1f} ms, p99 {pick(0.99):.1f} ms, "
      f"max {times[-1] if times else float('nan'):.1f} ms, unanswered {failed}")
