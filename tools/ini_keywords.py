#!/usr/bin/env python3
"""Finds readable keywords for the settings of bwx.INI.

The program knows a keyword only by its 16-bit hash (keywordHash in
src/config/ini_settings.cc), so any text with a row's hash selects that row.
For each row this tries every concatenation of the word parts listed for it
(words of what the setting means, in a few spellings) and prints the
shortest hits, those without digits first.

    tools/ini_keywords.py            every row: the keyword in use, or candidates
    tools/ini_keywords.py KEYWORD..  the hash of each keyword

The keywords in use are the ones data/bwx.INI.sample documents; the test
tests/config/ini_keywords_test.cc checks each against its row.
"""
import itertools
import sys


def keyword_hash(text):
    data = text.upper().encode("ascii")
    n = (len(data) + 1) // 2
    h = 0
    for k in range(n):
        lo = data[2 * k]
        hi = data[2 * k + 1] if 2 * k + 1 < len(data) else 0
        word = lo | hi << 8
        r = (n - 1 - k) % 16
        h ^= ((word >> r) | (word << (16 - r))) & 0xFFFF
    return h


COLOR = ["COLOR", "COLOUR"]
TAIL = [""] + [str(i) for i in range(100)]
MODIFIERS = ["", "TEXT", "BYTES", "AREA", "ATTR", "STYLE", "CELLS", "ON", "BAR", "LINE", "MARK",
             "COLOR", "SHOWN", "BOLD"]
PANES = {"ASCII": ["ASCII", "ASCIIDUMP", "ASC"], "HEX": ["HEX", "HEXDUMP"], "DEFFILE": ["DEFFILE", "DEF"],
         "STRUCTURE": ["STRUCTURE", "STRUCT"], "ERROR": ["ERROR", "ERRORS"]}
PANE_SLOTS = [
    ["TITLE"],
    ["TITLEBOLD", "TITLEON", "TITLEACTIVE", "ACTIVETITLE", "TITLEHIGH", "TITLELIT"],
    ["MAIN", "TEXT", "NORMAL", "BODY", "PLAIN"],
    ["CURRENT", "CURSOR"],
    ["MARK", "BLOCK", "MARKED"],
    ["FOUND", "HIGHLIGHT", "HILITE", "HIT", "SELECT", "SELECTED", "FIELD", "MATCH", "SHOW",
     "SHOWN", "SPOT", "HIGH", "LIGHT", "FOCUS", "SEARCH", "FIND", "ELEMENT", "RECORD", "TARGET",
     "REVERSE", "MARKFIELD", "FIELDMARK", "HIGHLIGHTED", "SEARCHHIT", "FOUNDTEXT", "HITS"],
    ["EDIT"],
]
KEYBAR = ["KEY", "KEYS", "FKEY", "FKEYS", "FUNCKEY", "FUNCKEYS", "FUNCTIONKEY", "FUNCTIONKEYS",
          "KEYBAR", "BAR", "FN", "FUNC"]
GLOBAL_ROLES = [
    ["ERROR", "MESSAGE", "MSGBOX"],
    ["MSG", "STATUS"],
    ["TITLE"],
    [k + r for k in KEYBAR for r in ["RULER", "NUMBER", "NUMBERS", "NUM", "LINE", "ROW", "BACK",
                                      "SHADE", "FILL", "DIGITS", "INDEX", "SCALE", ""]],
    [k + r for k in KEYBAR for r in ["LABEL", "LABELS", "TEXT", "NAME", "NAMES", "ON", "ACTIVE",
                                      "ENABLED", "BOLD", "MAIN", "LABELON", "TITLE", ""]],
    [k + r for k in KEYBAR for r in ["OFF", "LABELOFF", "TEXTOFF", "DIM", "DIMMED", "GREY", "GRAY",
                                      "PASSIVE", "INACTIVE", "DISABLED", "DEAD", "LOW", "UNUSED"]],
    ["WIN", "DIALOG"],
    ["WINBOLD", "SPARE"],
    ["WININPUT", "INPUT", "FIELD"],
    ["MENU", "LIST"],
    ["MENUTEXT", "LISTTEXT"],
    ["MENUBOLD", "MENUSELECT", "LISTSELECT"],
    ["HELP"],
    ["HELPTEXT"],
    ["HELPBOLD", "HELPSELECT"],
]

