#pragma once
// The byte-by-byte Boyer-Moore-Horspool scan the program used before the
// vectorised one: the reference the tests hold the engine to, hit for hit.

#include <algorithm>
#include <array>
#include <vector>

#include "base/text_helpers.h"
#include "search/search_engine.h"

namespace bwx::horspool {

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

// A match ends with the compared pattern; checked from the last byte back.
bool endsMatch(const std::uint8_t* candidate, const ScanPattern& p, const Table& fold) {
  for (int i = p.length - 1; i >= 0; --i)
    if (fold[candidate[i]] != p.bytes[i]) return false;
  return true;
}

bool startsMatch(const std::uint8_t* candidate, const ScanPattern& p, const Table& fold) {
  for (int i = 0; i < p.length; ++i)
    if (fold[candidate[i]] != p.bytes[i]) return false;
  return true;
}

// A load that does not hold the whole candidate means the file shrank under
// the search: nothing more can be found, and looping would never end.
bool holds(const Stretch& w, std::uint64_t a, std::uint64_t len) {
  return a >= w.start && a + len <= w.end && w.bytes;
}

// A window's worth of bytes from start, read through the source.
Stretch loadFrom(SearchSource& src, FileOffset start, std::vector<std::uint8_t>& buffer) {
  const std::int64_t got = src.readAt(start, buffer.data(), buffer.size());
  const auto n = static_cast<std::uint64_t>(std::max<std::int64_t>(got, 0));
  return {start, static_cast<FileOffset>(start + n), buffer.data()};
}

}  // namespace

inline ScanOutcome scanForward(const ScanPattern& p, SearchArea area, FileOffset from,
                               SearchSource& src) {
  const std::uint64_t len = static_cast<std::uint64_t>(std::max(p.length, 0));
  const std::uint64_t limit = area.end;
  std::uint64_t a = std::max(from, area.begin);
  if (len == 0 || len > src.windowSize() || a + len > limit) return {search::NotFound, 0};
  const Table fold = foldTable(p.rule);
  Table shift;
  shift.fill(static_cast<std::uint8_t>(len));
  for (std::uint64_t i = 0; i + 1 < len; ++i)
    shift[p.bytes[i]] = static_cast<std::uint8_t>(len - 1 - i);

  std::vector<std::uint8_t> buffer(src.windowSize());
  Stretch w = src.bringIn(static_cast<FileOffset>(a), static_cast<std::uint32_t>(len));
  for (;;) {
    if (!holds(w, a, len)) return {search::NotFound, 0};
    const std::uint64_t available = std::min<std::uint64_t>(w.end, limit) - a;
    const std::uint8_t* base = w.bytes + (a - w.start);
    std::uint64_t pos = len;
    while (pos <= available) {
      if (endsMatch(base + pos - len, p, fold))
        return {search::Found, static_cast<FileOffset>(a + pos - len)};
      pos += shift[fold[base[pos - 1]]];
    }
    // The next candidate runs past this load; the next load starts with it.
    a += pos - len;
    if (a + len > limit) return {search::NotFound, 0};
    if (src.abortRequested()) return {search::Aborted, 0};
    w = loadFrom(src, static_cast<FileOffset>(a), buffer);
  }
}

inline ScanOutcome scanBackward(const ScanPattern& p, SearchArea area, FileOffset from,
                                SearchSource& src) {
  const std::int64_t len = std::max(p.length, 0);
  const std::int64_t limit = area.end;
  const std::int64_t size = src.windowSize();
  std::int64_t a = from;
  if (len == 0 || len > size || limit < len) return {search::NotFound, 0};
  if (a + len > limit) a = limit - len;
  if (a < static_cast<std::int64_t>(area.begin)) return {search::NotFound, 0};
  const Table fold = foldTable(p.rule);
  Table shift;
  shift.fill(static_cast<std::uint8_t>(len));
  for (std::int64_t k = len - 1; k >= 1; --k) shift[p.bytes[k]] = static_cast<std::uint8_t>(k);

  std::vector<std::uint8_t> buffer(src.windowSize());
  Stretch w = src.bringIn(static_cast<FileOffset>(a), static_cast<std::uint32_t>(len));
  for (;;) {
    if (!holds(w, static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(len)))
      return {search::NotFound, 0};
    const std::int64_t base = std::max(w.start, area.begin);
    const std::uint8_t* bytes = w.bytes + (base - w.start);
    std::int64_t d = a - base;
    while (d >= 0) {
      if (startsMatch(bytes + d, p, fold))
        return {search::Found, static_cast<FileOffset>(base + d)};
      d -= shift[fold[bytes[d]]];
    }
    // The next candidate lies before this load; the next load ends with it.
    const std::int64_t c = base + d;
    if (c < static_cast<std::int64_t>(area.begin)) return {search::NotFound, 0};
    const std::int64_t start = c + len > size ? c + len - size : 0;
    if (src.abortRequested()) return {search::Aborted, 0};
    w = loadFrom(src, static_cast<FileOffset>(start), buffer);
    a = c;
  }
}

}  // namespace bwx::horspool
