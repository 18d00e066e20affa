#include "fileio/spill_ahead.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <algorithm>
#include <vector>

#include "fileio/full_io.h"

namespace bwx {

namespace {

// Set in the count of saved bytes once a copy failed.
constexpr std::uint64_t kFailed = std::uint64_t{1} << 63;

// The copy goes in pieces this large: the command waits for at most one.
constexpr std::size_t kPiece = std::size_t{1} << 20;

}  // namespace

SpillAhead::SpillAhead(int source, FileOffset offset, std::uint64_t count, int spill,
                       std::uint64_t spillAt)
    : source_(source), offset_(offset), count_(count), spill_(spill), spillAt_(spillAt) {
  // On a disk the room is taken at once: the writes then spend no time
  // finding blocks piece by piece. In memory (tmpfs) that would only clear
  // pages the copy fills anyway. Without it the writes find room.
  struct statfs fs;
  if (::fstatfs(spill_, &fs) == 0 && fs.f_type != TMPFS_MAGIC)
    (void)::fallocate(spill_, 0, static_cast<off_t>(spillAt_), static_cast<off_t>(count_));
  thread_ = std::thread([this] { run(); });
}

SpillAhead::~SpillAhead() {
  stop_ = true;
  thread_.join();
}

void SpillAhead::run() {
  std::vector<std::uint8_t> buffer(std::min<std::uint64_t>(count_, kPiece));
  std::uint64_t done = 0;
  while (done < count_ && !stop_) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count_ - done, kPiece));
    if (!readFullyAt(source_, buffer.data(), n, offset_ + done) ||
        !writeFullyAt(spill_, buffer.data(), n, spillAt_ + done)) {
      saved_ = done | kFailed;
      saved_.notify_all();
      return;
    }
    done += n;
    saved_ = done;
    saved_.notify_all();
  }
}

bool SpillAhead::covers(int source, FileOffset offset, std::uint64_t count) const {
  return source == source_ && offset >= offset_ && offset - offset_ <= count_ &&
         count <= count_ - (offset - offset_);
}

bool SpillAhead::waitFor(FileOffset offset, std::uint64_t count) {
  const std::uint64_t need = offset - offset_ + count;
  for (std::uint64_t now = saved_.load();; now = saved_.load()) {
    if ((now & ~kFailed) >= need) return true;
    if ((now & kFailed) != 0) return false;
    saved_.wait(now);
  }
}

}  // namespace bwx