# (row, hash, word parts, keyword in use or None)
ROWS = [
    (0, 0x72E4, [["BEEP", "SOUND", "BELL"]]),
    (1, 0x1B1A, [["STARTDUMPMODE", "STARTVIEW", "FIRSTVIEW"]]),
    (2, 0x9B6B, [["ASCIISHOWOFFSET"]]),
    (3, 0xBDFD, [["HEXSHOWOFFSET"]]),
    (4, 0x95EA, [["DEFFILETESTMODE"]]),
    (5, 0x33D6, [["STRUCTUREOFFSETTYPE"]]),
    (6, 0x34AF, [["MENUSHOWHIDDENSTRUCTURE"]]),
    (7, 0x217F, [["STRUCTURE", "STRUCT", "FIELD", ""],
                 ["CAPTION", "CAPTIONS", "COMMENT", "COMMENTS", "NAME", "NAMES", "TEXT", "LABEL",
                  "LABELS", "TITLE", "TITLES", "REMARK", "DESCRIPTION", "DESC", "INFO", "FIELDNAME"],
                 ["WIDTH", "LEN", "LENGTH", "SIZE", "COLUMNS", "COLUMN", "COLS", "COL", "WIDE",
                  "CHARS", "MAX", "MAXWIDTH", "MAXLEN", "ROOM", "SPACE", "AREA", "TAB", "FIELD"],
                 TAIL]),
    (8, 0x1762, [["DUMPWIDTH"]]),
    (9, 0xDFFA, [["DUMPLINES"]]),
    (10, 0xC8B7, [["DEFFILELINES"]]),
    (11, 0xE785, [["STRUCTURELINES"]]),
]
for pane_rows, pane, slots in ((12, "ASCII", 6), (18, "HEX", 6), (24, "DEFFILE", 4),
                               (28, "STRUCTURE", 4), (33, "ERROR", 4)):
    hashes = {12: [0x0C8F, 0x75C0, 0x9F85, 0xC510, 0x9A9E, 0x0544],
              18: [0xD4F0, 0x83DF, 0x2F7A, 0x292F, 0x2A61, 0xE97B],
              24: [0x60F5, 0xEEDE, 0x4771, 0xF32D],
              28: [0x8BD8, 0x9415, 0x912A, 0x06BB],
              33: [0xDEDF, 0x4154, 0x3B24, 0xAC38]}[pane_rows]
    for slot in range(slots):
        ROWS.append((pane_rows + slot, hashes[slot],
                     [COLOR, PANES[pane], PANE_SLOTS[slot], MODIFIERS, TAIL]))
ROWS.append((32, 0x89AE, [COLOR, PANES["STRUCTURE"], PANE_SLOTS[6], TAIL]))
GLOBAL_HASHES = [0x572F, 0x1BC1, 0xC761, 0x45BD, 0x5FD0, 0x4E2E, 0x1FDB, 0xA41B,
                 0x1A95, 0x893E, 0x1B39, 0x14AC, 0x897B, 0x5B28, 0x54BD]
for role, h in enumerate(GLOBAL_HASHES):
    ROWS.append((37 + role, h, [COLOR, GLOBAL_ROLES[role], MODIFIERS, TAIL]))
ROWS.sort()

WORDS = [("first view", 0xF038, [["ASCII"]]), ("first view", 0x22FC, [["HEX"]]),
         ("offsets", 0x09F4, [["OFFSETNONE"]]), ("offsets", 0x8BF9, [["OFFSETGLOBAL"]]),
         ("offsets", 0x06B0, [["OFFSETLOCAL"]])]


def candidates(parts, target, keep=5):
    hits = set()
    for combo in itertools.product(*parts):
        word = "".join(combo)
        if word and keyword_hash(word) == target:
            hits.add(word)
    return sorted(hits, key=lambda w: (any(c.isdigit() for c in w), len(w), w))[:keep]


def main(argv):
    if argv:
        for word in argv:
            print(f"{word} 0x{keyword_hash(word):04X}")
        return 0
    for row, target, parts in ROWS:
        print(f"row {row:2} 0x{target:04X}: {' '.join(candidates(parts, target)) or '-'}")
    for what, target, parts in WORDS:
        print(f"{what} 0x{target:04X}: {' '.join(candidates(parts, target)) or '-'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
