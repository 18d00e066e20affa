#pragma once
// The file side of the block commands: copying bytes between the viewed file
// and a named block file through the viewed file's window buffer.

#include <cstdint>
#include <string>

#include "fileio/file_window.h"

namespace bwx {

// The block-file offset that means "at the end of the file" when writing.
inline constexpr FileOffset kAppendOffset = 0xFFFFFFFF;

// Copies count bytes from source (starting at offset) to the destination's
// current position in large pieces, all committed once at the end. A short
// source shows "End of inputfile" once what came is committed. Returns the
// number of bytes written and committed. viewed is where failures are told;
// failed, when given, is set when a read, a write or the commit failed.
FileOffset copyRange(FileWindow& viewed, int source, int destination, FileOffset offset,
                     FileOffset count, bool* failed = nullptr);

// Writes the viewed file's bytes first..last into the file name at offset
// (kAppendOffset: at its end), creating it for its owner if needed. The
// viewed file itself is never a target ("Open error"). When the write fails,
// a file it created is removed and one that was there is cut back to the
// length it had.
void putRange(FileWindow& viewed, const std::string& name, FileOffset offset, FileOffset first,
              FileOffset last);

// Reads last - first + 1 bytes from the file name at offset and writes them
// over the viewed file at destination, after switching it to read-write
// (viewedName is the name it was opened by). Refused: "Open error".
void getRange(FileWindow& viewed, const std::string& viewedName, const std::string& name,
              FileOffset offset, FileOffset first, FileOffset last, FileOffset destination);

}  // namespace bwx
