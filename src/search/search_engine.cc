#include "search/search_engine.h"

#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/text_helpers.h"
#include "console/keyboard.h"
#include "fileio/file_descriptor.h"
#include "fileio/full_io.h"
#include "search/byte_scan.h"

namespace bwx {

namespace {

using Table = std::array<std::uint8_t, 256>;

// The compared form of every byte value: itself, or its upper case.
Table foldTable(CaseRule rule) {
  Table t;
  for (int b = 0; b < 256; ++b) {
    auto v = static_cast<std::uint8_t>(b);
    t[b] = rule == CaseRule::IgnoreCase ? upperCase(v) : v;
  }
  return t;
}

// A load that does not hold the whole candidate means the file shrank under
// the search: nothing more can be found, and looping would never end.
bool holds(const Stretch& w, std::uint64_t a, std::uint64_t len) {
  return a >= w.start && a + len <= w.end && w.bytes;
}

constexpr std::uint64_t kNoPiece = std::numeric_limits<std::uint64_t>::max();

// Whether the program may run on more than one processor now: on one, a
// second thread only takes turns with the first over the same caches.
bool severalProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) != 0 || CPU_COUNT(&set) > 1;
}

// Lowers v to at most x.
void lowerTo(std::atomic<std::uint64_t>& v, std::uint64_t x) {
  std::uint64_t now = v.load();
  while (x < now && !v.compare_exchange_weak(now, x)) {}
}

// What one thread found in its pieces.
struct PieceResult {
  std::uint64_t hitPiece = kNoPiece;
  FileOffset hit = 0;
  std::uint64_t failedPiece = kNoPiece;
  int error = 0;
  std::uint64_t abortedPiece = kNoPiece;
};

// Candidates in pieces of size starts in the scan's order: forward, piece
// k holds the starts from first + k * size up; backward, those from
// first - k * size down. Each piece is read with the pattern's length - 1
// bytes more, so that a match across two pieces is found in the first.
class PieceScan {
 public:
  PieceScan(const BytePattern& pattern, SearchSource& src, bool forward, std::uint64_t first,
            std::uint64_t starts, std::uint64_t length, std::uint64_t size)
      : pattern_(pattern),
        src_(src),
        forward_(forward),
        first_(first),
        starts_(starts),
        length_(length),
        size_(size),
        pieces_((starts + size_ - 1) / size_),
        stopAt_(pieces_) {}

  ScanOutcome run() {
    PieceResult mine, other;
    // A second thread pays off only over many pieces; it takes every
    // other piece, this one the rest and the question about Esc.
    // Memory that runs out in the helper ends its part; the search then
    // ends as memory running out on this thread would.
    std::atomic<bool> helperOutOfMemory{false};
    std::thread helper;
    if (src_.readsInParallel() && pieces_ >= 4 && severalProcessors()) {
      try {
        helper = std::thread([&] {
          try {
            scanPieces(1, 2, other, false);
          } catch (const std::bad_alloc&) {
            helperOutOfMemory = true;
            lowerTo(stopAt_, 0);
          }
        });
      } catch (const std::system_error&) {
        // No thread to be had: this one takes every piece.
      }
    }
    if (helper.joinable()) {
      // The helper ends with this thread's part, however that ends (the
      // question about Esc may end the program).
      struct Joined {
        std::thread& helper;
        std::atomic<std::uint64_t>& stopAt;
        bool finished = false;
        ~Joined() {
          if (!finished) lowerTo(stopAt, 0);  // its pieces are no longer wanted
          helper.join();
        }
      } joined{helper, stopAt_};
      scanPieces(0, 2, mine, true);
      joined.finished = true;
    } else {
      scanPieces(0, 1, mine, true);
    }
    if (helperOutOfMemory) throw std::bad_alloc();
    const PieceResult& hit = mine.hitPiece <= other.hitPiece ? mine : other;
    const PieceResult& failed = mine.failedPiece <= other.failedPiece ? mine : other;
    if (failed.failedPiece < hit.hitPiece) {
      src_.readFailed(failed.error);
      return {search::NotFound, 0};
    }
    if (hit.hitPiece < mine.abortedPiece && hit.hitPiece != kNoPiece) {
      src_.holdHit(hit.hit, static_cast<std::uint32_t>(length_));
      return {search::Found, hit.hit};
    }
    if (mine.abortedPiece != kNoPiece) return {search::Aborted, 0};
    return {search::NotFound, 0};
  }

 private:
  // Pieces from, from + step, ... until one holds a hit or no later piece
  // is needed.
  void scanPieces(std::uint64_t from, std::uint64_t step, PieceResult& r, bool asks) {
    std::vector<std::uint8_t> buffer;
    for (std::uint64_t k = from; k < stopAt_.load(); k += step) {
      if (asks && src_.abortRequested()) {
        r.abortedPiece = k;
        lowerTo(stopAt_, k);
        return;
      }
      const std::uint64_t count = std::min<std::uint64_t>(size_, starts_ - k * size_);
      const std::uint64_t low = forward_ ? first_ + k * size_ : first_ - k * size_ - count + 1;
      const std::size_t want = static_cast<std::size_t>(count + length_ - 1);
      if (buffer.size() < want) buffer.resize(want);
      const std::int64_t got = src_.readAt(static_cast<FileOffset>(low), buffer.data(), want);
      if (got < 0) {
        r.failedPiece = k;
        r.error = errno;
        lowerTo(stopAt_, k + 1);
        return;
      }
      const auto n = static_cast<std::uint64_t>(got);
      // A short read: the file ends inside the piece now, and no later
      // piece can hold a match.
      if (n < want) lowerTo(stopAt_, k + 1);
      if (n < length_) return;
      const std::size_t last = static_cast<std::size_t>(std::min(count, n - length_ + 1) - 1);
      const std::int64_t at = forward_ ? pattern_.findFirst(buffer.data(), last)
                                       : pattern_.findLast(buffer.data(), last);
      if (at >= 0) {
        r.hitPiece = k;
        r.hit = static_cast<FileOffset>(low + static_cast<std::uint64_t>(at));
        lowerTo(stopAt_, k + 1);
        return;
      }
    }
  }

