#include "compare/compare_alignment.h"

#include <algorithm>

namespace bwx {
namespace {

bool holds(const AlignedPiece& p, CompareSide side) {
  return p.kind == PieceKind::Both || (p.kind == PieceKind::OnlyFirst) == (side == 0);
}

FileOffset startOf(const AlignedPiece& p, CompareSide side) {
  return side == 0 ? p.first : p.second;
}

std::uint64_t pieceEnd(const AlignedPiece& p) {
  return p.length == AlignedPiece::kEndless ? AlignedPiece::kEndless : p.position + p.length;
}

}  // namespace

std::size_t CompareAlignment::pieceAt(std::uint64_t x) const {
  // The first piece that ends past x; the last one has no end.
  const auto it =
      std::upper_bound(pieces_.begin(), pieces_.end(), x,
                       [](std::uint64_t at, const AlignedPiece& p) { return at < pieceEnd(p); });
  return it == pieces_.end() ? pieces_.size() - 1 : static_cast<std::size_t>(it - pieces_.begin());
}

std::optional<FileOffset> CompareAlignment::offsetAt(CompareSide side, std::uint64_t x) const {
  const AlignedPiece& p = pieces_[pieceAt(x)];
  if (!holds(p, side)) return std::nullopt;
  return startOf(p, side) + (x - p.position);
}

std::uint64_t CompareAlignment::positionOf(CompareSide side, FileOffset offset) const {
  for (const AlignedPiece& p : pieces_) {
    if (!holds(p, side)) continue;
    const FileOffset from = startOf(p, side);
    if (offset >= from && (p.length == AlignedPiece::kEndless || offset - from < p.length))
      return p.position + (offset - from);
  }
  // Only before the last pairing's start, which no byte is.
  return pieces_.back().position;
}

std::uint64_t CompareAlignment::end(std::uint64_t firstSize, std::uint64_t secondSize) const {
  const AlignedPiece& last = pieces_.back();
  const std::uint64_t a = firstSize > last.first ? firstSize - last.first : 0;
  const std::uint64_t b = secondSize > last.second ? secondSize - last.second : 0;
  return last.position + std::max(a, b);
}

std::int64_t CompareAlignment::shiftAt(std::uint64_t x) const {
  for (std::size_t i = pieceAt(x) + 1; i-- > 0;) {
    const AlignedPiece& p = pieces_[i];
    if (p.kind == PieceKind::Both)
      return static_cast<std::int64_t>(p.second) - static_cast<std::int64_t>(p.first);
  }
  return 0;
}

bool CompareAlignment::lineUp(std::size_t piece, FileOffset agreeFirst, std::int64_t newShift) {
  if (piece >= pieces_.size() || pieces_[piece].kind != PieceKind::Both) return false;
  const AlignedPiece p = pieces_[piece];
  const std::int64_t oldShift =
      static_cast<std::int64_t>(p.second) - static_cast<std::int64_t>(p.first);
  const std::int64_t by = newShift - oldShift;
  if (by == 0 || agreeFirst < p.first) return false;
  const std::uint64_t count = static_cast<std::uint64_t>(by < 0 ? -by : by);
  // Where the old pairing ends, in the first file: at the agreement when
  // the second file holds the inserted bytes, before the inserted bytes
  // when the first one does.
  const FileOffset cut = by > 0 ? agreeFirst : agreeFirst - count;
  if (by < 0 && (agreeFirst - p.first < count)) return false;
  if (p.length != AlignedPiece::kEndless && cut - p.first > p.length) return false;
  const std::uint64_t kept = cut - p.first;
  AlignedPiece gap;
  gap.position = p.position + kept;
  gap.length = count;
  if (by > 0) {
    gap.kind = PieceKind::OnlySecond;
    gap.second = p.second + kept;
  } else {
    gap.kind = PieceKind::OnlyFirst;
    gap.first = cut;
  }
  AlignedPiece after;
  after.position = gap.position + count;
  after.first = by > 0 ? cut : agreeFirst;
  after.second = p.second + kept + (by > 0 ? count : 0);
  pieces_.resize(piece + 1);
  if (kept > 0) {
    pieces_[piece].length = kept;
  } else {
    pieces_.pop_back();
    // A gap of the same file right before: one insertion, longer.
    if (!pieces_.empty() && pieces_.back().kind == gap.kind) {
      AlignedPiece& before = pieces_.back();
      before.length += count;
      gap = before;
      pieces_.pop_back();
    }
  }
  pieces_.push_back(gap);
  pieces_.push_back(after);
  return true;
}

bool CompareAlignment::dropAt(std::uint64_t x) {
  for (std::size_t i = pieceAt(x) + 1; i-- > 0;) {
    if (pieces_[i].kind == PieceKind::Both) continue;
    // The pairing before the gap (and before a gap of the other file right
    // in front of it) goes on.
    while (i > 0 && pieces_[i - 1].kind != PieceKind::Both) --i;
    if (i == 0) {
      reset();
      return true;
    }
    pieces_.resize(i);
    pieces_.back().length = AlignedPiece::kEndless;
    return true;
  }
  return false;
}

}  // namespace bwx
