#include "fileio/spill_ahead.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fileio/full_io.h"

namespace bwx {

namespace {

// Set in a lane's count of saved pieces once a copy failed.
constexpr std::uint64_t kFailed = std::uint64_t{1} << 63;

// The copy goes in pieces this large: the command waits for at most one.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// Writes past the page cache go in whole blocks of this size from a buffer
// aligned to it.
constexpr std::size_t kBlock = 4096;

// The temporary file opened again for writes that go straight to the
// device, or -1 where that cannot be done (in memory, without /proc).
int openDirect(int fd) {
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return ::open(path.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
}

// Looked at a cache line at a time: other bytes than zeros show at once.
bool allZero(const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    std::uint64_t w[8];
    std::memcpy(w, bytes + i, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) != 0) return false;
  }
  for (; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

struct FreeBuffer {
  void operator()(std::uint8_t* p) const { std::free(p); }
};

}  // namespace

std::uint64_t SpillAhead::alignedPlace(std::uint64_t at) {
  return (at + kBlock - 1) / kBlock * kBlock;
}

SpillAhead::SpillAhead(int source, FileOffset offset, std::uint64_t count, int spill,
                       std::uint64_t spillAt)
    : source_(source),
      offset_(offset),
      count_(count),
      spill_(spill),
      spillAt_(spillAt),
      zeroPiece_(static_cast<std::size_t>((count + kPiece - 1) / kPiece), 0) {
  // On a disk the room is taken at once: the writes then spend no time
  // finding blocks piece by piece. In memory (tmpfs) that would only clear
  // pages the copy fills anyway. Without it the writes find room.
  struct statfs fs;
  if (::fstatfs(spill_, &fs) == 0 && fs.f_type != TMPFS_MAGIC)
    (void)::fallocate(spill_, 0, static_cast<off_t>(spillAt_), static_cast<off_t>(count_));
  // The saved bytes are read again only by an undo: written past the page
  // cache they cost no fresh memory, which a gigabyte of them would.
  if (spillAt_ % kBlock == 0) direct_ = openDirect(spill_);
  for (int lane = 0; lane < kLanes; ++lane)
    threads_[lane] = std::thread([this, lane] { run(lane); });
}

SpillAhead::~SpillAhead() {
  stop_ = true;
  for (std::thread& t : threads_) t.join();
  if (direct_ >= 0) ::close(direct_);
}

bool SpillAhead::save(const std::uint8_t* bytes, std::size_t count, std::uint64_t at,
                      bool& direct) const {
  const std::size_t whole = direct ? count / kBlock * kBlock : 0;
  if (whole > 0 && !writeFullyAt(direct_, bytes, whole, at)) {
    // A file system that takes no such writes after all: this piece and
    // the rest through the page cache.
    direct = false;
    return writeFullyAt(spill_, bytes, count, at);
  }
  return count == whole || writeFullyAt(spill_, bytes + whole, count - whole, at + whole);
}

void SpillAhead::run(int lane) {
  ::pthread_setname_np(::pthread_self(), "bwx-undo-save");
  const std::unique_ptr<std::uint8_t, FreeBuffer> buffer(
      static_cast<std::uint8_t*>(std::aligned_alloc(kBlock, kPiece)));
  std::atomic<std::uint64_t>& reached = reached_[lane];
  bool direct = direct_ >= 0;
  for (std::uint64_t piece = static_cast<std::uint64_t>(lane); piece * kPiece < count_ && !stop_;
       piece += kLanes) {
    const std::uint64_t at = piece * kPiece;
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count_ - at, kPiece));
    bool ok = buffer && readFullyAt(source_, buffer.get(), n, offset_ + at);
    // Zeros (an empty stretch of an image) need not be written at all.
    if (ok && allZero(buffer.get(), n)) zeroPiece_[static_cast<std::size_t>(piece)] = 1;
    else ok = ok && save(buffer.get(), n, spillAt_ + at, direct);
    reached = piece / kLanes + (ok ? 1 : kFailed);
    reached.notify_all();
    if (!ok) return;
  }
}

bool SpillAhead::covers(int source, FileOffset offset, std::uint64_t count) const {
  return source == source_ && offset >= offset_ && offset - offset_ <= count_ &&
         count <= count_ - (offset - offset_);
}

bool SpillAhead::zeros(FileOffset offset, std::uint64_t count) const {
  if (count == 0) return false;
  const std::uint64_t first = (offset - offset_) / kPiece;
  const std::uint64_t last = (offset - offset_ + count - 1) / kPiece;
  for (std::uint64_t piece = first; piece <= last; ++piece)
    if (zeroPiece_[static_cast<std::size_t>(piece)] == 0) return false;
  return true;
}

bool SpillAhead::waitFor(FileOffset offset, std::uint64_t count) {
  if (count == 0) return true;
  // Every piece up to the one that holds the last byte, in each lane.
  const std::uint64_t last = (offset - offset_ + count - 1) / kPiece;
  for (std::uint64_t lane = 0; lane < kLanes; ++lane) {
    if (last < lane) continue;
    const std::uint64_t need = (last - lane) / kLanes + 1;
    std::atomic<std::uint64_t>& reached = reached_[lane];
    for (std::uint64_t now = reached.load(); (now & ~kFailed) < need; now = reached.load()) {
      if ((now & kFailed) != 0) return false;
      reached.wait(now);
    }
  }
  return true;
}

}  // namespace bwx
