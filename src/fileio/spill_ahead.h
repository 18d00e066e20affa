#pragma once
// SpillAhead: copies the bytes a long command is about to overwrite from
// the file into the undo journal's temporary file, from a second thread
// and ahead of the command's writes, so that saving them costs the command
// little time. The command waits before each write until the bytes it
// overwrites are saved.

#include <atomic>
#include <cstdint>
#include <thread>

#include "fileio/file_window.h"

namespace bwx {

class SpillAhead {
 public:
  // Saves count bytes of source from offset to spill from spillAt on.
  SpillAhead(int source, FileOffset offset, std::uint64_t count, int spill, std::uint64_t spillAt);
  // Stops the copy where it is and waits for the thread.
  ~SpillAhead();
  SpillAhead(const SpillAhead&) = delete;
  SpillAhead& operator=(const SpillAhead&) = delete;

  // Whether [offset, offset + count) of this source lies in what it saves.
  [[nodiscard]] bool covers(int source, FileOffset offset, std::uint64_t count) const;
  // Waits until [offset, offset + count) is saved; false when a read or a
  // write failed before it was.
  [[nodiscard]] bool waitFor(FileOffset offset, std::uint64_t count);
  // Where the saved byte for offset lies in the temporary file.
  [[nodiscard]] std::uint64_t spillPlace(FileOffset offset) const {
    return spillAt_ + (offset - offset_);
  }
  // One past the last byte of the temporary file it writes.
  [[nodiscard]] std::uint64_t spillEnd() const { return spillAt_ + count_; }

 private:
  void run();

  const int source_;
  const FileOffset offset_;
  const std::uint64_t count_;
  const int spill_;
  const std::uint64_t spillAt_;
  // Bytes from offset_ on that are saved, with a flag set once a copy
  // failed.
  std::atomic<std::uint64_t> saved_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace bwx
