#pragma once
// The pattern scan over a file seen one window load at a time.
// It knows nothing of screens: a SearchSource hands it the loaded bytes and
// says whether the user asked to stop.

#include <cstdint>

#include "fileio/file_window.h"
#include "search/search_spec.h"

namespace bwx {

class Keyboard;

// The bytes of one window load: [start, end) of the file.
struct Stretch {
  FileOffset start = 0;
  FileOffset end = 0;
  const std::uint8_t* bytes = nullptr;
};

// Where the scan gets its bytes from: first the window that holds the
// start, then reads of its own, past the window, in pieces of loadSize()
// starts; a long scan reads the pieces from two threads at once.
class SearchSource {
 public:
  virtual ~SearchSource() = default;
  // The first load: a window that holds [offset, offset + count).
  virtual Stretch bringIn(FileOffset offset, std::uint32_t count) = 0;
  // The largest pattern the source serves.
  virtual std::uint32_t windowSize() const = 0;
  // Asked once before every load after the first, from the thread that
  // called the scan.
  virtual bool abortRequested() = 0;

  // Starts in one read after the first load.
  virtual std::uint32_t loadSize() const = 0;
  // Called once before the first read: the reads see what the window shows.
  virtual void beforeReads() {}
  // Up to count bytes at offset into to: the bytes read (fewer at the end
  // of the file), or -1 (errno set) when the read failed. Thread-safe when
  // readsInParallel().
  virtual std::int64_t readAt(FileOffset offset, std::uint8_t* to, std::size_t count) = 0;
  virtual bool readsInParallel() const { return false; }
  // A read failed with error; the scan then ends without a hit.
  virtual void readFailed(int error) = 0;
  // After a hit outside the first load: the window is to hold it.
  virtual void holdHit(FileOffset hit, std::uint32_t length) = 0;
};

// How bytes are compared: text ignores letter case, hex is exact.
enum class CaseRule { Exact, IgnoreCase };

// The pattern as the scan compares it (already upper-cased for IgnoreCase).
struct ScanPattern {
  const std::uint8_t* bytes = nullptr;
  int length = 0;
  CaseRule rule = CaseRule::Exact;
};

// The bytes a match may occupy: [begin, end).
struct SearchArea {
  FileOffset begin = 0;
  FileOffset end = 0;
};

// Result (search::Found, NotFound or Aborted) and, when found, the offset
// of the match's first byte.
struct ScanOutcome {
  SearchResult result = search::NotFound;
  FileOffset hit = 0;
};

// from: the lowest offset where a forward match may begin.
ScanOutcome scanForward(const ScanPattern& p, SearchArea area, FileOffset from, SearchSource& src);
// from: the highest offset where a backward match may begin (a candidate
// that would run past the area's end starts at the last one that fits).
ScanOutcome scanBackward(const ScanPattern& p, SearchArea area, FileOffset from, SearchSource& src);

// A FileWindow as a search source: the first load is the window's (it
// holds changes not yet written), the reads go past it to the file, and a
// hit leaves the window holding it; Esc is read from the keyboard. A read
// that fails is fatal ("Read error"), as a window load that fails.
class FileWindowSource : public SearchSource {
 public:
  // Starts in one read: the loads are made a few times the window's size,
  // which halves the cost of the calls without leaving the caches.
  static constexpr std::uint32_t kLoadSize = 256 * 1024;

  FileWindowSource(FileWindow& w, Keyboard* keyboard);
  Stretch bringIn(FileOffset offset, std::uint32_t count) override;
  std::uint32_t windowSize() const override { return w_.bufferSize(); }
  bool abortRequested() override;
  std::uint32_t loadSize() const override { return kLoadSize; }
  void beforeReads() override;
  std::int64_t readAt(FileOffset offset, std::uint8_t* to, std::size_t count) override;
  bool readsInParallel() const override { return parallel_; }
  void readFailed(int error) override;
  void holdHit(FileOffset hit, std::uint32_t length) override;

 private:
  FileWindow& w_;
  Keyboard* keyboard_;
  const bool parallel_;  // two threads may read the file at once
};

}  // namespace bwx
