#include "search/search_engine.h"

#include <algorithm>
#include <array>

#include "base/text_helpers.h"
#include "console/keyboard.h"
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

}  // namespace

ScanOutcome scanForward(const ScanPattern& p, SearchArea area, FileOffset from, SearchSource& src) {
  const std::uint64_t len = static_cast<std::uint64_t>(std::max(p.length, 0));
  const std::uint64_t limit = area.end;
  std::uint64_t a = std::max(from, area.begin);
  if (len == 0 || len > src.windowSize() || a + len > limit) return {search::NotFound, 0};
  const Table fold = foldTable(p.rule);
  const BytePattern pattern(p.bytes, p.length, fold);

  Stretch w = src.bringIn(static_cast<FileOffset>(a), static_cast<std::uint32_t>(len));
  for (;;) {
    if (!holds(w, a, len)) return {search::NotFound, 0};
    // Every start from a to the last one whose match ends inside this load.
    const std::uint64_t last = std::min<std::uint64_t>(w.end, limit) - len - a;
    const std::int64_t at = pattern.findFirst(w.bytes + (a - w.start), last);
    if (at >= 0)
      return {search::Found, static_cast<FileOffset>(a + static_cast<std::uint64_t>(at))};
    // The next candidate runs past this load; the next load starts with it.
    a += last + 1;
    if (a + len > limit) return {search::NotFound, 0};
    if (src.abortRequested()) return {search::Aborted, 0};
    w = src.loadFrom(static_cast<FileOffset>(a));
  }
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

  Stretch w = src.bringIn(static_cast<FileOffset>(a), static_cast<std::uint32_t>(len));
  for (;;) {
    if (!holds(w, static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(len)))
      return {search::NotFound, 0};
    // Every start from a down to the first byte of this load inside the area.
    const std::int64_t base = std::max(w.start, area.begin);
    const std::int64_t at =
        pattern.findLast(w.bytes + (base - w.start), static_cast<std::size_t>(a - base));
    if (at >= 0) return {search::Found, static_cast<FileOffset>(base + at)};
    // The next candidate lies before this load; the next load ends with it.
    const std::int64_t c = base - 1;
    if (c < static_cast<std::int64_t>(area.begin)) return {search::NotFound, 0};
    const std::int64_t start = c + len > size ? c + len - size : 0;
    if (src.abortRequested()) return {search::Aborted, 0};
    w = src.loadFrom(static_cast<FileOffset>(start));
    a = c;
  }
}

Stretch FileWindowSource::current() const {
  return {w_.loadedAt, static_cast<FileOffset>(w_.loadedAt + w_.bytesInBuffer), w_.buffer.data()};
}

Stretch FileWindowSource::bringIn(FileOffset offset, std::uint32_t count) {
  ensureRange(offset, count, w_);
  return current();
}

Stretch FileWindowSource::loadFrom(FileOffset start) {
  w_.windowStart = start;
  reloadWindow(w_);
  return current();
}

bool FileWindowSource::abortRequested() { return keyboard_ && keyboard_->escapePressed(); }

}  // namespace bwx
