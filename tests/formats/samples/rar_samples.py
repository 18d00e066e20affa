#!/usr/bin/env python3
"""Writes two RAR archives of stored files as RARLAB's format notes lay them
out: version 5.0 (usage: first argument) and 1.5-4.x (second)."""
import struct, sys, zlib


FILES = [("hello.txt", b"hello, rar\n", 0x5B3A5E21), ("dir/b.bin", bytes(range(200)), 0x5E4A2C00)]

def vint(n):
    out = b""
    while True:
        b = n & 0x7F
        n >>= 7
        out += bytes([b | (0x80 if n else 0)])
        if not n:
            return out

def block5(htype, hflags, fields, data=b"", extra=b""):
    body = vint(htype) + vint(hflags | (1 if extra else 0) | (2 if data else 0))
    if extra:
        body += vint(len(extra))
    if data:
        body += vint(len(data))
    body += fields + extra
    hdr = vint(len(body)) + body
    return struct.pack("<I", zlib.crc32(hdr)) + hdr + data

def rar5():
    out = b"Rar!\x1a\x07\x01\x00"
    out += block5(1, 0, vint(0))  # main archive header, no archive flags
    for name, data, mtime in FILES:
        n = name.encode()
        fields = vint(0x0006) + vint(len(data)) + vint(0x20) + struct.pack("<II", mtime, zlib.crc32(data))
        fields += vint(0) + vint(1) + vint(len(n)) + n  # compression: store, version 0; host OS Unix
        out += block5(2, 0, fields, data)
    out += block5(5, 0, vint(0))
    return out

def block4(htype, flags, fields, add=b""):
    size = 7 + len(fields)
    body = struct.pack("<BHH", htype, flags, size) + fields
    crc = zlib.crc32(body) & 0xFFFF
    return struct.pack("<H", crc) + body + add

def rar4():
    out = b"Rar!\x1a\x07\x00"
    out += block4(0x73, 0, struct.pack("<HI", 0, 0))
    for name, data, mtime in FILES:
        n = name.replace("/", "\\").encode()
        dos = (2020 - 1980) << 25 | 5 << 21 | 17 << 16 | 10 << 11 | 30 << 5 | 12
        fields = struct.pack("<IIBIIBBHI", len(data), len(data), 3, zlib.crc32(data), dos, 29, 0x30, len(n), 0o100644) + n
        out += block4(0x74, 0x8000, fields, data)
    out += block4(0x7B, 0x4000, b"")
    return out

open(sys.argv[1], "wb").write(rar5())
open(sys.argv[2], "wb").write(rar4())
