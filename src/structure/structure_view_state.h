#pragma once
// StructureViewState: what the structure view keeps for the whole run
// besides the layout itself: the rows on screen, the current row, the
// offset column's mode and the caption width.

#include <cstdint>
#include <deque>

#include "fileio/file_window.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_row.h"

namespace bwx {

// Where the view was before it followed a link: the structure, where it
// was laid out, and the rows on screen.
struct ViewedPlace {
  std::int16_t structIndex = -1;
  FileOffset base = 0;
  FileOffset cursor = 0;
  std::int16_t topRow = 0;
  std::int16_t currentRow = 0;
  LinkScope outer;  // the labels the structure there read from the record that linked it
};

// The places the back key returns to; the oldest give way beyond this.
inline constexpr std::size_t kLinkHistory = 64;

// StructureViewState: the structure view's scroll position and display settings.
struct StructureViewState {
  std::int16_t topRow = 0;
  std::int16_t currentRow = 0;
  OffsetMode offsetMode = OffsetMode::File;
  std::int16_t captionWidth = 16;
  // Offset of the current element from the structure's base.
  std::uint32_t localOffset = 0;
  // The element the title line counts: the current one, or the one being
  // edited in a text or a split field.
  std::uint32_t titleElement = 0;
  // Laid out again at the dump cursor after every move of it.
  bool pinned = false;
  // The places before each link followed, the newest last.
  std::deque<ViewedPlace> linkHistory;
};

}  // namespace bwx
