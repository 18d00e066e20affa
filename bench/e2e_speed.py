#!/usr/bin/env python3
"""The real program on a pseudo-terminal, timed beside the tools that do the
same work, every pair in the same run (medians of several rounds):

  search   F7 over a 1 GiB page-cached file for an absent pattern: 20 and 6
           bytes of text (letter case ignored) and the hex byte 00, forwards,
           and the 20-byte text backwards            vs  cat, rg -F (-i)
  replace  Replace All of 100,014 hits in 256 MiB    vs  perl -pe, sed (writing a copy)
  blocks   F2 and Ctrl-F2 of a 1 GiB block            vs  dd bs=1M conv=fsync (,notrunc)
  scroll   bytes sent for Down on the last row of the zoomed 132 x 76 hex dump
  sc       time per key at the far end of an SC text with count 0 over 1 GiB

  bench/e2e_speed.py [--bwx build/bin/bwx] [--rounds 5] [--only search,replace,...]

A bwx time runs from the key that starts the command to the first sight of
what the command shows when it is done (for a block copy: the last screen
update, when the status box goes); the files are read once beforehand
so every tool finds them in the page cache. Needs ripgrep, perl and dd.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import subprocess
import tempfile
import termios
import time

KEYS = {
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F7": b"\x1b[18~", "F10": b"\x1b[21~",
    "CTRLF2": b"\x1b[1;5Q", "CTRLF3": b"\x1b[1;5R", "ALTF3": b"\x1b[1;3R", "ALTF9": b"\x1b[20;3~",
    "ENTER": b"\r", "ESCAPE": b"\x1b", "TAB": b"\t", "BACKSPACE": b"\x7f",
    "DOWN": b"\x1b[B", "LEFT": b"\x1b[D", "RIGHT": b"\x1b[C", "HOME": b"\x1b[H", "END": b"\x1b[F",
    "PGDOWN": b"\x1b[6~", "CTRLPGDOWN": b"\x1b[6;5~", "CTRLHOME": b"\x1b[1;5H",
    "CTRLEND": b"\x1b[1;5F", "STAR": b"*",
}

GIB = 1 << 30


class Session:
    """bwx on a pseudo-terminal of rows x cols; answers the start-up queries."""

    def __init__(self, exe, args, rows=25, cols=80, cwd=None):
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        self.proc = subprocess.Popen([exe] + args, stdin=slave, stdout=slave, stderr=slave,
                                     cwd=cwd, env=env, start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.fd = master
        self.seen = b""
        self.total = 0
        self.quiet(300)

    def _read(self, timeout):
        r, _, _ = select.select([self.fd], [], [], timeout)
        if not r:
            return b""
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            return b""
        if b"\x1b[c" in data:
            os.write(self.fd, b"\x1b[?62;22c")
        self.seen = (self.seen + data)[-(1 << 16):]
        self.total += len(data)
        return data

    def send(self, *names):
        for n in names:
            os.write(self.fd, KEYS.get(n, n.encode() if isinstance(n, str) else n))

    def type(self, text):
        # The program drops keys typed ahead of its reading them: one at a
        # time, each after the answer to the one before.
        for ch in text:
            os.write(self.fd, ch.encode())
            self._read(2)
            self.quiet(20)

    def keys(self, *names):
        """Each key, then wait until the program has answered and gone quiet."""
        for n in names:
            self.send(n)
            self._read(2)
            self.quiet(60)

    def quiet(self, ms):
        while self._read(ms / 1000.0):
            pass

    def wait_for(self, text, timeout=120):
        """Seconds until text appears in the output after the last clear."""
        start = time.monotonic()
        want = text.encode()
        while want not in self.seen:
            if time.monotonic() - start > timeout:
                raise TimeoutError(text)
            self._read(0.5)
        return time.monotonic()

    def last_output(self, silence=1.5):
        """The time of the last output before silence seconds without any,
        after the first output that comes at all."""
        while not self._read(120):
            pass
        last = time.monotonic()
        while True:
            if self._read(silence):
                last = time.monotonic()
            else:
                return last

    def clear(self):
        self.seen = b""

    def close(self):
        self.send("F10")
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
        os.close(self.fd)


def timed(cmd):
    start = time.monotonic()
    subprocess.run(cmd, shell=True, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def median(values):
    return statistics.median(values)


def report(work, bwx, peers):
    text = []
    for name, t in peers:
        text.append(f"{name} {t:.3f} s ({bwx / t:.2f} x)")
    print(f"| {work} | {bwx:.3f} s | " + " · ".join(text) + " |", flush=True)


def make_files(d):
    # 1 GiB without a 0 byte (so the hex 00 search finds nothing), and a
    # 256 MiB text of random letters with 100,014 copies of "needle".
    big = os.path.join(d, "big.bin")
    with open(big, "wb") as f:
        rnd = os.urandom(1 << 20)
        block = bytes(b | 1 for b in rnd)  # odd bytes: never 0
        for i in range(GIB >> 20):
            f.write(block[i % 7:] + block[:i % 7])
    text = os.path.join(d, "text.src")
    size = 256 << 20
    letters = bytes(97 + b % 26 for b in os.urandom(1 << 20))
    hits = 100014
    gap = size // hits
    with open(text, "wb") as f:
        buf = bytearray()
        while len(buf) < size:
            buf += letters
        del buf[size:]
        for k in range(hits):
            at = k * gap + 10
            buf[at:at + 6] = b"needle"
        f.write(buf)
    return big, text


def search_rows(exe, big, rounds, cwd):
    cases = [
        ("F7 text search, absent 20-byte pattern, case-insensitive", "NOT IN THIS FILE 123", False, False,
         [("cat", f"cat {big} > /dev/null"), ("rg -F -i -c", f"rg -F -i -c 'NOT IN THIS FILE 123' {big} || true")]),
        ("same, 6-byte pattern", "ABSENT", False, False,
         [("cat", f"cat {big} > /dev/null"), ("rg -F -i -c", f"rg -F -i -c 'ABSENT' {big} || true")]),
        ("1-byte hex pattern 00", "00", True, False,
         [("cat", f"cat {big} > /dev/null"), ("rg -a -c '\\x00'", f"rg -a -c '\\x00' {big} || true")]),
        ("same 20-byte text, backwards from the end", "NOT IN THIS FILE 123", False, True,
         [("cat", f"cat {big} > /dev/null"), ("rg -F -i -c", f"rg -F -i -c 'NOT IN THIS FILE 123' {big} || true")]),
    ]
    for work, pattern, hexmode, backward, peers in cases:
        s = Session(exe, [big], cwd=cwd)
        if backward:
            s.keys("CTRLEND")
        times = {name: [] for name, _ in peers}
        mine = []
        for r in range(rounds):
            s.keys("F7")
            if hexmode and r == 0:
                s.keys("TAB")
            if backward and r == 0:
                s.keys("F2")
            s.type(pattern)
            s.quiet(60)
            s.clear()
            start = time.monotonic()
            s.send("ENTER")
            mine.append(s.wait_for("Target not found") - start)
            s.keys("ENTER")
            for name, cmd in peers:
                times[name].append(timed(cmd))
        s.close()
        report(work, median(mine), [(n, median(t)) for n, t in times.items()])


def replace_row(exe, text, rounds, d):
    work = os.path.join(d, "replace.bin")
    mine, perl, sed = [], [], []
    for _ in range(rounds):
        shutil.copyfile(text, work)
        s = Session(exe, [work], cwd=d)
        s.keys("CTRLF3")
        s.type("needle")
        s.keys("ENTER")
        s.type("NEEDLE")
        s.keys("ENTER")
        s.clear()
        start = time.monotonic()
        s.send("A")
        mine.append(s.wait_for("Total replaces: 100014") - start)
        s.keys("ENTER")
        s.close()
        perl.append(timed(f"perl -pe 's/needle/NEEDLE/g' {text} > {d}/perl.out"))
        sed.append(timed(f"sed -e 's/needle/NEEDLE/g' {text} > {d}/sed.out"))
    with open(work, "rb") as a, open(f"{d}/perl.out", "rb") as b:
        same = a.read() == b.read()
    report("Replace All, 256 MiB, 100,014 hits" + ("" if same else " (FILES DIFFER)"),
           median(mine), [("perl -pe", median(perl)), ("sed", median(sed))])


def block_rows(exe, big, rounds, d):
    out = os.path.join(d, "block.out")
    mine, dd = [], []
    for _ in range(rounds):
        for f in (out, f"{d}/dd.out"):
            if os.path.exists(f):
                os.unlink(f)
        s = Session(exe, [big], cwd=d)
        s.keys("STAR", "CTRLEND", "STAR", "F2")
        s.type(out)
        s.keys("ENTER")
        s.clear()
        start = time.monotonic()
        s.send("ENTER")  # the screen is drawn again when the copy is done
        mine.append(s.last_output() - start)
        s.close()
        dd.append(timed(f"dd if={big} of={d}/dd.out bs=1M conv=fsync status=none"))
    report("Block write (F2) of a 1 GiB block", median(mine), [("dd bs=1M conv=fsync", median(dd))])

    target = os.path.join(d, "target.bin")
    shutil.copyfile(big, target)
    mine, dd = [], []
    for _ in range(rounds):
        s = Session(exe, [target], cwd=d)
        s.keys("STAR", "CTRLEND", "STAR", "CTRLHOME", "CTRLF2")
        s.type(big)
        s.keys("ENTER")
        s.clear()
        start = time.monotonic()
        s.send("ENTER")
        mine.append(s.last_output() - start)
        s.close()
        dd.append(timed(f"dd if={big} of={target} bs=1M conv=notrunc,fsync status=none"))
    report("Block read (Ctrl-F2) of 1 GiB into the viewed file", median(mine),
           [("dd bs=1M conv=notrunc,fsync", median(dd))])


def scroll_bytes(s, count=20):
    sizes = []
    for _ in range(count):
        before = s.total
        s.keys("DOWN")
        s.quiet(100)
        sizes.append(s.total - before)
    return median(sizes)


def scroll_row(exe, big, d):
    s = Session(exe, [big], rows=76, cols=132, cwd=d)
    s.keys("BACKSPACE", "ALTF9", "PGDOWN", "CTRLPGDOWN")
    hexdump = scroll_bytes(s)
    # The definition editor (the zoom follows the view), its cursor taken
    # to the last row.
    s.keys("ALTF3")
    for _ in range(80):
        s.keys("DOWN")
    editor = scroll_bytes(s)
    s.close()
    print(f"| One-line scroll (Down at the last row), zoomed 132 x 76 hex dump | "
          f"{hexdump:.0f} bytes sent | two rows of 132 cells: 264 ({hexdump / 264:.2f} x) |", flush=True)
    print(f"| The same in the zoomed 132 x 76 definition editor | {editor:.0f} bytes sent | "
          f"two rows of 132 cells: 264 ({editor / 264:.2f} x) |", flush=True)


def sc_row(exe, big, d):
    defs = os.path.join(d, "sc.DEF")
    with open(defs, "wb") as f:
        f.write(b"BWX 3.10\r\n/Text\r\nSC 0 text\r\n")
    s = Session(exe, [big, defs], cwd=d)
    s.keys("ENTER")
    s.quiet(500)
    s.keys("ENTER")
    s.quiet(500)

    def per_key(key):
        t = []
        for _ in range(10):
            s.quiet(30)
            start = time.monotonic()
            s.send(key)
            s._read(10)
            t.append(time.monotonic() - start)
        return median(t)

    at_start = per_key("RIGHT")
    s.keys("END")
    s.quiet(500)
    at_end = per_key("LEFT")
    s.close()
    print(f"| Keys at the far end of an SC text with count 0 over 1 GiB (no 0 byte) | "
          f"{at_end * 1000:.2f} ms per key | {at_start * 1000:.2f} ms at its start |", flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bwx", default=os.path.join(os.path.dirname(__file__), "..", "build", "bin", "bwx"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--only", default="search,replace,blocks,scroll,sc")
    a = ap.parse_args()
    exe = os.path.abspath(a.bwx)
    for tool in ("rg", "perl", "sed", "dd"):
        if not shutil.which(tool):
            raise SystemExit(f"{tool} is missing (apt-get install ripgrep perl sed coreutils)")
    only = a.only.split(",")
    with tempfile.TemporaryDirectory(prefix="bwx-e2e-speed-") as d:
        big, text = make_files(d)
        subprocess.run(f"cat {big} {text} > /dev/null", shell=True, check=True)
        print("| Work | bwx | peer in the same run (bwx / peer) |\n|---|---|---|", flush=True)
        if "search" in only:
            search_rows(exe, big, a.rounds, d)
        if "replace" in only:
            replace_row(exe, text, max(1, a.rounds // 2), d)
        if "blocks" in only:
            block_rows(exe, big, max(1, a.rounds // 2), d)
        if "scroll" in only:
            scroll_row(exe, big, d)
        if "sc" in only:
            sc_row(exe, big, d)


if __name__ == "__main__":
    main()
