#pragma once
// FileWindow: an open file seen through one fixed buffer that is re-centred
// on demand; it also carries the dump cursor, the highlight and the block.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "fileio/written_ranges.h"

namespace bwx {

class UndoJournal;

// Every file offset and size goes through this one type.
using FileOffset = std::uint64_t;

// Window sizes of the two files the program keeps open.
inline constexpr std::uint16_t kViewedBufferSize = 61440;
inline constexpr std::uint16_t kViewedHalfWindow = 30720;

// Dump line widths run from 1 to the viewed file's half window.
inline constexpr std::uint32_t kMaxLineWidth = kViewedHalfWindow;

// The largest length of a file (the largest off_t). The dumps' shifted first
// line starts before offset 0, at offsets that wrap to the top of the range;
// those lie above every offset a file can hold.
inline constexpr FileOffset kMaxFileSize = 0x7FFFFFFFFFFFFFFFu;

// Values of FileWindow::openMode.
inline constexpr std::uint16_t kNotOpen = 0, kReadOnly = 1, kReadWrite = 2;

// "No status box" for writeAt; message 0 shows "Processing...".
inline constexpr MessageCode kNoStatusBox = -1;

// Where the file operations report to the user. The program uses the
// console's message and status boxes (ConsoleFileNotices); a test records.
class FileNotices {
 public:
  virtual ~FileNotices() = default;
  // A message box that beeps and waits for a key.
  virtual void message(MessageCode code) = 0;
  // The same with a text of its own (not in the message table).
  virtual void messageText(std::string_view text) = 0;
  virtual void showStatus(MessageCode code) = 0;
  virtual void closeStatus() = 0;
  // Shows the message and ends the program; never returns.
  // reason: the file and what the system said, for after the program ends.
  [[noreturn]] virtual void fatal(MessageCode code, const std::string& reason) = 0;
};

// Bytes of the window changed in memory and not yet written: [offset,
// offset + count) of the file.
struct ChangedSpan {
  FileOffset offset = 0;
  std::uint32_t count = 0;
};

// Values of FileWindow::blockState: no block, one end marked, marked.
inline constexpr std::uint16_t kNoBlock = 0, kMarkingBlock = 1, kBlockMarked = 2;

struct FileWindow {
  std::vector<std::uint8_t> buffer;  // bufferSize + 16 bytes, allocated once
  std::uint16_t bufferSize = 0;
  std::uint16_t halfWindow = 0;
  std::uint16_t bytesInBuffer = 0;
  FileOffset fileSize = 0;
  FileOffset lastOffset = 0;
  FileOffset loadedAt = 0;
  FileOffset windowStart = 0;
  FileOffset windowEnd = 0;
  FileOffset cursor = 0;
  FileOffset markStart = 0;
  FileOffset markLength = 0;
  FileOffset blockBegin = 0;
  FileOffset blockEnd = 0;
  std::uint16_t openMode = 0;  // kNotOpen, kReadOnly, kReadWrite
  std::uint16_t dirty = 0;     // set while changes holds spans
  std::vector<ChangedSpan> changes;
  // Set by a write back that did not get every change committed; the
  // command that made the changes clears it.
  bool writeFailed = false;
  // A command that changes many windows in a row sets this: write backs
  // leave the commit to its end (commitWrites), one fsync for all of them.
  bool commitAtEnd = false;
  bool uncommitted = false;
  std::uint16_t blockState = kNoBlock;
  int handle = -1;   // POSIX descriptor; -1 means none
  std::string name;  // as opened, for the reason of a failure
  // Grows with every write this program makes to the file, so that what
  // was worked out from its bytes can be kept until it changes.
  std::uint32_t revision = 0;
  // Where those writes went (the failed ones too), by revision.
  WrittenRanges written;
  // Where failures are reported; without one a fatal failure still ends
  // the program (exitProgram(-1)) and other failures stay silent.
  FileNotices* notices = nullptr;
  // Where changes of the file are recorded before they are written, so
  // that they can be taken back; none for files that are not undone.
  UndoJournal* journal = nullptr;
};

// Allocates the buffer (bufferSize + 16 bytes) once and sets the sizes.
void initFileWindow(FileWindow& w, std::uint16_t bufferSize, std::uint16_t halfWindow,
                    FileNotices* notices);

// Opens name read-only and loads the window at offset 0; an empty name
// leaves the window without a file.
void openFileWindow(const std::string& name, FileWindow& w);
void closeFileWindow(FileWindow& w);
// Fatal ("Open error") when the file cannot be opened.
void openReadOnly(const std::string& name, FileWindow& w);
// The rule by which a file the program holds open read-only (openFd) may
// be written: a write-protected file is made writable for its owner, and
// the file is opened again by name for reading and writing. The descriptor,
// or -1 when that is not allowed; the permissions are then as they were.
int openForWriting(const std::string& name, int openFd);
// Called before every change of the file: returns kReadWrite when the file
// may now be written, kReadOnly as a refusal ("Read only mode" shown). A
// refused switch leaves the file's permissions as they were.
std::uint16_t reopenForWriting(const std::string& name, FileWindow& w);

// How far a change of the viewed file may reach: over bytes the file holds
// (replace, structure edit), or from a start inside the file or at its end
// on past it (block read).
enum class WriteReach { InsideFile, MayLengthen };

// What became of a change.
enum class ChangeResult { Written, BeyondEnd, ReadOnly, Failed };

// Whether the file, as long as it is now, takes a change of count bytes at
// offset under reach. Another process may have cut it since the last load.
bool fileTakesChange(FileWindow& w, FileOffset offset, FileOffset count, WriteReach reach);
// The same rule for a file of length bytes (a run of changes asks the
// length once).
bool lengthTakesChange(std::uint64_t length, FileOffset offset, FileOffset count, WriteReach reach);

// Every change a command makes to the viewed file goes through here. A
// change the file no longer takes shows "Found end of file" and writes
// nothing (BeyondEnd), before anything else, so the file is not even switched
// to read-write for it. Then the switch (reopenForWriting with name; ReadOnly
// when refused) and the committed write (writeAt with status; Failed after
// "Write error").
// With Commit::Later the write is not committed yet: the command commits
// all its writes at its end with commitWrites.
enum class Commit { Now, Later };
ChangeResult changeFile(const std::string& name, FileWindow& w, const void* source,
                        FileOffset offset, std::uint32_t count, MessageCode status,
                        WriteReach reach, Commit commit = Commit::Now);

// Replaces count bytes at offset in the window (they must lie inside the
// loaded bytes) and notes them for the next write back, after recording the
// bytes they replace in the journal.
void changeWindow(FileWindow& w, FileOffset offset, const void* source, std::uint32_t count);

// Writes the changed spans back, then loads from windowStart and takes the
// file's length. A failed read is fatal ("Read error").
void reloadWindow(FileWindow& w);
// Notes that the buffer's bytes for [offset, offset + count) were changed;
// they must lie inside the loaded bytes.
void markChanged(FileWindow& w, FileOffset offset, std::uint32_t count);
// Writes exactly the changed spans, no other byte of the buffer, and
// commits them with one fsync (or leaves that to commitWrites). Spans the
// file no longer reaches (another process shortened it) are not written. False, with writeFailed
// set, when some change is not on the disk ("Write error" or "Flush buffer failure" shown where a
// write failed).
bool writeBack(FileWindow& w);
// Commits what write backs under commitAtEnd and changes with
// Commit::Later left uncommitted, and clears commitAtEnd; false (with
// writeFailed set, "Flush buffer failure" shown) when the commit failed.
bool commitWrites(FileWindow& w);

// The byte for offset inside the buffer, re-centring the window if offset
// lies outside it. The position one past the file's last byte is served
// without a load when the window reaches the end of the file; an offset no
// load can bring in reads zeros. Valid until the next call that may reload.
std::uint8_t* bytePointer(FileOffset offset, FileWindow& w);
// Makes offset +/- count (bounded by the file) resident.
void ensureRange(FileOffset offset, std::uint32_t count, FileWindow& w);
// After the file changed under the window: re-centre on the dump's top
// offset (or load from 0 when the file fits) with the file's current length.
void recentreOnTop(FileWindow& w, FileOffset topOffset);
// The open file's length now (another process may have changed it since the
// last load); 0 without a file.
FileOffset currentFileLength(FileWindow& w);

// A read of the open file failed with error: fatal ("Read error"), as a
// failed load of the window.
[[noreturn]] void failedRead(FileWindow& w, int error);

// Pure arithmetic of the re-centring rule: where a window of bufferSize
// bytes starts when it is moved to offset in a file of fileSize bytes.
FileOffset recentredStart(FileOffset offset, std::uint16_t halfWindow, std::uint16_t bufferSize,
                          FileOffset fileSize);

// Positioned read with a status box; false (after "Read error") when fewer
// than count bytes arrive.
bool readAt(FileNotices* notices, int handle, void* destination, FileOffset offset,
            std::uint32_t count, MessageCode status);
// Positioned, committed write; returns nonzero on failure ("Write error").
// status kNoStatusBox shows no box. Refuses any byte past kMaxFileSize.
int writeAt(FileNotices* notices, int handle, const void* source, FileOffset offset,
            std::uint32_t count, MessageCode status);
// Committed write at the handle's position: 0 on success, -1 on failure.
int writeAndFlush(FileNotices* notices, int handle, const void* source, std::uint32_t count);
// Commits the handle's buffers; nonzero (after "Flush buffer failure") on failure.
int flushFile(FileNotices* notices, int handle);

}  // namespace bwx
