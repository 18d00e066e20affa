#pragma once
// SearchSpec (a search pattern, its replacement and the settings the search
// dialog keeps between commands) and the search result codes.

#include <array>
#include <cstdint>

#include "base/messages.h"
#include "fileio/file_window.h"

namespace bwx {

// Patterns and replacements hold up to this many bytes.
inline constexpr int kMaxPattern = 21;

// Search results are message codes: 22 to 25 are shown as messages.
namespace search {
inline constexpr MessageCode BlockNotMarked = msg::BlockNotMarked;  // 22
inline constexpr MessageCode OutOfBlock = msg::SearchOutBlock;      // 23
inline constexpr MessageCode Aborted = msg::AbortByUser;            // 24
inline constexpr MessageCode NotFound = msg::TargetNotFound;        // 25
inline constexpr MessageCode Cancelled = 26;  // dialog left with Esc or an empty pattern
inline constexpr MessageCode Stopped = 27;    // replace stopped by the user or refused
inline constexpr MessageCode Found = 28;      // hitOffset holds the match's first byte
}  // namespace search

// One search's pattern and settings; the dump views keep one for the whole
// run, the definition editor another.
struct SearchSpec {
  FileOffset hitOffset = 0;
  std::int16_t patternLength = 0;
  std::int16_t replacementLength = 0;
  std::int16_t backward = 0;  // nonzero: backward
  std::uint16_t inBlock = 0;  // 1: the marked block only
  std::int16_t hexInput = 0;  // nonzero: hex line edited, case kept when matching
  std::array<std::uint8_t, kMaxPattern + 1> pattern{};
  std::array<std::uint8_t, kMaxPattern + 1> upperPattern{};
  std::array<std::uint8_t, kMaxPattern + 1> replacement{};
};

// Fills upperPattern from pattern for patternLength bytes.
void fillUpperPattern(SearchSpec& spec);

}  // namespace bwx
