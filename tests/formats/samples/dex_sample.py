#!/usr/bin/env python3
"""Writes a small DEX file as the Dalvik executable format's documentation
lays it out: the header, the string, type, proto, field and method id
tables, one class definition, the string data and the map list; its
SHA-1 signature and Adler-32 checksum are filled in.  usage: dex_sample.py OUT"""
import sys
import struct, zlib, hashlib
strings = sorted([b"<init>", b"Foo.java", b"I", b"LFoo;", b"Ljava/lang/Object;", b"V", b"count", b"run"])
# type ids: descriptors among strings
types = [b"I", b"LFoo;", b"Ljava/lang/Object;", b"V"]
H = 0x70
n_s, n_t = len(strings), len(types)
off = H
string_ids_off = off; off += 4 * n_s
type_ids_off = off; off += 4 * n_t
proto_ids_off = off; off += 12 * 1
field_ids_off = off; off += 8 * 1
method_ids_off = off; off += 8 * 2
class_defs_off = off; off += 32 * 1
data_off = off
sdata = b""
soffs = []
for s in strings:
    soffs.append(data_off + len(sdata))
    sdata += bytes([len(s)]) + s + b"\0"
while len(sdata) % 4: sdata += b"\0"
map_off = data_off + len(sdata)
items = [(0x0000, 1, 0), (0x0001, n_s, string_ids_off), (0x0002, n_t, type_ids_off), (0x0003, 1, proto_ids_off),
         (0x0004, 1, field_ids_off), (0x0005, 2, method_ids_off), (0x0006, 1, class_defs_off),
         (0x2002, n_s, data_off), (0x1000, 1, map_off)]
maplist = struct.pack("<I", len(items)) + b"".join(struct.pack("<HHII", t, 0, n, o) for t, n, o in items)
end = map_off + len(maplist)
si = lambda s: strings.index(s)
ti = lambda s: types.index(s)
body = b"".join(struct.pack("<I", o) for o in soffs)
body += b"".join(struct.pack("<I", si(t)) for t in types)
body += struct.pack("<III", si(b"V"), ti(b"V"), 0)
body += struct.pack("<HHI", ti(b"LFoo;"), ti(b"I"), si(b"count"))
body += struct.pack("<HHI", ti(b"LFoo;"), 0, si(b"<init>")) + struct.pack("<HHI", ti(b"LFoo;"), 0, si(b"run"))
body += struct.pack("<8I", ti(b"LFoo;"), 1, ti(b"Ljava/lang/Object;"), 0, si(b"Foo.java"), 0, 0, 0)
body += sdata + maplist
hdr = struct.pack("<8sI20sIIIIIIIIIIIIIIIIIIII", b"dex\n035\0", 0, b"\0"*20, end, H, 0x12345678, 0, 0, map_off,
                  n_s, string_ids_off, n_t, type_ids_off, 1, proto_ids_off, 1, field_ids_off, 2, method_ids_off,
                  1, class_defs_off, end - data_off, data_off)
f = bytearray(hdr + body)
assert len(hdr) == H
f[12:32] = hashlib.sha1(bytes(f[32:])).digest()
f[8:12] = struct.pack("<I", zlib.adler32(bytes(f[12:])))
open(sys.argv[1], "wb").write(f)
