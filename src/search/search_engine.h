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

// Where the scan gets its bytes from.
class SearchSource {
 public:
  virtual ~SearchSource() = default;
  // The first load: a window that holds [offset, offset + count).
  virtual Stretch bringIn(FileOffset offset, std::uint32_t count) = 0;
  // A load of up to windowSize() bytes from start.
  virtual Stretch loadFrom(FileOffset start) = 0;
  virtual std::uint32_t windowSize() const = 0;
  // Asked once before every load after the first.
  virtual bool abortRequested() = 0;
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
  MessageCode result = search::NotFound;
  FileOffset hit = 0;
};

// from: the lowest offset where a forward match may begin.
ScanOutcome scanForward(const ScanPattern& p, SearchArea area, FileOffset from, SearchSource& src);
// from: the highest offset where a backward match may begin (a candidate
// that would run past the area's end starts at the last one that fits).
ScanOutcome scanBackward(const ScanPattern& p, SearchArea area, FileOffset from, SearchSource& src);

// A FileWindow as a search source: loads go through the window, so a hit
// leaves the window holding it; Esc is read from the keyboard.
class FileWindowSource : public SearchSource {
 public:
  FileWindowSource(FileWindow& w, Keyboard* keyboard) : w_(w), keyboard_(keyboard) {}
  Stretch bringIn(FileOffset offset, std::uint32_t count) override;
  Stretch loadFrom(FileOffset start) override;
  std::uint32_t windowSize() const override { return w_.bufferSize; }
  bool abortRequested() override;

 private:
  Stretch current() const;
  FileWindow& w_;
  Keyboard* keyboard_;
};

}  // namespace bwx
