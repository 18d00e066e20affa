/*
 * Finds where two files differ by walking one axis, the first file's offsets, on which the second
 * file's byte at x + shift faces x. That axis splits into a common stretch, compared byte for
 * byte, and the parts before and after it, whose state follows from the sizes alone. The run
 * searches work out these bounds afresh on each call, then scan the common stretch forwards or
 * backwards to find a run's edges. The scans and forEachRun share one pair of buffers, so they
 * must not overlap on one object. Read failures don't stop a search; they are kept in error_.
 */
#include "compare/file_compare.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace bwx {
namespace {

// A piece of each file a read: large enough that the reads cost no more
// than the comparing, small enough to stay in the core's cache.
constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kFirstPiece = 4096;

// The first index below n where a and b differ, or n.
std::size_t firstDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  // memcmp finds whether a long stretch is equal at the speed of memory;
  // the byte is found within the 4 KiB block that differs.
  constexpr std::size_t kBlock = 4096;
  while (i < n) {
    const std::size_t len = std::min(kBlock, n - i);
    if (std::memcmp(a + i, b + i, len) != 0) break;
    i += len;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

std::size_t firstAgreement(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
  std::size_t i = 0;
  while (i < n && a[i] != b[i]) ++i;
  return i;
}

}  // namespace

FileCompare::FileCompare(int first, std::uint64_t firstSize, int second, std::uint64_t secondSize,
                         std::int64_t shift)
    : fds_{first, second}, sizes_{firstSize, secondSize}, shift_(shift) {
  // Sized once to the largest piece; no scan asks for more than kPiece bytes.
  buffers_[0].resize(kPiece);
  buffers_[1].resize(kPiece);
}

std::uint64_t FileCompare::commonBegin() const {
  // With a shift of -5 the second file's byte 0 faces position 5, so the common stretch starts
  // there. A shift of zero or more lets it start at the window's edge.
  return std::max(low_, shift_ < 0 ? static_cast<std::uint64_t>(-shift_) : 0);
}

std::uint64_t FileCompare::commonEnd() const {
  // Signed, because a shift larger than the second file's size puts its end below position 0. With
  // sizes 100 and 80 and a shift of 10, the end is 70: [0, 70) is common and 70 to 99 belong to
  // the first file alone.
  const std::int64_t secondEnd = static_cast<std::int64_t>(sizes_[1]) - shift_;
  const std::uint64_t e =
      secondEnd <= 0 ? 0
                     : std::min<std::uint64_t>(sizes_[0], static_cast<std::uint64_t>(secondEnd));
  // Never below commonBegin, so files that don't meet give an empty stretch and not a negative
  // length.
  return std::max(std::min(e, high_), commonBegin());
}

std::uint64_t FileCompare::end() const {
  const std::int64_t secondEnd = static_cast<std::int64_t>(sizes_[1]) - shift_;
  const std::uint64_t e =
      std::max<std::uint64_t>(sizes_[0], secondEnd > 0 ? static_cast<std::uint64_t>(secondEnd) : 0);
  return std::max(low_, std::min(e, high_));
}

// Goes on after short reads and interrupted calls until count bytes are in, the file ends or a
// read fails. Only a failure sets error_, which is not cleared by later successes. pread leaves
// the caller's file position alone.
std::size_t FileCompare::readSide(int side, std::uint64_t offset, std::uint8_t* buffer,
                                  std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n =
        ::pread(fds_[side], buffer + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

ByteState FileCompare::stateAt(std::uint64_t x) {
  const bool first = x < sizes_[0];
  const std::int64_t y = static_cast<std::int64_t>(x) + shift_;
  const bool second = y >= 0 && static_cast<std::uint64_t>(y) < sizes_[1];
  if (first && second) {
    std::uint8_t a = 0, b = 0;
    // A byte that can't be read counts as Same, so it starts no run; readError tells of a failure.
    if (readSide(0, x, &a, 1) != 1 || readSide(1, static_cast<std::uint64_t>(y), &b, 1) != 1)
      return ByteState::Same;
    return a == b ? ByteState::Same : ByteState::Differs;
  }
  if (first) return ByteState::OnlyFirst;
  if (second) return ByteState::OnlySecond;
  return ByteState::Same;
}

std::uint64_t FileCompare::scanForward(std::uint64_t from, std::uint64_t to, bool differ) {
  std::uint8_t* a = buffers_[0].data();
  std::uint8_t* b = buffers_[1].data();
  // The reads start small and grow: the next change is often near.
  std::size_t piece = kFirstPiece;
  while (from < to) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(piece, to - from));
    // The pieces double from 4 KiB and reach 256 KiB at the seventh read.
    piece = std::min(piece * 2, kPiece);
    // Only the bytes that both reads delivered may be compared; past the shorter count a buffer
    // still holds older content.
    const std::size_t n = std::min(
        readSide(0, from, a, want),
        readSide(1, static_cast<std::uint64_t>(static_cast<std::int64_t>(from) + shift_), b, want));
    if (n == 0) return to;  // cut short under us: nothing more to compare
    const std::size_t i = differ ? firstDifference(a, b, n) : firstAgreement(a, b, n);
    if (i < n) return from + i;
    from += n;
  }
  return to;
}

std::optional<std::uint64_t> FileCompare::scanBackward(std::uint64_t from, std::uint64_t to,
                                                       bool differ) {
  std::uint8_t* a = buffers_[0].data();
  std::uint8_t* b = buffers_[1].data();
  std::size_t piece = kFirstPiece;
  while (to > from) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(piece, to - from));
    piece = std::min(piece * 2, kPiece);
    const std::uint64_t at = to - n;
    const std::size_t got = std::min(
        readSide(0, at, a, n),
        readSide(1, static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + shift_), b, n));
    // Going down from the piece's end makes the first hit the last position wanted. Comparing with
    // differ lets one loop look for either kind of byte.
    for (std::size_t i = got; i > 0; --i)
      if ((a[i - 1] != b[i - 1]) == differ) return at + i - 1;
    to = at;
  }
  return std::nullopt;
}

