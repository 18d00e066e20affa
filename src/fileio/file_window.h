#pragma once
// FileWindow: an open file seen through one fixed buffer that is re-centred
// on demand, and the functions that read, change and commit it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "fileio/file_stamp.h"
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

// Whether a file window has its file open, and how.
enum class OpenMode : std::uint8_t { NotOpen, ReadOnly, ReadWrite };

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
  // A report of work done (an undo, a redo): it asks for no key. Where
  // there is no status line it is told as a message.
  virtual void note(std::string_view text) { messageText(text); }
  virtual void showStatus(MessageCode code) = 0;
  virtual void closeStatus() = 0;
  // Asks a yes-or-no question; true for Yes. Where nobody can be asked, No.
  virtual bool ask(std::string_view question) {
    (void)question;
    return false;
  }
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

class FileWindow;
struct FileWindowProbe;

enum class WriteReach : std::uint8_t;
enum class ChangeResult : std::uint8_t;
enum class Commit : std::uint8_t;

// An open file seen through one fixed buffer that is re-centred on demand:
// the file's descriptor, name and length, the bytes loaded from it, the
// changes made to them and not yet written, and whether the writes made
// so far reached the disk. Only the functions declared with it change it.
class FileWindow {
 public:
  // A window over bytes in memory that holds all of them: no descriptor,
  // so it never loads and never writes.
  static FileWindow overBytes(const std::uint8_t* bytes, std::uint32_t length);

  int handle() const { return handle_; }
  const std::string& name() const { return name_; }  // as opened
  OpenMode openMode() const { return openMode_; }
  // The file's length at the last load, and its last offset (0 when empty).
  FileOffset size() const { return fileSize_; }
  FileOffset lastOffset() const { return fileSize_ ? fileSize_ - 1 : 0; }
  // Grows with every write this program makes to the file, and with every
  // change by another program that it notices, so that what was worked
  // out from its bytes can be kept until it changes.
  std::uint32_t revision() const { return revision_; }
  // Where those writes went (the failed ones too), by revision; a change
  // by another program counts as the whole file.
  const WrittenRanges& written() const { return written_; }
  // Whether another program changed the file since this one opened it or
  // last wrote it (its times or its length are not what they were then):
  // the revision then grows past a change of the whole file. Asked before
  // each write too, so that a write of this program does not hide one.
  bool noticeChangesByOthers();

  std::uint32_t bufferSize() const { return bufferSize_; }
  std::uint32_t halfWindow() const { return halfWindow_; }
  // Where the window starts, where the bytes in the buffer were loaded from
  // and how many arrived (fewer than bufferSize at the end of the file).
  FileOffset windowStart() const { return windowStart_; }
  FileOffset windowEnd() const { return windowEnd_; }
  FileOffset loadedAt() const { return loadedAt_; }
  std::uint32_t bytesInBuffer() const { return bytesInBuffer_; }
  const std::uint8_t* loadedBytes() const { return buffer_.data(); }
  // The buffer's storage (bufferSize + 16 bytes), for the caller that
  // allocates it and reports a shortage its own way.
  std::vector<std::uint8_t>& storage() { return buffer_; }
  const std::vector<std::uint8_t>& storage() const { return buffer_; }

  // Changes in the buffer not yet written back.
  bool hasChanges() const { return !changes_.empty(); }
  // Set by a write back that did not get every change committed; the
  // command that made the changes clears it.
  bool writeFailed() const { return writeFailed_; }
  void clearWriteFailed() { writeFailed_ = false; }
  // A command that changes many windows in a row calls this: write backs
  // leave the commit to its end (commitWrites), one fsync for all of them.
  void leaveCommitToEnd() { commitAtEnd_ = true; }

  // Where failures are reported; without one a fatal failure still ends
  // the program (exitProgram(-1)) and other failures stay silent.
  FileNotices* notices() const { return notices_; }
  void setNotices(FileNotices* notices) { notices_ = notices; }
  // Where changes of the file are recorded before they are written, so
  // that they can be taken back; none for files that are not undone.
  UndoJournal* journal() const { return journal_; }
  void setJournal(UndoJournal* journal) { journal_ = journal; }

