#include "blocks/block_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "fileio/file_descriptor.h"
#include "fileio/full_io.h"
#include "fileio/undo_journal.h"

namespace bwx {

namespace {

constexpr std::string_view kIntoTheViewedFile =
    "Not written: that is the viewed file (Ctrl-F2 reads a file into it)";

void tell(FileWindow& viewed, MessageCode code) {
  if (viewed.notices()) viewed.notices()->message(code);
}

// Copies go in pieces of this size: large enough that the calls cost
// nothing beside the bytes, small enough to stay in the cache.
constexpr std::uint32_t kCopyPiece = 1u << 20;

// Writes count bytes at the handle's position, not yet committed. A write
// that does not get every byte out says so ("Write error").
bool writeOut(FileWindow& viewed, int fd, const std::uint8_t* from, std::size_t count) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  const bool ok = at >= 0 && writeFully(fd, from, count);
  if (!ok) tell(viewed, msg::WriteError);
  // The device starts on each piece while the next one is read.
  if (ok) startWriteBack(fd, static_cast<std::uint64_t>(at), count);
  return ok;
}

// The same, committed; a failed commit has said "Flush buffer failure".
bool commitWrite(FileWindow& viewed, int fd, const std::uint8_t* from, std::size_t count) {
  return writeOut(viewed, fd, from, count) && flushFile(viewed.notices(), fd) == 0;
}

// Where the pieces of a copy go: each is written at the place after the one
// before; false stops the copy (the failure has been said). The copy's
// caller commits all pieces once at the end.
using PieceSink = std::function<bool(const std::uint8_t* bytes, std::uint32_t count)>;

// The buffer one copy moves its pieces through.
std::vector<std::uint8_t> pieceBuffer(std::uint64_t count) {
  return std::vector<std::uint8_t>(std::min<std::uint64_t>(count, kCopyPiece));
}

// Copies count bytes from source at offset, a piece at a time. A short
// source sets sourceEnded; the caller says so once what came is committed.
// Each piece is read from its own place: the sink may move a position the
// source shares (a copy within one file).
FileOffset copyPieces(FileWindow& viewed, int source, FileOffset offset, FileOffset count,
                      const PieceSink& sink, bool& sourceEnded) {
  std::vector<std::uint8_t> buffer = pieceBuffer(count);
  FileOffset written = 0;
  while (count > 0) {
    const auto n = static_cast<std::uint32_t>(std::min<FileOffset>(count, kCopyPiece));
    if (::lseek(source, static_cast<off_t>(offset + written), SEEK_SET) < 0) {
      tell(viewed, msg::ReadError);
      break;
    }
    const ssize_t got = readFully(source, buffer.data(), n);
    if (got < 0) tell(viewed, msg::ReadError);
    if (got >= 0 && got < static_cast<ssize_t>(n)) sourceEnded = true;
    if (got <= 0 || !sink(buffer.data(), static_cast<std::uint32_t>(got))) break;
    written += static_cast<FileOffset>(got);
    if (got < static_cast<ssize_t>(n)) break;
    count -= n;
  }
  return written;
}

// The pieces of a block read, each a change of the viewed file from to on.
// cancelled, when given, is set when the user stopped the copy because the
// journal had no room for what a piece overwrites.
PieceSink intoViewed(FileWindow& viewed, const std::string& viewedName, std::uint64_t& to,
                     bool* cancelled = nullptr) {
  return [&viewed, &viewedName, &to, cancelled](const std::uint8_t* bytes, std::uint32_t n) {
    const ChangeResult r = changeFile(viewedName, viewed, bytes, static_cast<FileOffset>(to), n,
                                      kNoStatusBox, WriteReach::MayLengthen, Commit::Later);
    if (r == ChangeResult::Cancelled && cancelled != nullptr) *cancelled = true;
    if (r != ChangeResult::Written) return false;
    startWriteBack(viewed.handle(), to, n);
    to += n;
    return true;
  };
}

// Whether the journal can keep the held bytes a block read overwrites; when
// it cannot, the user is asked before the first byte is written (Yes: the
// read goes on without undo). False: the read is cancelled.
bool roomForUndo(FileWindow& viewed, std::uint64_t held) {
  UndoJournal* journal = viewed.journal();
  if (journal == nullptr || !journal->recording() || journal->hasRoomFor(held)) return true;
  if (viewed.notices() == nullptr || !viewed.notices()->ask(kWithoutUndoQuestion)) return false;
  journal->abandon();
  return true;
}

// A copy within the viewed file to a later place that overlaps its source:
// copied from the front, it would read bytes it has already overwritten.
bool overlapsAhead(std::uint64_t from, std::uint64_t to, std::uint64_t count) {
  return to > from && to < from + count;
}

// Such a copy. What lands beyond the file's end is written first, front to
// back, so that no write starts beyond the end; it reads only bytes below
// the end, which no write of the copy reaches before it. What lands inside
// the file then goes piece by piece from its end, every piece read before a
// later piece's write reaches it.
FileOffset copyFromTheEnd(FileWindow& viewed, const std::string& viewedName, FileOffset offset,
                          FileOffset count, FileOffset destination, bool& sourceEnded) {
  const int fd = viewed.handle();
  const std::uint64_t size = currentFileLength(viewed);
  const std::uint64_t there = size > offset ? std::min<std::uint64_t>(count, size - offset) : 0;
  if (there < count) sourceEnded = true;
  const std::uint64_t inside = std::min<std::uint64_t>(there, size - destination);
  std::uint64_t to = destination + inside;
  const FileOffset beyond = there - inside;
  FileOffset written = 0;
  if (beyond > 0) {
    written = copyPieces(viewed, fd, static_cast<FileOffset>(offset + inside), beyond,
                         intoViewed(viewed, viewedName, to), sourceEnded);
    if (written < beyond) return written;
  }
  std::vector<std::uint8_t> buffer = pieceBuffer(inside);
  std::uint64_t left = inside;
  while (left > 0) {
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kCopyPiece));
    left -= n;
    if (::lseek(fd, static_cast<off_t>(offset + left), SEEK_SET) < 0 ||
        readFully(fd, buffer.data(), n) != static_cast<ssize_t>(n)) {
      tell(viewed, msg::ReadError);
      break;
    }
    to = destination + left;
    if (!intoViewed(viewed, viewedName, to)(buffer.data(), n)) break;
    written += n;
  }
  return written;
}

}  // namespace

