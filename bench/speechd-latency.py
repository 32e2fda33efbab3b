#!/usr/bin/env python3
"""spd-say to the first audible sample, and STOP to silence, for sd_vokari (playing itself, and
leaving its audio to the server) and Debian's stock sd_espeak-ng by turns in one run, heard at the
sound server's sink.

Run it against a private speech-dispatcher on the test PulseAudio (see bench/README.md):
    scripts/with-test-services.sh scripts/with-private-speechd.sh build python3 bench/speechd-latency.py 15

A parec process records the null sink's monitor; each sample is timed by its position in that
gapless stream plus one offset (the smallest "read returned minus position" seen), so a read
delayed by a busy machine does not make a sound look late.
"""
import os
import socket
import statistics
import subprocess
import sys
import threading
import time
import array

RATE = 22050
AUDIBLE = 100
TEXT = "오후 3시 정각입니다."
LONG_TEXT = "보카리가 알려드립니다. 오늘은 맑고 기온은 영상 12도까지 오르겠습니다. 내일은 전국에 비가 오겠습니다."


class Monitor:
    def __init__(self):
        self.proc = subprocess.Popen(
            ["parec", "--device=nullsink.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=2", "--process-time-msec=1"],
            stdout=subprocess.PIPE, bufsize=0)
        self.samples = array.array("h")
        self.offset = None
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        pending = b""
        while True:
            data = self.proc.stdout.read(256)
            if not data:
                return
            now = time.monotonic()
            pending += data
            whole = len(pending) // 2 * 2
            with self.lock:
                self.samples.frombytes(pending[:whole])
                pending = pending[whole:]
                offset = now - len(self.samples) / RATE
                if self.offset is None or offset < self.offset:
                    self.offset = offset

    def position(self, t):
        with self.lock:
            return max(0, int((t - self.offset) * RATE))

    def time_of(self, position):
        with self.lock:
            return self.offset + position / RATE

    def first_audible(self, after, patience=5.0):
        start = self.position(after)
        deadline = time.monotonic() + patience
        while time.monotonic() < deadline:
            with self.lock:
                for i in range(start, len(self.samples)):
                    if abs(self.samples[i]) >= AUDIBLE:
                        return self.offset + i / RATE
                start = max(start, len(self.samples))
            time.sleep(0.005)
        return None

    def last_audible(self, after, until):
        with self.lock:
            begin, end = self.position_unlocked(after), min(len(self.samples), self.position_unlocked(until))
            last = None
            for i in range(begin, end):
                if abs(self.samples[i]) >= AUDIBLE:
                    last = i
            return None if last is None else self.offset + last / RATE

    def position_unlocked(self, t):
        return max(0, int((t - self.offset) * RATE))

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Ssip:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.file = self.sock.makefile("rb")
        self.command("SET SELF CLIENT_NAME bench:speechd-latency:main")

    def command(self, line):
        self.sock.sendall(line.encode() + b"\r\n")
        return self.reply()

    def reply(self):
        lines = []
        while True:
            line = self.file.readline().decode().rstrip("\r\n")
            lines.append(line)
            if len(line) < 4 or line[3] == " ":
                return lines

    def speak(self, text):
        self.command("SPEAK")
        self.sock.sendall(text.encode() + b"\r\n.\r\n")
        return self.reply()


def summary(values):
    values = [v * 1000 for v in values if v is not None]
    if not values:
        return "no figures"
    return f"median {statistics.median(values):7.2f} ms  (min {min(values):6.2f}, max {max(values):7.2f}, n={len(values)})"


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 15
    address = os.environ.get("SPEECHD_ADDRESS", "")
    if not address.startswith("unix_socket:"):
        sys.exit("run under scripts/with-private-speechd.sh (SPEECHD_ADDRESS unset)")
    # The modules the server has loaded, as with-private-speechd.sh set them up.
    modules = [m for m in ["vokari", "vokari-server", "espeak-ng"]
               if os.environ.get("SPEECHD_MODULES", "vokari vokari-server espeak-ng").split().count(m)]
    monitor = Monitor()
    time.sleep(0.5)
    # Each module once, unmeasured: the server opens its audio stream with the first message.
    for module in modules:
        subprocess.run(["spd-say", "-o", module, "-l", "ko", "-w", "네"], check=True)
    first = {m: [] for m in modules}
    stop = {m: [] for m in modules}
    for _ in range(rounds):
        for module in modules:
            time.sleep(0.3)
            t0 = time.monotonic()
            subprocess.run(["spd-say", "-o", module, "-l", "ko", "-w", TEXT], check=True)
            sound = monitor.first_audible(t0)
            first[module].append(None if sound is None else sound - t0)

            time.sleep(0.3)
            ssip = Ssip(address[len("unix_socket:"):])
            ssip.command(f"SET SELF OUTPUT_MODULE {module}")
            ssip.command("SET SELF LANGUAGE ko")
            t1 = time.monotonic()
            ssip.speak(LONG_TEXT)
            sound = monitor.first_audible(t1)
            if sound is None:
                stop[module].append(None)
                continue
            while time.monotonic() < sound + 0.3:
                time.sleep(0.002)
            t2 = time.monotonic()
            ssip.command("STOP ALL")
            time.sleep(0.5)
            last = monitor.last_audible(t2, t2 + 0.5)
            stop[module].append(0.0 if last is None else max(0.0, last - t2))
            ssip.command("QUIT")
    monitor.stop()
    print(f"spd-say -w \"{TEXT}\" -> first audible sample at the sink")
    for module in modules:
        print(f"  {module:14} {summary(first[module])}")
    print("STOP ALL, 300 ms into a sentence -> last audible sample at the sink")
    for module in modules:
        print(f"  {module:14} {summary(stop[module])}")


if __name__ == "__main__":
    main()
