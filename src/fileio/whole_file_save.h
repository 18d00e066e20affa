#pragma once
// Saving a file whole, so that a failure at any point (a full disk, a lost
// connection) leaves the old text on disk rather than a cut-off new one.

#include <cstddef>
#include <string>

namespace bwx {

// How a save ended.
enum class SaveOutcome {
  Saved,        // the new bytes are at the name, committed
  ReadOnly,     // the file may not be written; nothing changed
  WriteFailed,  // nothing changed: the old file is as it was
  FlushFailed,  // the new file is in place, its directory not committed
};

// Replaces the bytes of the file name by count bytes at bytes. A symbolic
// link keeps leading to the file it named. The file must be one the program
// may write by the rule of openForWriting (a write-protected file of the user
// is made writable for its owner); otherwise ReadOnly.
//
// The new bytes go to a temporary file beside the old one (with its
// permissions, and its owner where the user may give it), committed, then
// renamed over it, and the directory is committed. Where the directory takes
// no new file, the file is written in place, but only when the file system's
// free space holds the new bytes. On Saved, handle (the descriptor the
// program held the file by, or -1) is replaced by a read-write descriptor of
// the file now at the name; otherwise it is left alone.
SaveOutcome saveWholeFile(const std::string& name, int& handle, const void* bytes,
                          std::size_t count);

// A file that is not there yet, made at name (never over one that is: one
// made meanwhile makes the save fail), written, committed, and its folder
// committed. On Saved, handle is a read-write descriptor of it.
SaveOutcome saveNewFile(const std::string& name, int& handle, const void* bytes, std::size_t count);

}  // namespace bwx
