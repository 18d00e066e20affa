#pragma once
// DumpView (the ASCII and hex views' descriptors) and DumpState (line width,
// line shift and top of the view, shared by both).

#include <cstdint>
#include <map>

#include "fileio/file_window.h"

namespace bwx {

// Line width, line shift and top of the view, shared by both dumps, and
// the numbers of the last refresh.
struct DumpState {
  std::uint32_t lineWidth = 0;
  // No width was chosen (by the settings, F4, + or -): each refresh fits
  // the line to the view and the screen (fittedLineWidth).
  bool widthFollowsScreen = false;
  std::uint32_t lineShift = 0;
  FileOffset topOffset = 0;
  std::uint32_t screenBytes = 0;
  FileOffset cursorLineStart = 0;
  std::uint32_t cursorColumn = 0;
  // Esc in a dump asks before quitting while a change can be undone: the
  // undo history ends with the program.
  bool escapeAsks = true;
};

// Bytes typed over the file's ones while a dump is edited: shown instead of
// them, in their colour.
struct DumpOverlay {
  const std::map<FileOffset, std::uint8_t>* typed = nullptr;
  std::uint8_t colour = 0;
};

// One dump view's descriptor: how a byte is drawn, the offset column and
// the horizontal window (firstColumn, visibleBytes).
struct DumpView {
  std::int16_t cellsPerByte = 1;
  bool showOffsets = false;
  std::int16_t firstColumn = 0;
  std::int16_t visibleBytes = 0;
  // The hex dump shows each line's bytes as characters too, after the hex.
  bool charColumn = false;
  // The cursor stands in the characters beside the hex rather than in the
  // hex (a click there put it there): an edit types characters.
  bool cursorInChars = false;
  const DumpOverlay* overlay = nullptr;  // set while the view is edited
};

}  // namespace bwx
