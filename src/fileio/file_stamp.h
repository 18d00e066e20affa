#pragma once
// FileStamp: what the file system says of a file that changes whenever
// anyone writes it (its modification and status-change times, to the
// nanosecond, and its length), to tell that another program changed it.

#include <cstdint>

namespace bwx {

struct FileStamp {
  std::uint64_t device = 0, inode = 0, length = 0;
  std::int64_t modifiedSec = 0, modifiedNsec = 0, changedSec = 0, changedNsec = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the open file fd; all zero when fstat fails.
FileStamp fileStamp(int fd);

}  // namespace bwx
