#include "fileio/file_window.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/exit.h"
#include "fileio/file_descriptor.h"
#include "fileio/full_io.h"
#include "fileio/undo_journal.h"

namespace bwx {

namespace {

constexpr std::size_t kSpareBytes = 16;

[[noreturn]] void fail(FileNotices* notices, MessageCode code, const std::string& reason) {
  if (notices) notices->fatal(code, reason);
  throw ProgramExit{-1, reason};  // as exitProgram(-1), without a console to tell
}

void tell(FileNotices* notices, MessageCode code) {
  if (notices) notices->message(code);
}

// Length of the open file. A block device tells its size through its
// driver; what reports no length (a pipe, some /proc files) is empty.
FileOffset currentLength(int handle) {
  struct stat st;
  std::uint64_t deviceSize = 0;
  const bool known = ::fstat(handle, &st) == 0;
  if (known && S_ISREG(st.st_mode)) return static_cast<FileOffset>(std::max<off_t>(st.st_size, 0));
  if (known && S_ISBLK(st.st_mode) && ::ioctl(handle, BLKGETSIZE64, &deviceSize) == 0 &&
      deviceSize > 0)
    return std::min<std::uint64_t>(deviceSize, kMaxFileSize);
  off_t end = ::lseek(handle, 0, SEEK_END);
  if (end < 0) end = 0;
  return static_cast<FileOffset>(end);
}

// The permissions a switch to read-write changed, to be put back when the
// file then cannot be opened for writing after all.
struct ModeChange {
  bool made = false;
  mode_t before = 0;
};

// Makes the open file writable for its owner; false when that is not
// allowed. Through the descriptor, so that it is the viewed file whatever
// its name leads to by now.
bool makeOwnerWritable(int fd, ModeChange& change) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  if (st.st_mode & S_IWUSR) return true;
  change.before = st.st_mode & 07777;
  change.made = ::fchmod(fd, change.before | S_IWUSR) == 0;
  return change.made;
}

// A positioned write, not yet committed; never past kMaxFileSize.
bool placeBytes(int handle, const void* source, FileOffset offset, std::uint32_t count) {
  return handle >= 0 && offset <= kMaxFileSize && count <= kMaxFileSize - offset &&
         ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) >= 0 &&
         writeFully(handle, static_cast<const std::uint8_t*>(source), count);
}

// Records in the journal what a write of count bytes at offset replaces:
// the bytes the file holds there now, and the bytes it adds past the end,
// which an undo cuts off again.
// False when the journal could not keep them (nothing of this write is
// recorded then, and what it recorded before stays).
bool recordOnDisk(FileWindow& w, FileOffset offset, const void* source, std::uint32_t count) {
  if (w.journal() == nullptr) return true;
  const std::uint64_t length = currentFileLength(w);
  const auto* from = static_cast<const std::uint8_t*>(source);
  const auto held = static_cast<std::uint32_t>(
      offset >= length ? 0 : std::min<std::uint64_t>(count, length - offset));
  if (held > 0 && !w.journal()->recordFromFile(w.handle(), offset, from, held)) return false;
  return held == count || w.journal()->recordGrowth(offset + held, from + held, count - held);
}

// The journal could not keep what a change overwrites: the user is asked
// before anything is written. Yes writes on without undo (the journal lets
// go of every entry, which the unrecorded bytes may overlap); No cancels.
bool goOnWithoutUndo(FileWindow& w) {
  if (w.notices() == nullptr || !w.notices()->ask(kWithoutUndoQuestion)) return false;
  w.journal()->abandon();
  return true;
}

}  // namespace

FileWindow FileWindow::overBytes(const std::uint8_t* bytes, std::uint32_t length) {
  FileWindow w;
  w.buffer_.assign(bytes, bytes + length);
  w.buffer_.resize(std::size_t{length} + kSpareBytes, 0);
  w.bufferSize_ = std::max<std::uint32_t>(length, 1);
  w.halfWindow_ = w.bufferSize_ / 2;
  w.bytesInBuffer_ = length;
  w.fileSize_ = length;
  w.windowEnd_ = length;
  w.openMode_ = OpenMode::ReadOnly;
  return w;
}

void FileWindow::takeLength() { fileSize_ = handle_ >= 0 ? currentLength(handle_) : 0; }

void FileWindow::loadFrom(FileOffset start) {
  windowStart_ = start;
  reloadWindow(*this);
}

void FileWindow::followWrittenByte(FileOffset offset, std::uint8_t value) {
  if (offset >= loadedAt_ && offset < loadedAt_ + bytesInBuffer_)
    buffer_[offset - loadedAt_] = value;
}

