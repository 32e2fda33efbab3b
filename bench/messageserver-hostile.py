#!/usr/bin/env python3
"""Vokari's message server against clients that hold connections: IDLE connections that send
nothing and SLOW clients that send a request line and then one header line every 3 seconds (the
kind that stops a server with a fixed pool of threads). While they keep at it, a normal client
sends ROUNDS requests, one every 0.2 s, and the time to each reply is printed as p50, p99 and
maximum. Loopback only.

    bench/messageserver-hostile.py HOST PORT [IDLE=1000] [SLOW=1000] [ROUNDS=50]
"""
import resource
import socket
import sys
import time

host, port = sys.argv[1], int(sys.argv[2])
idle_count = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
slow_count = int(sys.argv[4]) if len(sys.argv) > 4 else 1000
rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 50
assert host.startswith("127."), "loopback only"

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def connect():
    s = socket.create_connection((host, port), timeout=5)
    s.setblocking(False)
    return s


idle = []
slow = []
for _ in range(idle_count):
    idle.append(connect())
for _ in range(slow_count):
    s = connect()
    s.send(b"GET /vokari=slow=vokari HTTP/1.1\r\nHost: x\r\n")
    slow.append(s)
print(f"opened {len(idle)} idle and {len(slow)} slow connections")

times = []
failed = 0
last_drip = time.monotonic()
for i in range(rounds):
    if time.monotonic() - last_drip >= 3:
        for s in slow:
            try:
                s.send(b"X-Drip: 1\r\n")
            except OSError:
                pass
        last_drip = time.monotonic()
    start = time.monotonic()
    try:
        with socket.create_connection((host, port), timeout=5) as c:
            c.sendall(b"GET /vokari=%EB%B3%B4%ED%86%B5%20" + str(i).encode() + b"=vokari HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            reply = b""
            while True:
                chunk = c.recv(4096)
                if not chunk:
                    break
                reply += chunk
        if reply.startswith(b"HTTP/1.1 200"):
            times.append((time.monotonic() - start) * 1000)
        else:
            failed += 1
    except OSError:
        failed += 1
    time.sleep(0.2)

open_idle = 0
for s in idle + slow:
    try:
        if s.recv(1) == b"":
            continue
        open_idle += 1
    except BlockingIOError:
        open_idle += 1
    except OSError:
        pass
    s.close()

times.sort()


def pick(q):
    return times[min(len(times) - 1, int(q * len(times)))] if times else float("nan")


print(f"normal requests: {len(times)} answered 200, {failed} failed; "
      f"p50 {pick(0.5):.1f} ms, p99 {pick(0.99):.1f} ms, max {times[-1] if times else float('nan'):.1f} ms")
print(f"hostile connections still open at the end: {open_idle} of {len(idle) + len(slow)}")
