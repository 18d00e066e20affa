/*
 * Each loop asks the kernel for what is still missing and advances by what the call moved, so a
 * short transfer just leads to another call. An interrupted call moved nothing and is repeated
 * before its result is judged. The functions that take an offset pass it to pread or pwrite on
 * every call, which lets threads share a descriptor without disturbing one another's position. The
 * exception is readUpToAt, which falls back to a seek and readFully where pread is refused.
 */
#include "fileio/full_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace bwx {

ssize_t readFully(int fd, void* to, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(to);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // Zero means the end of the file, so the result is short: 10 bytes asked of a 6-byte file give
    // 6.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool writeFully(int fd, const void* from, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(from);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero must end the loop too, since done would not grow and the loop could spin forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

ssize_t readUpToAt(int fd, void* to, std::size_t count, std::uint64_t offset) {
  auto* out = static_cast<std::uint8_t*>(to);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // Only the first call can fall back, while the buffer is still empty. On a pipe the seek fails
    // as well, and the bytes come from where the stream stands.
    if (n < 0 && errno == ESPIPE && done == 0) {
      ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
      return readFully(fd, to, count);
    }
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool readFullyAt(int fd, void* to, std::size_t count, std::uint64_t offset) {
  auto* out = static_cast<std::uint8_t*>(to);
  while (count > 0) {
    ssize_t n = ::pread(fd, out, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // The end of the file is a failure here, though the buffer may already hold the bytes before
    // it.
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

bool writeFullyAt(int fd, const void* from, std::size_t count, std::uint64_t offset) {
  const auto* in = static_cast<const std::uint8_t*>(from);
  while (count > 0) {
    ssize_t n = ::pwrite(fd, in, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

void startWriteBack(int fd, std::uint64_t offset, std::uint64_t count) {
  // Advisory: where it is refused (not a file, not Linux's way) the commit
  // does all of the work, as before.
  (void)::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count),
                          SYNC_FILE_RANGE_WRITE);
}

}  // namespace bwx