FileOffset copyRange(FileWindow& viewed, int source, int destination, FileOffset offset,
                     FileOffset count, bool* failed) {
  bool sourceEnded = false, writeFailed = false;
  const FileOffset written = copyPieces(
      viewed, source, offset, count,
      [&viewed, destination, &writeFailed](const std::uint8_t* bytes, std::uint32_t n) {
        writeFailed = !writeOut(viewed, destination, bytes, n);
        return !writeFailed;
      },
      sourceEnded);
  // Done only once committed.
  const bool committed = written == 0 || flushFile(viewed.notices(), destination) == 0;
  // Anything short of the whole count that is not the source's end failed.
  if (failed != nullptr) *failed = !committed || writeFailed || (written < count && !sourceEnded);
  if (!committed) return 0;
  if (sourceEnded) tell(viewed, msg::EndOfInputFile);
  return written;
}

namespace {

// What a block write found at its target before it began: whether the file
// was made by the write, and how long it was.
struct TargetBefore {
  bool created = false;
  std::uint64_t length = 0;
};

// After a write that failed: a file the write made is removed (only while
// its name still leads to it), and one that was there loses what the write
// added past its old end. Bytes the write had not reached were never touched.
void undoTargetGrowth(const std::string& name, int fd, const TargetBefore& before) {
  if (before.created) {
    const FileDescriptor byName = openFile(name, O_RDONLY, FileUse::Copy);
    if (byName && sameFile(byName.get(), fd)) ::unlink(name.c_str());
    return;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      static_cast<std::uint64_t>(st.st_size) > before.length &&
      ::ftruncate(fd, static_cast<off_t>(before.length)) == 0)
    (void)::fdatasync(fd);
}

}  // namespace