  const BytePattern& pattern_;
  SearchSource& src_;
  const bool forward_;
  const std::uint64_t first_, starts_, length_, size_, pieces_;
  // No piece from here on needs to be read.
  std::atomic<std::uint64_t> stopAt_;
};

// The candidates past the first load: the first read is no larger than a
// window load, so that hits close together (a Replace All) cost what they
// did; the rest go in the source's larger loads.
ScanOutcome scanPast(const BytePattern& pattern, SearchSource& src, bool forward,
                     std::uint64_t first, std::uint64_t starts, std::uint64_t length) {
  src.beforeReads();
  const std::uint64_t near = std::min<std::uint64_t>(starts, src.windowSize());
  ScanOutcome out = PieceScan(pattern, src, forward, first, near, length, near).run();
  if (out.result != search::NotFound || near == starts) return out;
  const std::uint64_t next = forward ? first + near : first - near;
  return PieceScan(pattern, src, forward, next, starts - near, length, src.loadSize()).run();
}

}  // namespace

ScanOutcome scanForward(const ScanPattern& p, SearchArea area, FileOffset from, SearchSource& src) {
  const std::uint64_t len = static_cast<std::uint64_t>(std::max(p.length, 0));
  const std::uint64_t limit = area.end;
  std::uint64_t a = std::max(from, area.begin);
  if (len == 0 || len > src.windowSize() || a + len > limit) return {search::NotFound, 0};
  const Table fold = foldTable(p.rule);
  const BytePattern pattern(p.bytes, p.length, fold);

  const Stretch w = src.bringIn(static_cast<FileOffset>(a), static_cast<std::uint32_t>(len));
  if (!holds(w, a, len)) return {search::NotFound, 0};
  // Every start from a to the last one whose match ends inside this load.
  const std::uint64_t last = std::min<std::uint64_t>(w.end, limit) - len - a;
  const std::int64_t at = pattern.findFirst(w.bytes + (a - w.start), last);
  if (at >= 0) return {search::Found, static_cast<FileOffset>(a + static_cast<std::uint64_t>(at))};
  // The next candidate runs past this load.
  a += last + 1;
  if (a + len > limit) return {search::NotFound, 0};
  return scanPast(pattern, src, true, a, limit - len + 1 - a, len);
}

ScanOutcome scanBackward(const ScanPattern& p, SearchArea area, FileOffset from,
                         SearchSource& src) {
  const std::int64_t len = std::max(p.length, 0);
  const std::int64_t limit = area.end;
  const std::int64_t size = src.windowSize();
  std::int64_t a = from;
  if (len == 0 || len > size || limit < len) return {search::NotFound, 0};
  if (a + len > limit) a = limit - len;
  if (a < static_cast<std::int64_t>(area.begin)) return {search::NotFound, 0};
  const Table fold = foldTable(p.rule);
  const BytePattern pattern(p.bytes, p.length, fold);

  const Stretch w = src.bringIn(static_cast<FileOffset>(a), static_cast<std::uint32_t>(len));
  if (!holds(w, static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(len)))
    return {search::NotFound, 0};
  // Every start from a down to the first byte of this load inside the area.
  const std::int64_t base = std::max(w.start, area.begin);
  const std::int64_t at =
      pattern.findLast(w.bytes + (base - w.start), static_cast<std::size_t>(a - base));
  if (at >= 0) return {search::Found, static_cast<FileOffset>(base + at)};
  // The next candidate lies before this load.
  const std::int64_t c = base - 1;
  if (c < static_cast<std::int64_t>(area.begin)) return {search::NotFound, 0};
  return scanPast(pattern, src, false, static_cast<std::uint64_t>(c),
                  static_cast<std::uint64_t>(c - static_cast<std::int64_t>(area.begin) + 1),
                  static_cast<std::uint64_t>(len));
}

FileWindowSource::FileWindowSource(FileWindow& w, Keyboard* keyboard)
    : w_(w), keyboard_(keyboard), parallel_(readsAtOffsets(w.handle())) {}

Stretch FileWindowSource::bringIn(FileOffset offset, std::uint32_t count) {
  ensureRange(offset, count, w_);
  return {w_.loadedAt(), static_cast<FileOffset>(w_.loadedAt() + w_.bytesInBuffer()),
          w_.loadedBytes()};
}

bool FileWindowSource::abortRequested() { return keyboard_ && keyboard_->escapePressed(); }

void FileWindowSource::beforeReads() {
  // Changes the window holds (a Replace All in progress) are written
  // first, as a window load writes them.
  if (w_.hasChanges()) writeBack(w_);
}

std::int64_t FileWindowSource::readAt(FileOffset offset, std::uint8_t* to, std::size_t count) {
  if (w_.handle() < 0) return 0;
  return readUpToAt(w_.handle(), to, count, offset);
}

void FileWindowSource::readFailed(int error) { failedRead(w_, error); }

void FileWindowSource::holdHit(FileOffset hit, std::uint32_t length) {
  // The file may have grown since the window took its length.
  w_.takeLength();
  ensureRange(hit, length, w_);
}

}  // namespace bwx
