#!/usr/bin/env python3
"""Writes seed inputs for fuzz_compile into the folder given: the bundled
definitions over the start of each sample file, and two small texts with
labels, embedding and position directives over bytes that fit them.
Input form: edits, where, viewed-file length n, window byte, the
definition text, then the n bytes of the viewed file."""
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parent.parent
out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "corpus")
out.mkdir(parents=True, exist_ok=True)


def seed(name, text, viewed, window=1, edits=0, where=0):
    viewed = viewed[:255]
    (out / name).write_bytes(bytes([edits, where, len(viewed), window]) + text + viewed)


bundled = (root / "data" / "bwx.DEF").read_bytes()
elf = (root / "samples" / "sample.bin").read_bytes()
seed("bundled-elf", bundled, elf[:200])
seed("bundled-elf-full-window", bundled, elf, window=0)
for name in ["one.zip", "tiny.gif", "tiny.bmp", "tone.wav"]:
    seed("bundled-" + name, bundled, (root / "tests" / "definitions" / "data" / name).read_bytes())

archive = b"".join(line + b"\r\n" for line in [
    b"BWX 3.10", b"; archive layout", b"/Archive header", b"sig:  D 1 Signature",
    b"n:    U16 1 Entries", b"T8 35 Version", b"len:  U8 1 Comment length", b"C len Comment",
    b"+ 2", b"* n Entry", b"R --- end of header ---", b"/Entry", b"SC 0 Name",
    b"size: U32 1 Size", b"TD 1 Changed", b"/_Scratch", b"U8 16 Bytes"])
seed("archive", archive, bytes([1, 2, 3, 4, 2, 0, 0x35, 3, 65, 66, 67, 0, 0, 65, 0, 9, 0, 0, 0,
                                1, 2, 3, 4, 66, 0, 1, 0, 0, 0, 0, 0, 0, 0]), edits=0x0B, where=5)
nested = b"".join(line + b"\r\n" for line in [
    b"BWX 3.10", b"/Record", b"n: U8 1", b"C n Text", b"/Three", b"* 3 Record", b". 2",
    b"SP 0 Name", b"- 1", b"/Self", b"U8 1", b"* 1 Self"])
seed("nested", nested, bytes([2, 0x41, 0x42, 1, 0x43, 3, 0x44, 0x45, 0x46]))
