#pragma once
// The dumps' commands that insert and delete bytes (Ins, Del), and how the
// cursor, the block and the search position follow a move of the tail.

#include <string>

#include "fileio/byte_move.h"
#include "fileio/move_follow.h"
#include "fileio/undo_command.h"
#include "fileio/viewed_file.h"

namespace bwx {

struct DumpViewing;

// Ins: asks how many bytes (and their value), then inserts them at the cursor.
void insertBytesCommand(DumpViewing& p);
// Ctrl-Ins: asks for a file (the block dialog) and an offset in it, then
// inserts the file's bytes from that offset to its end at the cursor.
void insertFileCommand(DumpViewing& p);
// Del: deletes the marked block, or, without one, the bytes asked for at
// the cursor.
void deleteBytesCommand(DumpViewing& p);

// F3 in insert mode: value goes in front of the byte at `at`, a move of the
// tail as any insert; a run of bytes typed one after another is one entry
// of the undo journal. asked tells whether the question before a long move
// was asked in this edit already. True when the file holds the byte.
bool insertTypedByte(DumpViewing& p, FileOffset at, std::uint8_t value, bool& asked);
// The low hex digit typed into the byte insertTypedByte put at `at`: value
// is written over it, committed, and kept for a redo.
bool amendTypedByte(DumpViewing& p, FileOffset at, std::uint8_t value);

// Alt-Backspace / Ctrl-Z and redo when what comes next to take back (or do
// again) is an insert or a delete: true when the key was taken here.
bool moveUndoKey(DumpViewing& p, UndoWay way);

class Console;

// At a start: finishes a move of fileName that was cut short (a journal
// lies beside it) and says so.
void finishCutMove(Console& c, const std::string& fileName);

// The line a start shows after finishing a cut move, or empty for none.
[[nodiscard]] std::string recoveryText(Recovery r, const std::string& fileName);

}  // namespace bwx