void failedRead(FileWindow& w, int error) {
  fail(w.notices(), msg::ReadError, fileFailure(w.name(), error));
}

FileOffset currentFileLength(FileWindow& w) {
  return w.handle() >= 0 ? currentLength(w.handle()) : 0;
}

void initFileWindow(FileWindow& w, std::uint16_t bufferSize, std::uint16_t halfWindow,
                    FileNotices* notices) {
  w.buffer_.assign(std::size_t{bufferSize} + kSpareBytes, 0);
  w.bufferSize_ = bufferSize;
  w.halfWindow_ = halfWindow;
  w.notices_ = notices;
}

void openFileWindow(const std::string& name, FileWindow& w) {
  if (name.empty()) return;
  closeFileWindow(w);
  FileWindow fresh;
  fresh.buffer_ = std::move(w.buffer_);
  fresh.bufferSize_ = w.bufferSize_;
  fresh.halfWindow_ = w.halfWindow_;
  fresh.notices_ = w.notices_;
  fresh.journal_ = w.journal_;
  w = std::move(fresh);
  openReadOnly(name, w);
  reloadWindow(w);
}

void closeFileWindow(FileWindow& w) {
  if (w.handle_ < 0) return;
  ::close(w.handle_);
  w.handle_ = -1;
  w.openMode_ = OpenMode::NotOpen;
}

void openReadOnly(const std::string& name, FileWindow& w) {
  // Devices are viewed as files; a FIFO or socket is refused.
  FileDescriptor fd = openFile(name, O_RDONLY, FileUse::Read);
  if (!fd)
    fail(w.notices_, msg::OpenError,
         errno == ESPIPE ? name + ": not a file that can be read at an offset (a pipe or socket)"
                         : fileFailure(name, errno));
  w.handle_ = fd.release();
  w.name_ = name;
  w.openMode_ = OpenMode::ReadOnly;
  w.stamp_ = fileStamp(w.handle_);
}

bool FileWindow::noticeChangesByOthers() {
  if (handle_ < 0) return false;
  const FileStamp now = fileStamp(handle_);
  if (now == stamp_) return false;
  stamp_ = now;
  written_.forgetBefore(++revision_);
  return true;
}

int openForWriting(const std::string& name, int openFd) {
  // The read-only descriptor stays open until the new one is known to reach
  // the same file, so a failed switch leaves everything as it was and a file
  // swapped under the name is never written.
  FileDescriptor fd;
  ModeChange change;
  if (makeOwnerWritable(openFd, change)) fd = openFile(name, O_RDWR, FileUse::Read);
  if (fd && !sameFile(fd.get(), openFd)) fd.reset();
  if (!fd && change.made) ::fchmod(openFd, change.before);
  return fd.release();
}

namespace {

// Whether the name now leads to another file than the open one: another
// program renamed a new file over it.
bool replacedSinceOpened(const std::string& name, int openFd) {
  struct stat byName, open;
  return ::stat(name.c_str(), &byName) == 0 && ::fstat(openFd, &open) == 0 &&
         (byName.st_dev != open.st_dev || byName.st_ino != open.st_ino);
}

}  // namespace

// Nothing meant for the old file is written to the new one; the user may
// open the new one instead. The journal's entries are the old file's: they
// go.
void offerReopen(const std::string& name, FileWindow& w) {
  if (w.notices_ == nullptr || !w.notices_->ask(kReplacedQuestion)) return;
  if (w.journal_ != nullptr) w.journal_->abandon();
  openFileWindow(name, w);
}

OpenMode reopenForWriting(const std::string& name, FileWindow& w) {
  if (w.openMode_ == OpenMode::ReadWrite) return OpenMode::ReadWrite;
  if (w.openMode_ == OpenMode::NotOpen || w.handle_ < 0) return OpenMode::ReadOnly;
  const int fd = openForWriting(name, w.handle_);
  if (fd < 0) {
    if (replacedSinceOpened(name, w.handle_)) offerReopen(name, w);
    else tell(w.notices_, msg::ReadOnlyMode);
    return OpenMode::ReadOnly;
  }
  ::close(w.handle_);
  w.handle_ = fd;
  w.openMode_ = OpenMode::ReadWrite;
  return OpenMode::ReadWrite;
}

bool lengthTakesChange(std::uint64_t length, FileOffset offset, FileOffset count,
                       WriteReach reach) {
  const std::uint64_t reaches = offset + (reach == WriteReach::InsideFile ? count : 0);
  return reaches <= length;
}

bool fileTakesChange(FileWindow& w, FileOffset offset, FileOffset count, WriteReach reach) {
  return lengthTakesChange(currentFileLength(w), offset, count, reach);
}