std::uint64_t FileCompare::runEnd(std::uint64_t x) {
  const std::uint64_t cb = commonBegin(), ce = commonEnd();
  if (x < cb) return cb;
  if (x >= ce) return end();
  return scanForward(x, ce, false);
}

std::uint64_t FileCompare::runStart(std::uint64_t x) {
  const std::uint64_t cb = commonBegin(), ce = commonEnd();
  if (x < cb) return low_;
  if (x >= ce) return ce;
  // A run starts just after the last agreeing byte before x. For differing bytes at 10 to 14 and x
  // = 12, the scan finds 9 and the start is 10.
  const std::optional<std::uint64_t> same = scanBackward(cb, x, false);
  return same ? *same + 1 : cb;
}

std::optional<DiffRun> FileCompare::runAt(std::uint64_t x) {
  if (x >= end()) return std::nullopt;
  const ByteState s = stateAt(x);
  if (s == ByteState::Same) return std::nullopt;
  const std::uint64_t start = runStart(x);
  return DiffRun{start, runEnd(x) - start, s};
}

std::optional<DiffRun> FileCompare::nextRun(std::uint64_t from) {
  const std::uint64_t cb = commonBegin(), ce = commonEnd(), last = end();
  std::uint64_t x = std::max(from, low_);
  // Inside a run that started before from: its end is where to look on.
  if (x > low_ && x < last) {
    const ByteState here = stateAt(x);
    // Equal states on both sides of from mean that the run began earlier, so it is skipped. At
    // low_ this isn't asked, as a run starts there by definition.
    if (here != ByteState::Same && stateAt(x - 1) == here) x = runEnd(x);
  }
  while (x < last) {
    if (x < cb || x >= ce) {
      const ByteState s = stateAt(x);
      if (s != ByteState::Same) return DiffRun{x, runEnd(x) - x, s};
      x = x < cb ? cb : last;
      continue;
    }
    const std::uint64_t d = scanForward(x, ce, true);
    if (d < ce) return DiffRun{d, runEnd(d) - d, ByteState::Differs};
    x = ce;
  }
  return std::nullopt;
}

// The visitor is called while the shared buffers are still being walked, so it must not call the
// run searches of this object.
void FileCompare::forEachRun(const std::function<bool(const DiffRun&, const RunHead&)>& visit) {
  const std::uint64_t cb = commonBegin(), ce = commonEnd(), last = end();
  // The head of a stretch one file holds alone, read for it.
  const auto oneSide = [&](const DiffRun& run) {
    RunHead head;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kRunHeadBytes, run.length));
    if (run.state == ByteState::OnlyFirst) head.firstCount = readSide(0, run.offset, head.first, n);
    else
      head.secondCount =
          readSide(1, static_cast<std::uint64_t>(static_cast<std::int64_t>(run.offset) + shift_),
                   head.second, n);
    return visit(run, head);
  };
  if (cb > 0 && !oneSide(DiffRun{0, cb, ByteState::OnlyFirst})) return;
  std::uint8_t* a = buffers_[0].data();
  std::uint8_t* b = buffers_[1].data();
  // A run of differing bytes may go on over the end of a piece.
  std::optional<DiffRun> open;
  RunHead head;
  for (std::uint64_t at = cb; at < ce;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, ce - at));
    const std::size_t n = std::min(
        readSide(0, at, a, want),
        readSide(1, static_cast<std::uint64_t>(static_cast<std::int64_t>(at) + shift_), b, want));
    if (n == 0) break;
    std::size_t i = 0;
    while (i < n) {
      if (open) {
        // Counts the differing bytes up to the next agreement. Reaching n leaves the run open, and
        // the next piece adds to its length.
        const std::size_t same = firstAgreement(a + i, b + i, n - i);
        open->length += same;
        i += same;
        if (i == n) break;
        if (!visit(*open, head)) return;
        open.reset();
      }
      i += firstDifference(a + i, b + i, n - i);
      if (i == n) break;
      // Opened with length 0; the next turn of the loop measures it from this same byte. A run of
      // 8 bytes that starts 4 bytes before the piece's end gets 4 here and 4 from the next piece,
      // while its head keeps only the first 4.
      open = DiffRun{at + i, 0, ByteState::Differs};
      // Its first bytes as both files hold them (those past the piece's
      // end are left out; a line shows them all the same rarely).
      head.firstCount = head.secondCount = std::min(kRunHeadBytes, n - i);
      std::memcpy(head.first, a + i, head.firstCount);
      std::memcpy(head.second, b + i, head.secondCount);
    }
    at += n;
  }
  // A run that reaches the end of the common stretch met no agreeing byte to close it, so it is
  // reported here.
  if (open && !visit(*open, head)) return;
  if (ce < last) oneSide(DiffRun{ce, last - ce, stateAt(ce)});
}