  // Takes the file's length now (it may have grown since the last load).
  void takeLength();
  // Moves the window to start at start and loads it.
  void loadFrom(FileOffset start);
  // A byte the file now holds at offset, written there past the window:
  // the loaded copy follows when it holds that offset.
  void followWrittenByte(FileOffset offset, std::uint8_t value);

 private:
  friend struct FileWindowProbe;  // tests set up windows no file system holds
  friend void initFileWindow(FileWindow&, std::uint16_t, std::uint16_t, FileNotices*);
  friend void openFileWindow(const std::string&, FileWindow&);
  friend void closeFileWindow(FileWindow&);
  friend void openReadOnly(const std::string&, FileWindow&);
  friend OpenMode reopenForWriting(const std::string&, FileWindow&);
  friend void offerReopen(const std::string&, FileWindow&);
  friend ChangeResult changeFile(const std::string&, FileWindow&, const void*, FileOffset,
                                 std::uint32_t, MessageCode, WriteReach, Commit);
  friend bool changeWindow(FileWindow&, FileOffset, const void*, std::uint32_t);
  friend void reloadWindow(FileWindow&);
  friend void markChanged(FileWindow&, FileOffset, std::uint32_t);
  friend bool writeBack(FileWindow&);
  friend bool commitWrites(FileWindow&);
  friend std::uint8_t* bytePointer(FileOffset, FileWindow&);
  friend void ensureRange(FileOffset, std::uint32_t, FileWindow&);
  friend void recentreOnTop(FileWindow&, FileOffset);

  std::vector<std::uint8_t> buffer_;  // bufferSize + 16 bytes, allocated once
  std::uint32_t bufferSize_ = 0;
  std::uint32_t halfWindow_ = 0;
  std::uint32_t bytesInBuffer_ = 0;
  FileOffset fileSize_ = 0;
  FileOffset loadedAt_ = 0;
  FileOffset windowStart_ = 0;
  FileOffset windowEnd_ = 0;
  OpenMode openMode_ = OpenMode::NotOpen;
  std::vector<ChangedSpan> changes_;
  bool writeFailed_ = false;
  bool commitAtEnd_ = false;
  bool uncommitted_ = false;  // writes placed and not yet committed
  int handle_ = -1;           // POSIX descriptor; -1 means none
  std::string name_;
  std::uint32_t revision_ = 0;
  WrittenRanges written_;
  FileStamp stamp_;  // the file as this program opened or last wrote it
  FileNotices* notices_ = nullptr;
  UndoJournal* journal_ = nullptr;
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
// Called before every change of the file: returns ReadWrite when the file
// may now be written, ReadOnly as a refusal ("Read only mode" shown). A
// refused switch leaves the file's permissions as they were.
// What the user is asked when the file's name leads to a new file since it
// was opened: Yes opens the new file in the window.
inline constexpr std::string_view kReplacedQuestion =
    "The file was replaced since it was opened: reopen it?";
void offerReopen(const std::string& name, FileWindow& w);
OpenMode reopenForWriting(const std::string& name, FileWindow& w);

// How far a change of the viewed file may reach: over bytes the file holds
// (replace, structure edit), or from a start inside the file or at its end
// on past it (block read).
enum class WriteReach : std::uint8_t { InsideFile, MayLengthen };

// What became of a change.
// Cancelled: the undo journal could not keep what the change overwrites and
// the user chose not to write it without undo; nothing was written.
enum class ChangeResult : std::uint8_t { Written, BeyondEnd, ReadOnly, Failed, Cancelled };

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
enum class Commit : std::uint8_t { Now, Later };
ChangeResult changeFile(const std::string& name, FileWindow& w, const void* source,
                        FileOffset offset, std::uint32_t count, MessageCode status,
                        WriteReach reach, Commit commit = Commit::Now);

// Replaces count bytes at offset in the window (they must lie inside the
// loaded bytes) and notes them for the next write back, after recording the
// bytes they replace in the journal.
// False, with nothing changed, when the journal could not keep the bytes
// and the user chose not to change them without undo.
bool changeWindow(FileWindow& w, FileOffset offset, const void* source, std::uint32_t count);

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
FileOffset recentredStart(FileOffset offset, std::uint32_t halfWindow, std::uint32_t bufferSize,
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
