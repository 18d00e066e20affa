#pragma once
// AlignedCompare: the runs of two files as the compare view pairs them, in
// the view's positions. Each pairing of the alignment is compared as a
// stretch of its own; a gap is one run of bytes one file holds alone.

#include <cstdint>
#include <optional>

#include "compare/compare_alignment.h"
#include "compare/file_compare.h"

namespace bwx {

// What lining the files up at a difference came to.
enum class LineUp : std::uint8_t { Shifted, InPlace, NoShift, Refused };
struct LineUpResult {
  LineUp outcome = LineUp::NoShift;
  std::uint64_t at = 0;  // where the files agree again, a position
  std::int64_t by = 0;   // the change of the shift: > 0 the second file has bytes inserted
};

class AlignedCompare {
 public:
  // fds stay the caller's; sizes as the files are now.
  AlignedCompare(CompareAlignment& alignment, int first, std::uint64_t firstSize, int second,
                 std::uint64_t secondSize);

  // A file as it is now: a write may have opened it anew.
  void setFile(CompareSide side, int fd, std::uint64_t size);
  std::uint64_t size(CompareSide side) const { return sizes_[side]; }
  std::uint64_t end() const { return alignment_.end(sizes_[0], sizes_[1]); }

  // What both files hold at position x.
  ByteState stateAt(std::uint64_t x);
  // As FileCompare's, in positions.
  std::optional<DiffRun> nextRun(std::uint64_t from);
  std::optional<DiffRun> previousRun(std::uint64_t before);
  std::optional<DiffRun> runAt(std::uint64_t x);
  // At the differing position x (the start of a run): the smallest change
  // of the pairing after which both files agree again (see
  // FileCompare::resynchronise); a shift is taken into the alignment from
  // there on.
  LineUpResult lineUp(std::uint64_t x);

 private:
  // The compare set up for the pairing of the Both piece p.
  FileCompare& pairing(const AlignedPiece& p);
  std::optional<DiffRun> inPositions(const AlignedPiece& p, std::optional<DiffRun> run) const;
  DiffRun gapRun(const AlignedPiece& p) const;

  CompareAlignment& alignment_;
  int fds_[2];
  std::uint64_t sizes_[2];
  FileCompare compare_;
};

}  // namespace bwx
