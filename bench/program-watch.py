#!/usr/bin/env python3
"""Watches Vokari for bench/messageserver-load.sh while the load runs, from one process.

Vokari begins its event log anew past 16 MiB and keeps only the log before as events.old.lst. This
keeps every log set aside, for the count: a hard link (the same folder tree) as rotated-N.lst,
made when events.old.lst is a file it has not linked yet. It also appends the program's VmRSS
(kB) to RSS_FILE every 0.5 s. It ends with the program.

It replaced two shell loops that forked `sleep`, `stat` and `awk` ten times a second: about 7 %
of this 2-core machine during Vokari's rounds only, which the nginx rounds it is compared with did
not pay.

    bench/program-watch.py PID EVENTS_OLD_LST WORK_FOLDER RSS_FILE
"""
import os
import shutil
import sys
import time

pid = int(sys.argv[1])
old = sys.argv[2]
work = sys.argv[3]
rss_file = sys.argv[4]


def alive():
    try:
        os.kill(pid, 0)
        return True
    except ProcessLookupError:
        return False


def rss():
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return line.split()[1]
    except OSError:
        pass
    return None


kept = 0
last = None      # (device, inode) of the last log kept
tick = 0
with open(rss_file, "a") as samples:
    while alive():
        try:
            st = os.stat(old)
            if (st.st_dev, st.st_ino) != last:
                kept += 1
                target = os.path.join(work, f"rotated-{kept}.lst")
                try:
                    os.link(old, target)
                except OSError:
                    shutil.copyfile(old, target)
                last = (st.st_dev, st.st_ino)
        except FileNotFoundError:
            pass
        if tick % 5 == 0:
            value = rss()
            if value:
                samples.write(value + "\n")
                samples.flush()
        tick += 1
        time.sleep(0.1)