void putRange(FileWindow& viewed, const std::string& name, FileOffset offset, FileOffset first,
              FileOffset last) {
  const FileOffset length = last - first + 1;
  TargetBefore before;
  struct stat st;
  before.created = ::stat(name.c_str(), &st) != 0 && errno == ENOENT;
  // A new file gets the permissions the user's umask gives any new file.
  // A FIFO, socket or directory is a file that cannot be opened for a block.
  const FileDescriptor file = openFile(name, O_RDWR | O_CREAT, FileUse::Copy);
  const int fd = file.get();
  if (!file) {
    tell(viewed, msg::OpenError);
    return;
  }
  // Writing a block into the viewed file would change it behind its window;
  // the file opens, so "Open error" would not say why.
  if (sameFile(fd, viewed.handle())) {
    if (viewed.notices()) viewed.notices()->messageText(kIntoTheViewedFile);
    return;
  }
  if (!before.created && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    before.length = static_cast<std::uint64_t>(st.st_size);
  const off_t at = offset == kAppendOffset ? ::lseek(fd, 0, SEEK_END)
                                           : ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
  bool ok = false;
  if (at < 0) {
    tell(viewed, msg::WriteError);
  } else if (viewed.windowStart() <= first && last < viewed.windowEnd()) {
    ok = commitWrite(viewed, fd, viewed.loadedBytes() + (first - viewed.windowStart()), length);
  } else {
    // The copy borrows the window's buffer: a pending change goes out first.
    writeBack(viewed);
    bool failed = false;
    copyRange(viewed, viewed.handle(), fd, first, length, &failed);
    ok = !failed;
    reloadWindow(viewed);
  }
  if (!ok) {
    undoTargetGrowth(name, fd, before);
    return;
  }
  if (viewed.notices() != nullptr)
    viewed.notices()->note("Written: " + std::to_string(length) +
                           (length == 1 ? " byte" : " bytes") + " into " + name);
}

void getRange(FileWindow& viewed, const std::string& viewedName, const std::string& name,
              FileOffset offset, FileOffset first, FileOffset last, FileOffset destination) {
  const FileOffset length = last - first + 1;
  const FileDescriptor file = openFile(name, O_RDONLY, FileUse::Copy);
  const int fd = file.get();
  if (!file) {
    tell(viewed, msg::OpenError);
    return;
  }
  // Nothing is switched to read-write before it is known that a byte will be
  // written: the file still reaches the destination, and the source has a
  // byte at the offset.
  struct stat st;
  // A device tells no length: it is read to see.
  bool sourceEnded = false, cancelled = false;
  std::uint64_t to = destination;
  const bool sourceHasBytes =
      ::fstat(fd, &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(offset));
  if (!fileTakesChange(viewed, destination, length, WriteReach::MayLengthen)) {
    tell(viewed, msg::FoundEndOfFile);
  } else if (!sourceHasBytes) {
    tell(viewed, msg::EndOfInputFile);
  } else if (reopenForWriting(viewedName, viewed) != OpenMode::ReadWrite) {
    tell(viewed, msg::OpenError);
  } else if (sameFile(fd, viewed.handle()) && overlapsAhead(offset, destination, length)) {
    copyFromTheEnd(viewed, viewedName, offset, length, destination, sourceEnded);
  } else {
    // The bytes the copy overwrites: inside the viewed file, and no more
    // than the source holds from offset on.
    const std::uint64_t size = currentFileLength(viewed);
    std::uint64_t held =
        destination < size ? std::min<std::uint64_t>(length, size - destination) : 0;
    if (S_ISREG(st.st_mode))
      held = std::min<std::uint64_t>(held, static_cast<std::uint64_t>(st.st_size) - offset);
    if (roomForUndo(viewed, held)) {
      if (viewed.journal() != nullptr) viewed.journal()->expect(viewed.handle(), destination, held);
      copyPieces(viewed, fd, offset, length, intoViewed(viewed, viewedName, to, &cancelled),
                 sourceEnded);
    }
  }
  // Every piece written is committed here, once, before the view shows it.
  commitWrites(viewed);
  viewed.clearWriteFailed();
  reloadWindow(viewed);
  if (cancelled && viewed.notices() != nullptr)
    viewed.notices()->messageText("Stopped: " + std::to_string(to - destination) +
                                  " bytes written, undo takes them back");
  else if (sourceEnded) tell(viewed, msg::EndOfInputFile);
}

}  // namespace bwx