// Looks at the byte below x and moves x down until one is not Same. If before lies inside a run,
// that run is returned whole, including what lies past before; if before is its start, the search
// goes to an earlier one.
std::optional<DiffRun> FileCompare::previousRun(std::uint64_t before) {
  const std::uint64_t cb = commonBegin(), ce = commonEnd();
  std::uint64_t x = std::min(before, end());
  while (x > low_) {
    std::optional<std::uint64_t> y;
    if (x > ce || x <= cb) {
      if (stateAt(x - 1) != ByteState::Same) y = x - 1;
      else x = x > ce ? ce : low_;
    } else {
      y = scanBackward(cb, x, true);
      // Nothing differs in the common stretch, so the next turn looks at what lies before it.
      if (!y) x = cb;
    }
    if (!y) continue;
    const std::uint64_t start = runStart(*y);
    return DiffRun{start, runEnd(start) - start, stateAt(start)};
  }
  return std::nullopt;
}

// Tries each change of the shift in turn and takes the first that gives kResyncAgree equal bytes
// in a row. It only reports the result: shift_ stays as it is until setShift is called.
std::optional<Resync> FileCompare::resynchronise(std::uint64_t x) {
  constexpr std::int64_t W = kResyncWindow;
  // The first file from x on, and the second around where it faces x.
  std::vector<std::uint8_t> a(static_cast<std::size_t>(W + kResyncAgree));
  const std::size_t aLen = readSide(0, x, a.data(), a.size());
  const std::int64_t bFrom = static_cast<std::int64_t>(x) + shift_ - W;
  const std::int64_t bStart = std::max<std::int64_t>(0, bFrom);
  // Room for a change of W either way plus the W + kResyncAgree bytes compared under it.
  std::vector<std::uint8_t> b(static_cast<std::size_t>(3 * W + kResyncAgree));
  const std::size_t bLen = readSide(1, static_cast<std::uint64_t>(bStart), b.data(), b.size());
  // b index of the second file's byte facing a[k] under a change d.
  const auto bIndex = [&](std::int64_t k, std::int64_t d) {
    return static_cast<std::int64_t>(x) + shift_ + d + k - bStart;
  };
  for (std::int64_t step = 0; step <= 2 * W; ++step) {
    // Steps 0, 1, 2, 3, 4 give changes 0, 1, -1, 2, -2, so the smallest wins and an in-place
    // difference goes before any shift. Three bytes inserted in the second file at x are met at
    // step 5, with d = 3.
    const std::int64_t d = step % 2 == 1 ? (step + 1) / 2 : -(step / 2);
    int agree = 0;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(aLen); ++k) {
      const std::int64_t j = bIndex(k, d);
      // This position lies before the second file's first byte; later ones may still face it.
      if (j < 0) continue;
      if (j >= static_cast<std::int64_t>(bLen)) break;
      agree = a[static_cast<std::size_t>(k)] == b[static_cast<std::size_t>(j)] ? agree + 1 : 0;
      if (agree == kResyncAgree) {
        // k is the last byte of the agreeing row, so its first is kResyncAgree - 1 back: k = 41
        // gives x + 10.
        const std::uint64_t at = x + static_cast<std::uint64_t>(k + 1 - kResyncAgree);
        return Resync{shift_ + d, at, d != 0};
      }
      // A row already begun by W may still be completed, but no new one is looked for beyond it.
      if (k >= W && agree == 0) break;
    }
  }
  return std::nullopt;
}

}  // namespace bwx
