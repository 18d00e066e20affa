#include "blocks/block_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "fileio/full_io.h"

namespace bwx {

namespace {

void tell(FileWindow& viewed, MessageCode code) {
  if (viewed.notices) viewed.notices->message(code);
}


// Copies go in pieces of this size: large enough that the calls cost
// nothing beside the bytes, small enough to stay in the cache.
constexpr std::uint32_t kCopyPiece = 1u << 20;

// When limit is set, no byte may go past kMaxShownSize (the viewed file's
// largest length).
enum class SizeLimit { None, Shown };

// Writes count bytes at the handle's position; a write that does not get
// every byte out says so ("Write error"). Not yet committed.
bool writeOut(FileWindow& viewed, int fd, const std::uint8_t* from, std::size_t count, SizeLimit limit) {
  off_t at = ::lseek(fd, 0, SEEK_CUR);
  bool ok = at >= 0 &&
            (limit == SizeLimit::None || static_cast<std::uint64_t>(at) + count <= kMaxShownSize);
  for (std::size_t done = 0; ok && done < count;) {
    ssize_t n = ::write(fd, from + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  if (!ok) tell(viewed, msg::WriteError);
  return ok;
}

// The same, committed; a failed commit has said "Flush buffer failure".
bool commitWrite(FileWindow& viewed, int fd, const std::uint8_t* from, std::size_t count,
                 SizeLimit limit) {
  return writeOut(viewed, fd, from, count, limit) && flushFile(viewed.notices, fd) == 0;
}

// A copy's pieces are committed together once the last one is out, so
// the copy is done only when this says so.
std::uint32_t committed(FileWindow& viewed, int fd, std::uint32_t written) {
  if (written > 0) flushFile(viewed.notices, fd);
  return written;
}

bool sameFile(int a, int b) {
  struct stat sa, sb;
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The destination handle of a copy is the viewed file's exactly when the
// copy goes into it; only then does the viewed file's size limit apply.
SizeLimit limitFor(const FileWindow& viewed, int destination) {
  return destination == viewed.handle ? SizeLimit::Shown : SizeLimit::None;
}

// Where a copy within one file goes to a later place that overlaps its
// source, a copy from the front would read bytes it has already overwritten.
// Gives the destination's position then, or -1.
off_t overlappingAhead(int source, int destination, FileOffset offset, std::uint32_t count) {
  if (!sameFile(source, destination)) return -1;
  const off_t to = ::lseek(destination, 0, SEEK_CUR);
  const std::uint64_t from = offset;
  if (to < 0 || static_cast<std::uint64_t>(to) <= from ||
      static_cast<std::uint64_t>(to) >= from + count)
    return -1;
  return to;
}

// The same copy piece by piece from its end, so that every piece is read
// before a later piece's write reaches it.
std::uint32_t copyFromTheEnd(FileWindow& viewed, int fd, FileOffset offset, std::uint32_t count,
                             off_t to, SizeLimit limit) {
  struct stat st;
  const std::uint64_t size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  const std::uint64_t there = size > offset ? std::min<std::uint64_t>(count, size - offset) : 0;
  if (there < count) tell(viewed, msg::EndOfInputFile);
  std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(there, kCopyPiece));
  std::uint64_t left = there;
  std::uint32_t written = 0;
  while (left > 0) {
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, kCopyPiece));
    left -= n;
    if (::lseek(fd, static_cast<off_t>(offset + left), SEEK_SET) < 0 ||
        readFully(fd, buffer.data(), n) != static_cast<ssize_t>(n)) {
      tell(viewed, msg::ReadError);
      break;
    }
    if (::lseek(fd, to + static_cast<off_t>(left), SEEK_SET) < 0 ||
        !writeOut(viewed, fd, buffer.data(), n, limit))
      break;
    written += n;
  }
  return committed(viewed, fd, written);
}

// Opening a FIFO to read waits for a writer, and a long block written into
// one waits for a reader, with no key able to stop either. A FIFO or socket
// has no offsets to copy at, so it is refused as a file that cannot be
// opened; every other file goes on with ordinary blocking transfers.
int openBlockFile(const std::string& name, int flags) {
  int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  struct stat st;
  if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::uint32_t copyRange(FileWindow& viewed, int source, int destination, FileOffset offset,
                        std::uint32_t count) {
  const SizeLimit limit = limitFor(viewed, destination);
  std::uint32_t written = 0;
  const off_t ahead = overlappingAhead(source, destination, offset, count);
  if (ahead >= 0) return copyFromTheEnd(viewed, destination, offset, count, ahead, limit);
  if (::lseek(source, static_cast<off_t>(offset), SEEK_SET) < 0) {
    tell(viewed, msg::ReadError);
    return 0;
  }
  std::vector<std::uint8_t> buffer(std::min(count, kCopyPiece));
  while (count > 0) {
    const std::uint32_t n = std::min(count, kCopyPiece);
    const ssize_t got = readFully(source, buffer.data(), n);
    if (got < static_cast<ssize_t>(n)) tell(viewed, got < 0 ? msg::ReadError : msg::EndOfInputFile);
    if (got <= 0) break;
    if (!writeOut(viewed, destination, buffer.data(), static_cast<std::size_t>(got), limit)) break;
    written += static_cast<std::uint32_t>(got);
    if (got < static_cast<ssize_t>(n)) break;
    count -= n;
  }
  return committed(viewed, destination, written);
}

void putRange(FileWindow& viewed, const std::string& name, FileOffset offset, FileOffset first,
              FileOffset last) {
  const std::uint32_t length = last - first + 1;
  // A new file gets the permissions the user's umask gives any new file.
  const int fd = openBlockFile(name, O_RDWR | O_CREAT);
  // Writing a block into the viewed file would change it behind its window.
  if (fd < 0 || sameFile(fd, viewed.handle)) {
    if (fd >= 0) ::close(fd);
    tell(viewed, msg::OpenError);
    return;
  }
  const off_t at = offset == kAppendOffset ? ::lseek(fd, 0, SEEK_END)
                                           : ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
  if (at < 0) {
    tell(viewed, msg::WriteError);
  } else if (viewed.windowStart <= first && last < viewed.windowEnd) {
    commitWrite(viewed, fd, viewed.buffer.data() + (first - viewed.windowStart), length,
                SizeLimit::None);
  } else {
    // The copy borrows the window's buffer: a pending change goes out first.
    writeBack(viewed);
    copyRange(viewed, viewed.handle, fd, first, length);
    reloadWindow(viewed);
  }
  ::close(fd);
}

void getRange(FileWindow& viewed, const std::string& viewedName, const std::string& name,
              FileOffset offset, FileOffset first, FileOffset last, FileOffset destination) {
  const std::uint32_t length = last - first + 1;
  const int fd = openBlockFile(name, O_RDONLY);
  if (fd < 0) {
    tell(viewed, msg::OpenError);
    return;
  }
  if (reopenForWriting(viewedName, viewed) != kReadWrite) {
    tell(viewed, msg::OpenError);
    ::close(fd);
    return;
  }
  writeBack(viewed);
  if (::lseek(viewed.handle, static_cast<off_t>(destination), SEEK_SET) < 0)
    tell(viewed, msg::WriteError);
  else
    copyRange(viewed, fd, viewed.handle, offset, length);
  ::close(fd);
  reloadWindow(viewed);
}

}  // namespace bwx
