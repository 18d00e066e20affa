#pragma once
// SearchSpec (a search pattern, its replacement and the settings the search
// dialog keeps between commands) and the search result codes.

#include <array>
#include <cstdint>
#include <optional>

#include "base/messages.h"
#include "fileio/file_window.h"

namespace bwx {

// Patterns and replacements hold up to this many bytes.
inline constexpr int kMaxPattern = 21;

// What a search or a replace came to.
enum class SearchResult : std::uint8_t {
  Found,  // hitOffset holds the match's first byte
  NotFound,
  Aborted,         // Esc during the scan
  BlockNotMarked,  // a search in the block without one
  OutOfBlock,      // search-next from a hit outside the block
  Cancelled,       // dialog left with Esc or an empty pattern
  Stopped,         // replace stopped by the user or refused
};
namespace search {
using enum SearchResult;
}  // namespace search

// The message a search that ended so shows, if any.
[[nodiscard]] constexpr std::optional<MessageCode> messageOf(SearchResult r) {
  switch (r) {
    case SearchResult::BlockNotMarked: return msg::BlockNotMarked;
    case SearchResult::OutOfBlock: return msg::SearchOutBlock;
    case SearchResult::Aborted: return msg::AbortByUser;
    case SearchResult::NotFound: return msg::TargetNotFound;
    default: return std::nullopt;
  }
}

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
