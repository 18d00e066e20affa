/*
 * Answers questions about differences in view positions: it finds the piece that holds the
 * position, turns the position into an offset in the first file, asks the FileCompare and turns
 * the answer back. A gap is answered from its piece alone. One FileCompare serves all pairings, so
 * it is set up anew for each question. Only lineUp changes the alignment.
 */
#include "compare/aligned_compare.h"

#include <algorithm>

namespace bwx {

AlignedCompare::AlignedCompare(CompareAlignment& alignment, int first, std::uint64_t firstSize,
                               int second, std::uint64_t secondSize)
    : alignment_(alignment),
      fds_{first, second},
      sizes_{firstSize, secondSize},
      compare_(first, firstSize, second, secondSize) {}

void AlignedCompare::setFile(CompareSide side, int fd, std::uint64_t size) {
  fds_[side] = fd;
  sizes_[side] = size;
}

// Hands out the one shared compare_, so a further call changes what an earlier reference compares.
// Setting handles and sizes here is what makes a setFile take effect.
FileCompare& AlignedCompare::pairing(const AlignedPiece& p) {
  compare_.setFirst(fds_[0], sizes_[0]);
  compare_.setSecond(fds_[1], sizes_[1]);
  compare_.setShift(static_cast<std::int64_t>(p.second) - static_cast<std::int64_t>(p.first));
  // The bounds are offsets in the first file; adding kEndless to a start above 0 would wrap.
  compare_.setWindow(p.first, p.length == AlignedPiece::kEndless ? UINT64_MAX : p.first + p.length);
  return compare_;
}

std::optional<DiffRun> AlignedCompare::inPositions(const AlignedPiece& p,
                                                   std::optional<DiffRun> run) const {
  // With position 120 and first 100, a run at offset 110 lies at position 130.
  if (run) run->offset = p.position + (run->offset - p.first);
  return run;
}

DiffRun AlignedCompare::gapRun(const AlignedPiece& p) const {
  return DiffRun{p.position, p.length,
                 p.kind == PieceKind::OnlyFirst ? ByteState::OnlyFirst : ByteState::OnlySecond};
}

ByteState AlignedCompare::stateAt(std::uint64_t x) {
  const AlignedPiece& p = alignment_.pieces()[alignment_.pieceAt(x)];
  if (p.kind != PieceKind::Both) return gapRun(p).state;
  return pairing(p).stateAt(p.first + (x - p.position));
}

std::optional<DiffRun> AlignedCompare::nextRun(std::uint64_t from) {
  const std::vector<AlignedPiece>& pieces = alignment_.pieces();
  for (std::size_t i = alignment_.pieceAt(from); i < pieces.size(); ++i) {
    const AlignedPiece& p = pieces[i];
    const std::uint64_t at = std::max(from, p.position);
    if (p.kind != PieceKind::Both) {
      // A gap counts only when it starts at or after from; a search starting inside one moves on
      // to the next piece.
      if (at == p.position) return gapRun(p);
      continue;
    }
    if (std::optional<DiffRun> run = pairing(p).nextRun(p.first + (at - p.position)))
      return inPositions(p, run);
  }
  return std::nullopt;
}

std::optional<DiffRun> AlignedCompare::previousRun(std::uint64_t before) {
  const std::vector<AlignedPiece>& pieces = alignment_.pieces();
  before = std::min(before, end());
  if (before == 0) return std::nullopt;
  // Starting from the piece of before - 1 means a gap found here starts below before, though it
  // may reach past it.
  for (std::size_t i = alignment_.pieceAt(before - 1) + 1; i-- > 0;) {
    const AlignedPiece& p = pieces[i];
    if (p.kind != PieceKind::Both) return gapRun(p);
    const std::uint64_t limit =
        p.length == AlignedPiece::kEndless ? before : std::min(before, p.position + p.length);
    const std::uint64_t upTo = p.first + (limit - p.position);
    if (std::optional<DiffRun> run = pairing(p).previousRun(upTo)) return inPositions(p, run);
  }
  return std::nullopt;
}

std::optional<DiffRun> AlignedCompare::runAt(std::uint64_t x) {
  // The last piece has no end, so pieceAt would accept positions beyond both files.
  if (x >= end()) return std::nullopt;
  const AlignedPiece& p = alignment_.pieces()[alignment_.pieceAt(x)];
  if (p.kind != PieceKind::Both) return gapRun(p);
  return inPositions(p, pairing(p).runAt(p.first + (x - p.position)));
}

LineUpResult AlignedCompare::lineUp(std::uint64_t x) {
  const std::size_t index = alignment_.pieceAt(x);
  const AlignedPiece p = alignment_.pieces()[index];
  if (p.kind != PieceKind::Both) return {};
  FileCompare& c = pairing(p);
  const std::optional<Resync> r = c.resynchronise(p.first + (x - p.position));
  if (!r) return {};
  const std::uint64_t agree = p.position + (r->agreeAt - p.first);
  if (!r->insertion) return {LineUp::InPlace, agree, 0};
  const std::int64_t by = r->shift - c.shift();
  // A refusal leaves the pieces alone, so agree still holds. Otherwise, with agreement at first
  // offset 100 in an unshifted pairing and by 3, the gap takes positions 100 to 102 and the
  // agreement moves to 103.
  if (!alignment_.lineUp(index, r->agreeAt, r->shift)) return {LineUp::Refused, agree, by};
  // The agreement's position in the new alignment: past the gap.
  return {LineUp::Shifted, alignment_.positionOf(0, r->agreeAt), by};
}

}  // namespace bwx