ChangeResult changeFile(const std::string& name, FileWindow& w, const void* source,
                        FileOffset offset, std::uint32_t count, MessageCode status,
                        WriteReach reach, Commit commit) {
  if (!fileTakesChange(w, offset, count, reach)) {
    tell(w.notices_, msg::FoundEndOfFile);
    return ChangeResult::BeyondEnd;
  }
  w.noticeChangesByOthers();
  if (reopenForWriting(name, w) != OpenMode::ReadWrite) return ChangeResult::ReadOnly;
  if (!recordOnDisk(w, offset, source, count) && !goOnWithoutUndo(w))
    return ChangeResult::Cancelled;
  if (commit == Commit::Later) {
    if (!placeBytes(w.handle_, source, offset, count)) {
      tell(w.notices_, msg::WriteError);
      return ChangeResult::Failed;
    }
    w.uncommitted_ = true;
    w.written_.note(offset, count, ++w.revision_);
    w.stamp_ = fileStamp(w.handle_);
    return ChangeResult::Written;
  }
  const bool written = writeAt(w.notices_, w.handle_, source, offset, count, status) == 0;
  w.written_.note(offset, count, ++w.revision_);  // a failed write may have changed some bytes
  w.stamp_ = fileStamp(w.handle_);
  return written ? ChangeResult::Written : ChangeResult::Failed;
}

void reloadWindow(FileWindow& w) {
  writeBack(w);
  w.loadedAt_ = w.windowStart_;
  std::size_t count = w.bufferSize_;
  ssize_t got = 0;
  if (w.handle_ >= 0) {
    // One positioned read and one status call a load: a search moves the
    // window thousands of times a second.
    got = readUpToAt(w.handle_, w.buffer_.data(), count, w.windowStart_);
    if (got < 0) failedRead(w, errno);
  }
  // What the read did not fill reads as zeros; the rest is overwritten.
  std::fill(w.buffer_.begin() + got, w.buffer_.end(), 0);
  w.bytesInBuffer_ = static_cast<std::uint16_t>(got);
  w.windowEnd_ = w.windowStart_ + w.bytesInBuffer_;
  w.fileSize_ = w.handle_ >= 0 ? currentLength(w.handle_) : 0;
}

bool changeWindow(FileWindow& w, FileOffset offset, const void* source, std::uint32_t count) {
  std::uint8_t* at = bytePointer(offset, w);
  if (w.journal_ != nullptr &&
      !w.journal_->record(offset, at, static_cast<const std::uint8_t*>(source), count) &&
      !goOnWithoutUndo(w))
    return false;
  std::memmove(at, source, count);
  markChanged(w, offset, count);
  return true;
}

void markChanged(FileWindow& w, FileOffset offset, std::uint32_t count) {
  if (count == 0) return;
  // Changes usually come in file order: one that touches the last span
  // joins it.
  if (!w.changes_.empty()) {
    ChangedSpan& last = w.changes_.back();
    const std::uint64_t end = std::uint64_t{last.offset} + last.count;
    if (offset >= last.offset && offset <= end) {
      last.count = static_cast<std::uint32_t>(
          std::max<std::uint64_t>(end, std::uint64_t{offset} + count) - last.offset);
      return;
    }
  }
  w.changes_.push_back({offset, count});
}

bool writeBack(FileWindow& w) {
  if (w.changes_.empty()) return true;
  // Only the part the file still holds goes back: bytes another process
  // has cut off since the load must not come back with it.
  w.noticeChangesByOthers();
  const FileOffset length = currentFileLength(w);
  bool ok = true, wrote = false, cut = false;
  for (const ChangedSpan& c : w.changes_) {
    if (c.offset < w.loadedAt_ ||
        !lengthTakesChange(length, c.offset, c.count, WriteReach::InsideFile) ||
        std::uint64_t{c.offset} + c.count > std::uint64_t{w.loadedAt_} + w.bytesInBuffer_) {
      ok = false;
      cut = true;
      continue;
    }
    if (!placeBytes(w.handle_, w.buffer_.data() + (c.offset - w.loadedAt_), c.offset, c.count)) {
      tell(w.notices_, msg::WriteError);
      ok = false;
      break;
    }
    wrote = true;
  }
  if (wrote || !ok) {
    ++w.revision_;
    for (const ChangedSpan& c : w.changes_) w.written_.note(c.offset, c.count, w.revision_);
    w.stamp_ = fileStamp(w.handle_);
  }
  if (cut) tell(w.notices_, msg::FoundEndOfFile);
  if (wrote && w.commitAtEnd_) w.uncommitted_ = true;
  else if (wrote && flushFile(w.notices_, w.handle_) != 0) ok = false;
  w.changes_.clear();
  if (!ok) w.writeFailed_ = true;
  return ok;
}

