#pragma once
// CompareAlignment: how the compare view pairs the bytes of two files. The
// view's positions run through pieces; in each, either both files face each
// other byte for byte from given offsets on, or one file holds bytes the
// other lacks there (an insertion), shown against a gap. Lining the files
// up again after an insertion adds a gap and a new pairing from that point
// on; what lies before it stays paired as it was.

#include <cstdint>
#include <optional>
#include <vector>

#include "fileio/file_window.h"

namespace bwx {

enum class PieceKind : std::uint8_t { Both, OnlyFirst, OnlySecond };

// Positions [position, position + length) of the view. A Both piece pairs
// first + k with second + k; a gap holds first + k (OnlyFirst) or
// second + k (OnlySecond) alone. The last piece is a Both piece that goes
// on without end (length kEndless).
struct AlignedPiece {
  static constexpr std::uint64_t kEndless = UINT64_MAX;
  std::uint64_t position = 0;
  FileOffset first = 0, second = 0;
  std::uint64_t length = kEndless;
  PieceKind kind = PieceKind::Both;
  friend bool operator==(const AlignedPiece&, const AlignedPiece&) = default;
};

// Which file: 0 the viewed one, 1 the other.
using CompareSide = int;

class CompareAlignment {
 public:
  CompareAlignment() : pieces_{AlignedPiece{}} {}

  const std::vector<AlignedPiece>& pieces() const { return pieces_; }
  // The index of the piece that holds position x.
  std::size_t pieceAt(std::uint64_t x) const;
  // The offset of side's byte at position x (it may lie past that file's
  // end); nothing in a gap of the other file.
  std::optional<FileOffset> offsetAt(CompareSide side, std::uint64_t x) const;
  // The position of side's byte at offset: every byte of each file has one.
  std::uint64_t positionOf(CompareSide side, FileOffset offset) const;
  // One past the last position either file reaches.
  std::uint64_t end(std::uint64_t firstSize, std::uint64_t secondSize) const;
  // Whether any insertion has been lined up.
  bool shifted() const { return pieces_.size() > 1 || pieces_[0].first != pieces_[0].second; }
  // The second file's offset less the first's, in the pairing that holds x
  // or the last one before it.
  std::int64_t shiftAt(std::uint64_t x) const;

  // From the first file's offset agreeFirst on (inside the Both piece at
  // index piece), the files pair with the second one moved by newShift
  // (second offset less first offset): a gap of the inserted bytes goes in
  // where the old pairing ends, and the pieces after it are dropped. False,
  // with nothing changed, when the insertion would reach back over the
  // piece's start.
  bool lineUp(std::size_t piece, FileOffset agreeFirst, std::int64_t newShift);
  // Drops the last gap at or before x and every piece after it: the
  // pairing before it goes on to the end. False when no gap lies there.
  bool dropAt(std::uint64_t x);
  // Back to byte for byte from offset 0.
  void reset() { pieces_.assign(1, AlignedPiece{}); }

 private:
  std::vector<AlignedPiece> pieces_;
};

}  // namespace bwx
