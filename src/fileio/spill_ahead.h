#pragma once
// SpillAhead: copies the bytes a long command is about to overwrite from
// the file into the undo journal's temporary file, from two threads of its
// own (taking pieces in turn) and ahead of the command's writes, so that
// saving them costs the command little time. The command waits before each
// write until the bytes it overwrites are saved.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "fileio/file_window.h"

namespace bwx {

class SpillAhead {
 public:
  // The first place from at on where the copy may start in the temporary
  // file: one that lets it write past the page cache.
  static std::uint64_t alignedPlace(std::uint64_t at);
  // Saves count bytes of source from offset to spill from spillAt on.
  SpillAhead(int source, FileOffset offset, std::uint64_t count, int spill, std::uint64_t spillAt);
  // Stops the copy where it is and waits for its threads.
  ~SpillAhead();
  SpillAhead(const SpillAhead&) = delete;
  SpillAhead& operator=(const SpillAhead&) = delete;

  // Whether [offset, offset + count) of this source lies in what it saves.
  [[nodiscard]] bool covers(int source, FileOffset offset, std::uint64_t count) const;
  // Waits until [offset, offset + count) is saved; false when a read or a
  // write failed before it was.
  [[nodiscard]] bool waitFor(FileOffset offset, std::uint64_t count);
  // Whether the saved bytes of [offset, offset + count) were all zero, so
  // that nothing was written for them; after waitFor said they are saved.
  [[nodiscard]] bool zeros(FileOffset offset, std::uint64_t count) const;
  // Where the saved byte for offset lies in the temporary file.
  [[nodiscard]] std::uint64_t spillPlace(FileOffset offset) const {
    return spillAt_ + (offset - offset_);
  }
  // One past the last byte of the temporary file it writes.
  [[nodiscard]] std::uint64_t spillEnd() const { return spillAt_ + count_; }

 private:
  // The copy of every kLanes-th piece from the lane-th on: two copies at a
  // time keep the device busier than one.
  void run(int lane);
  static constexpr int kLanes = 2;
  // Writes count saved bytes at at of the temporary file, past the page
  // cache while direct; false on a failure.
  bool save(const std::uint8_t* bytes, std::size_t count, std::uint64_t at, bool& direct) const;

  const int source_;
  const FileOffset offset_;
  const std::uint64_t count_;
  const int spill_;
  const std::uint64_t spillAt_;
  int direct_ = -1;  // the temporary file for writes past the page cache
  // For each lane, how many of its pieces are saved, with a flag set once
  // a copy failed.
  std::atomic<std::uint64_t> reached_[kLanes] = {};
  // For each piece, whether its bytes were all zero (each written by the
  // lane that saves the piece, before it counts the piece as saved).
  std::vector<std::uint8_t> zeroPiece_;
  std::atomic<bool> stop_{false};
  std::thread threads_[kLanes];
};

}  // namespace bwx
