#!/usr/bin/env python3
"""Batch layouts timed beside the tools that print the same records, every
pair in the same run (whole processes, output to /dev/null, medians of
several rounds):

  elf      65,534 ELF64 program headers:
           bwx --layout "ELF64 program header" --at 64 --count 65534 (text, --json)
           vs  readelf -lW
  records  1,000,000 records of 16 bytes (five fields each):
           bwx --layout Record --count 1000000 (text, --json)
           vs  a Python struct loop printing the same lines (json.dumps for JSON)

  bench/batch_peers.py [--bwx build/bin/bwx] [--rounds 5] [--cpus 0]

--cpus pins every process to those processors (taskset), for the 1- and
2-core figures.
"""

import argparse
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

DEFS = (b"BWX 3.10\r\n/Record\r\nU32 1 id\r\nU16 1 kind\r\nW 1 flags\r\n"
        b"D 1 value\r\nI32 1 delta\r\n")

PYTHON_TEXT = r"""
import struct, sys
data = open(sys.argv[1], 'rb').read()
out = []
w = out.append
for i in range(0, len(data) - 15, 16):
    a, b, c, d, e = struct.unpack_from('<IHHIi', data, i)
    w(" %08X:              id %d\n %08X:            kind %d\n %08X:           flags %04X\n"
      " %08X:           value %08X\n %08X:           delta %d\n" % (i, a, i + 4, b, i + 6, c, i + 8, d, i + 12, e))
sys.stdout.write(''.join(out))
"""

PYTHON_JSON = r"""
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
out = ['{"file":%s,"structure":"Record","records":[\n' % json.dumps(sys.argv[1])]
w = out.append
for i in range(0, len(data) - 15, 16):
    a, b, c, d, e = struct.unpack_from('<IHHIi', data, i)
    w('%s{"offset":%d,"rows":[\n{"offset":%d,"caption":"id","type":"U32","size":4,"values":[%d]},\n'
      '{"offset":%d,"caption":"kind","type":"U16","size":2,"values":[%d]},\n'
      '{"offset":%d,"caption":"flags","type":"W","size":2,"values":[%d]},\n'
      '{"offset":%d,"caption":"value","type":"D","size":4,"values":[%d]},\n'
      '{"offset":%d,"caption":"delta","type":"I32","size":4,"values":[%d]}]}'
      % (",\n" if i else "", i, i, a, i + 4, b, i + 6, c, i + 8, d, i + 12, e))
w("]}\n")
sys.stdout.write("".join(out))
"""


def make_files(folder):
    n = 65534
    ehdr = bytearray(64)
    ehdr[0:7] = b"\x7fELF\x02\x01\x01"
    struct.pack_into("<HHIQQQIHHHHHH", ehdr, 16, 2, 62, 1, 0x401000, 64, 0, 0, 64, 56, n, 64, 0, 0)
    ph = b"".join(struct.pack("<IIQQQQQQ", 1, 5, i * 0x1000, 0x400000 + i * 0x1000,
                              0x400000 + i * 0x1000, 0x1000, 0x1000, 0x1000) for i in range(n))
    elf = os.path.join(folder, "many.elf")
    with open(elf, "wb") as f:
        f.write(ehdr + ph)
    records = os.path.join(folder, "records.bin")
    with open(records, "wb") as f:
        f.write(b"".join(struct.pack("<IHHIi", i, (i * 7919) & 0xFFFF, (i * 104729) & 0xFFFF,
                                     (i * 2654435761) & 0xFFFFFFFF, ((i * 40503) & 0xFFFFFFFF) - 2**31)
                         for i in range(1000000)))
    defs = os.path.join(folder, "rec.def")
    with open(defs, "wb") as f:
        f.write(DEFS)
    return elf, records, defs


def timed(cmd, rounds, cpus):
    if cpus:
        cmd = ["taskset", "-c", cpus] + cmd
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bwx", default="build/bin/bwx")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cpus", default="")
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        elf, records, defs = make_files(folder)
        bwx = os.path.abspath(args.bwx)
        rows = [
            ("elf text", [bwx, "--layout", "ELF64 program header", "--at", "64", "--count", "65534", elf],
             ["readelf", "-lW", elf], "readelf -lW"),
            ("elf json", [bwx, "--layout", "ELF64 program header", "--at", "64", "--count", "65534",
                          "--json", elf], ["readelf", "-lW", elf], "readelf -lW"),
            ("records text", [bwx, "--layout", "Record", "--count", "1000000", records, defs],
             [sys.executable, "-c", PYTHON_TEXT, records], "python struct"),
            ("records json", [bwx, "--layout", "Record", "--count", "1000000", "--json", records, defs],
             [sys.executable, "-c", PYTHON_JSON, records], "python json"),
        ]
        print(f"{'case':14} {'bwx s':>8} {'peer s':>8}  ratio  peer")
        for name, ours, theirs, peer in rows:
            a = timed(ours, args.rounds, args.cpus)
            b = timed(theirs, args.rounds, args.cpus)
            print(f"{name:14} {a:8.3f} {b:8.3f}  {a / b:5.2f}  {peer}")


if __name__ == "__main__":
    main()
