#pragma once
// The pattern fields of the search and replace dialogs: a text line and a
// hexadecimal line showing the same bytes, edited in place.

#include <array>
#include <cstdint>
#include <functional>

#include "search/search_spec.h"

namespace bwx {

class Console;

// The bytes one field edits and its length field.
struct PatternField {
  std::array<std::uint8_t, kMaxPattern + 1>& bytes;
  std::int16_t& length;
};

enum class Dimmed { No, Yes };

// Edits field with the text line at row and the hex line at row + 2, both
// from col; the direction and area words go frameDistance rows above, into
// the gaps of the dialog's title. F2, F4 and Tab change spec's settings.
// Returns the length, or 0 when cancelled (Esc, or Enter on nothing).
// F1 and Alt-H show help where it is given (the key bar names it then).
int editPattern(Console& c, SearchSpec& spec, int row, int col, PatternField field,
                int frameDistance, const std::function<void()>& help = {});
// Draws both lines of count bytes; the line being edited (spec's input
// mode) in the input colour unless dimmed.
void showPattern(Console& c, const SearchSpec& spec, int row, int col, const std::uint8_t* bytes,
                 int count, Dimmed dimmed);

}  // namespace bwx
