/*
 * Copies a descriptor into an unlinked temporary file until the input ends, an error comes up or
 * the callback says stop. Every way out returns the same result object, with the count of bytes
 * copied so far and the error or the stop noted in it.
 */
#include "fileio/standard_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "fileio/full_io.h"

namespace bwx {
namespace {

constexpr std::size_t kPiece = 1 << 20;
// Bounds each poll, so the callback is asked again even while no input comes.
constexpr int kQuietMs = 100;

FileDescriptor makeTemporaryFile(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return FileDescriptor(fd);
  // Taken when O_TMPFILE fails: the name is removed at once, and the open descriptor keeps the
  // file alive.
  std::string name = directory + "/bwx-stdin-XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return FileDescriptor(fd);
}

}  // namespace

SpooledInput spoolToTemporaryFile(int from, const std::string& directory,
                                  const std::function<bool(std::uint64_t)>& goOn) {
  SpooledInput in;
  in.file = makeTemporaryFile(directory);
  if (!in.file) {
    in.error = errno;
    return in;
  }
  std::vector<std::uint8_t> piece(kPiece);
  while (true) {
    if (!goOn(in.bytes)) {
      in.stopped = true;
      return in;
    }
    pollfd ready{from, POLLIN, 0};
    const int n = ::poll(&ready, 1, kQuietMs);
    if (n < 0 && errno != EINTR) {
      in.error = errno;
      return in;
    }
    // A timeout or an interrupted poll goes back to the callback. A hangup counts as ready, and
    // the read then gives what is left or 0 at the end.
    if (n <= 0) continue;
    const ssize_t got = ::read(from, piece.data(), piece.size());
    if (got == 0) return in;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      in.error = errno;
      return in;
    }
    if (!writeFully(in.file.get(), piece.data(), static_cast<std::size_t>(got))) {
      in.error = errno;
      return in;
    }
    in.bytes += static_cast<std::uint64_t>(got);
  }
}

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace bwx
