#!/usr/bin/env python3
"""Adds a file to the root directory of an exFAT image made by mkfs.exfat,
as the exFAT specification lays out a directory entry set: a File entry,
its Stream Extension and File Name entries, the SetChecksum and NameHash
computed as section 6.3.3 and 7.6.4 say.  A file with contents gets one
contiguous cluster (NoFatChain), marked in the allocation bitmap.
usage: exfat_add_file.py IMAGE NAME [CONTENTS CLUSTER]"""
import struct
import sys

img, name = sys.argv[1], sys.argv[2]
data = sys.argv[3].encode() if len(sys.argv) > 3 else b""
cluster = int(sys.argv[4]) if len(sys.argv) > 4 else 0
b = bytearray(open(img, "rb").read())
bps, spc = 1 << b[108], 1 << b[109]
heap, root = struct.unpack_from("<II", b, 88)[0], struct.unpack_from("<I", b, 96)[0]


def at(c):
    return (heap + (c - 2) * spc) * bps


def rotate_sum(raw, skip=()):
    s = 0
    for i, c in enumerate(raw):
        if i not in skip:
            s = ((((s << 15) | (s >> 1)) & 0xFFFF) + c) & 0xFFFF
    return s


p = at(root)
bitmap = None
while b[p] != 0:
    if b[p] == 0x81:
        bitmap = at(struct.unpack_from("<I", b, p + 20)[0])
    p += 32
if data:
    b[bitmap + (cluster - 2) // 8] |= 1 << ((cluster - 2) % 8)
    b[at(cluster):at(cluster) + len(data)] = data
units = name.encode("utf-16-le")
stamp = (45 << 25) | (3 << 21) | (14 << 16) | (15 << 11) | (26 << 5) | 10  # 2025-03-14 15:26:20
entries = struct.pack("<BBHHHIIIBBBBB", 0x85, 1 + (len(name) + 14) // 15, 0, 0x20, 0,
                      stamp, stamp, stamp, 7, 3, 0xA4, 0xA4, 0xA4).ljust(32, b"\0")
entries += struct.pack("<BBBBHHQIIQ", 0xC0, 0x03 if data else 0x01, 0, len(name),
                       rotate_sum(name.upper().encode("utf-16-le")), 0, len(data), 0, cluster, len(data))
for i in range(0, len(name), 15):
    entries += struct.pack("<BB", 0xC1, 0) + units[2 * i:2 * i + 30].ljust(30, b"\0")
entries = bytearray(entries)
struct.pack_into("<H", entries, 2, rotate_sum(entries, (2, 3)))
b[p:p + len(entries)] = entries
open(img, "wb").write(b)
print(p)
