#pragma once
// Typing over bytes in the dump views (F3): the key loop of one edit and the
// write of what was typed.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/view_mode.h"
#include "fileio/viewed_file.h"

namespace bwx {

struct DumpViewing;

// How a byte typed in insert mode reaches the file at once: insert puts
// value in front of the byte at `at` (the file grows by one, undone as an
// insert), amend sets the byte the last insert put at `at`. Each answers
// whether the file holds the byte now (it has told why not).
struct TypedInserts {
  std::function<bool(FileOffset at, std::uint8_t value)> insert, amend;
};

// Edits the bytes at the cursor of mode's dump until F9 or Enter writes
// them, Esc drops them, or F10 asks whether to write them before the
// program quits. Ins switches to insert mode and back, where typed bytes
// go into the file at once through inserts (without them, Ins beeps).
void editDumpBytes(DumpViewing& program, ViewMode mode, const TypedInserts& inserts = {});

// Writes the typed bytes into the viewed file: one write for each run of
// neighbouring offsets and one commit for all, recorded as one command for
// undo. The window is loaded again afterwards. False when some byte did not
// reach the disk (the reason has been shown).
bool writeTypedBytes(const std::string& viewedName, FileWindow& file,
                     const std::map<FileOffset, std::uint8_t>& typed);

}  // namespace bwx