bool commitWrites(FileWindow& w) {
  const bool ok = !w.uncommitted_ || flushFile(w.notices_, w.handle_) == 0;
  w.uncommitted_ = false;
  w.commitAtEnd_ = false;
  if (!ok) w.writeFailed_ = true;
  return ok;
}

FileOffset recentredStart(FileOffset offset, std::uint32_t halfWindow, std::uint32_t bufferSize,
                          FileOffset fileSize) {
  const FileOffset start = offset > halfWindow ? offset - halfWindow : 0;
  // Compared without a sum: a shifted first line's start lies at the top
  // of the range.
  if (fileSize <= bufferSize) return 0;
  return std::min<FileOffset>(start, fileSize - bufferSize);
}

std::uint8_t* bytePointer(FileOffset offset, FileWindow& w) {
  // The end of the window counts as inside only where the file ended at the
  // last load; behind a full window it is a real byte that must be read.
  bool atEnd =
      offset == w.windowEnd_ && (w.bytesInBuffer_ < w.bufferSize_ || w.windowEnd_ >= w.fileSize_);
  if (offset < w.windowStart_ || (offset >= w.windowEnd_ && !atEnd)) {
    w.windowStart_ = recentredStart(offset, w.halfWindow_, w.bufferSize_, w.fileSize_);
    reloadWindow(w);
  }
  // An offset the reload could not bring in (past the end of the file) is
  // served from the cleared spare bytes behind the window, never from
  // outside the buffer.
  std::size_t at = offset >= w.windowStart_ ? offset - w.windowStart_ : w.bufferSize_;
  if (at > w.bufferSize_) at = w.bufferSize_;
  return w.buffer_.data() + at;
}

void ensureRange(FileOffset offset, std::uint32_t count, FileWindow& w) {
  if (w.bufferSize_ >= w.fileSize_) return;
  FileOffset below = std::min<FileOffset>(offset, count);
  FileOffset above = std::min<FileOffset>(offset < w.fileSize_ ? w.fileSize_ - offset : 0, count);
  if (offset - below >= w.windowStart_ && std::uint64_t{offset} + above <= w.windowEnd_) return;
  w.windowStart_ = recentredStart(offset, w.halfWindow_, w.bufferSize_, w.fileSize_);
  reloadWindow(w);
}

void recentreOnTop(FileWindow& w, FileOffset topOffset) {
  FileOffset length = w.handle_ >= 0 ? currentLength(w.handle_) : 0;
  // A view that starts before offset 0 (a line shift) has a wrapped top.
  if (topOffset >= length) topOffset = 0;
  w.windowStart_ =
      length > w.bufferSize_ ? recentredStart(topOffset, w.halfWindow_, w.bufferSize_, length) : 0;
  reloadWindow(w);
}

bool readAt(FileNotices* notices, int handle, void* destination, FileOffset offset,
            std::uint32_t count, MessageCode status) {
  if (notices) notices->showStatus(status);
  ssize_t got = -1;
  if (handle >= 0 && ::lseek(handle, static_cast<off_t>(offset), SEEK_SET) >= 0)
    got = readFully(handle, static_cast<std::uint8_t*>(destination), count);
  if (notices) notices->closeStatus();
  if (got == static_cast<ssize_t>(count)) return true;
  tell(notices, msg::ReadError);
  return false;
}

int writeAt(FileNotices* notices, int handle, const void* source, FileOffset offset,
            std::uint32_t count, MessageCode status) {
  bool boxed = status != kNoStatusBox && notices;
  if (boxed) notices->showStatus(status);
  bool ok = placeBytes(handle, source, offset, count);
  if (ok) ok = flushFile(notices, handle) == 0;
  if (boxed) notices->closeStatus();
  if (ok) return 0;
  tell(notices, msg::WriteError);
  return 1;
}

int writeAndFlush(FileNotices* notices, int handle, const void* source, std::uint32_t count) {
  if (handle < 0) return -1;
  off_t at = ::lseek(handle, 0, SEEK_CUR);
  if (at < 0 || count > kMaxFileSize - static_cast<std::uint64_t>(at)) return -1;
  if (!writeFully(handle, static_cast<const std::uint8_t*>(source), count)) return -1;
  return flushFile(notices, handle) == 0 ? 0 : -1;
}

int flushFile(FileNotices* notices, int handle) {
  int result = 0;
  // A pipe or terminal has nothing to commit; that is no failure.
  if (::fsync(handle) != 0 && errno != EINVAL) result = errno ? errno : -1;
  if (result != 0) tell(notices, msg::FlushFailure);
  return result;
}

}  // namespace bwx
