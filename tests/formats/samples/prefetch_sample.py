#!/usr/bin/env python3
"""Writes an uncompressed Windows Prefetch file (SCCA) of format version 17,
23 or 26, as the format's public description lays it out: the file header,
the file information, file metrics, trace chains, file name strings and one
volume.  usage: prefetch_sample.py VERSION OUT.pf"""
import struct
import sys

version = int(sys.argv[1])
vol = "\\VOLUME{01d2a3b4c5d6e7f8-12345678}"
files = [vol + "\\WINDOWS\\SYSTEM32\\NTDLL.DLL", vol + "\\WINDOWS\\SYSTEM32\\NOTEPAD.EXE"]
info_size = {17: 68, 23: 156, 26: 224}[version]
metrics_off = 84 + info_size
strings = b"".join((f + "\0").encode("utf-16-le") for f in files)
metrics = b""
for i, f in enumerate(files):
    at = sum(2 * (len(g) + 1) for g in files[:i])
    if version == 17:
        metrics += struct.pack("<IIIII", i, 1, at, len(f), 0x200)
    else:
        metrics += struct.pack("<IIIIIIQ", i, 1, 0, at, len(f), 0x200, 0x0001000000001234 + i)
chains_off = metrics_off + len(metrics)
chains = struct.pack("<IIBBH", 1, 0, 1, 2, 3) + struct.pack("<IIBBH", 0xFFFFFFFF, 8, 1, 2, 3)
strings_off = chains_off + len(chains)
vol_off = strings_off + len(strings)
head = 40 if version == 17 else 104
volume = struct.pack("<IIQIIIIII", head, len(vol), 0x01D2A3B4C5D6E7F8, 0x12345678, 0, 0, 0, 0, 0)
volume = volume.ljust(head, b"\0") + (vol + "\0").encode("utf-16-le")
total = vol_off + len(volume)
run = 132000000000000000
info = struct.pack("<9I", metrics_off, len(files), chains_off, 2, strings_off, len(strings), vol_off, 1, len(volume))
if version == 17:
    info += struct.pack("<Q", run) + bytes(16) + struct.pack("<II", 5, 0)
elif version == 23:
    info += bytes(8) + struct.pack("<Q", run) + bytes(16) + struct.pack("<II", 5, 0)
else:
    info += bytes(8) + struct.pack("<8Q", *[run - n * 10000000 for n in range(8)]) + bytes(16) + struct.pack("<III", 5, 0, 0)
info = info.ljust(info_size, b"\0")
header = struct.pack("<I4sII", version, b"SCCA", 0x11, total)
header += "NOTEPAD.EXE\0".encode("utf-16-le").ljust(60, b"\0") + struct.pack("<II", 0xDEADBEEF, 0)
out = header + info + metrics + chains + strings + volume
assert len(out) == total
open(sys.argv[2], "wb").write(out)
