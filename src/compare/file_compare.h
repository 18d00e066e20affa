#pragma once
// FileCompare: two files side by side, byte for byte, with the second one
// moved by a shift (the byte of the second file at x + shift faces the
// first file's byte at x). It finds the runs of bytes that differ and the
// stretches that exist in one file only, reading both files in pieces:
// memory stays the same whatever their length.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace bwx {

// What the two files hold at one position.
enum class ByteState : std::uint8_t { Same, Differs, OnlyFirst, OnlySecond };

// A maximal stretch [offset, offset + length) of one state other than Same,
// in the first file's offsets.
struct DiffRun {
  std::uint64_t offset = 0, length = 0;
  ByteState state = ByteState::Differs;
  friend bool operator==(const DiffRun&, const DiffRun&) = default;
};

// The first bytes of a run on each side, as a listing shows them (none for
// a side that holds no byte there).
inline constexpr std::size_t kRunHeadBytes = 8;
struct RunHead {
  std::uint8_t first[kRunHeadBytes] = {}, second[kRunHeadBytes] = {};
  std::size_t firstCount = 0, secondCount = 0;
};

// How far a resynchronisation looks: shifts of up to kResyncWindow bytes
// either way, agreeing again for kResyncAgree bytes within kResyncWindow
// bytes of the difference.
inline constexpr std::int64_t kResyncWindow = 4096;
inline constexpr int kResyncAgree = 32;

// What a resynchronisation found at a difference.
struct Resync {
  std::int64_t shift = 0;     // the new shift (the old one when the content differs)
  std::uint64_t agreeAt = 0;  // where the files agree again, first file's offset
  bool insertion = false;     // false: the bytes differ in place, no shift needed
};

class FileCompare {
 public:
  // fds stay the caller's; sizes as the files are now.
  FileCompare(int first, std::uint64_t firstSize, int second, std::uint64_t secondSize,
              std::int64_t shift = 0);

  std::int64_t shift() const { return shift_; }
  void setShift(std::int64_t shift) { shift_ = shift; }
  // The first file as it is now: a write may have opened it anew.
  void setFirst(int fd, std::uint64_t size) {
    fds_[0] = fd;
    sizes_[0] = size;
  }
  void setSecond(int fd, std::uint64_t size) {
    fds_[1] = fd;
    sizes_[1] = size;
  }
  void setSizes(std::uint64_t first, std::uint64_t second) {
    sizes_[0] = first;
    sizes_[1] = second;
  }
  // Limits every run and scan to the first file's offsets [from, to): one
  // stretch of an alignment that pairs the files in pieces. A run at from
  // starts there whatever lies before it.
  void setWindow(std::uint64_t from, std::uint64_t to) {
    low_ = from;
    high_ = to;
  }
  // One past the last position either file reaches.
  std::uint64_t end() const;
  ByteState stateAt(std::uint64_t x);

  // The first run that starts at or after from (a run that goes on over
  // from counts as starting where from is only when from is its start).
  std::optional<DiffRun> nextRun(std::uint64_t from);
  // Every run from the start to the end, in order, in one pass over both
  // files: what a listing of all differences wants. The visitor returns
  // false to stop.
  void forEachRun(const std::function<bool(const DiffRun&, const RunHead&)>& visit);
  // The last run that starts before before.
  std::optional<DiffRun> previousRun(std::uint64_t before);
  // The run that holds x, if x is not the same in both.
  std::optional<DiffRun> runAt(std::uint64_t x);
  // At a differing position x: the smallest change of the shift (none at
  // all first) after which both files agree again for kResyncAgree bytes,
  // within the window; nothing when no shift in the window does.
  std::optional<Resync> resynchronise(std::uint64_t x);

  // The errno of a read that failed (the files are then taken as they
  // were read up to there); 0 while none did.
  int readError() const { return error_; }

 private:
  // The common stretch, where both files have a byte: [commonBegin, commonEnd).
  std::uint64_t commonBegin() const;
  std::uint64_t commonEnd() const;
  // The first position in [from, to) of the common stretch whose bytes
  // differ (want = true) or agree (want = false); to when there is none.
  std::uint64_t scanForward(std::uint64_t from, std::uint64_t to, bool differ);
  // The last such position in [from, to), or nothing.
  std::optional<std::uint64_t> scanBackward(std::uint64_t from, std::uint64_t to, bool differ);
  std::uint64_t runEnd(std::uint64_t x);
  std::uint64_t runStart(std::uint64_t x);
  // Reads count bytes of file side at offset into buffer; fewer at its end.
  std::size_t readSide(int side, std::uint64_t offset, std::uint8_t* buffer, std::size_t count);

  int fds_[2];
  std::uint64_t sizes_[2];
  std::int64_t shift_;
  std::vector<std::uint8_t> buffers_[2];
  int error_ = 0;
  std::uint64_t low_ = 0, high_ = UINT64_MAX;  // the window
};

}  // namespace bwx
