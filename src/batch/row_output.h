#pragma once
// One layout row as the batch output writes it: as the structure pane's
// line, every element shown, or as a JSON object.

#include <string>

#include "batch/batch_fault.h"
#include "platform/glyphs.h"
#include "structure/structure_view_data.h"

namespace bwx {

struct LayoutRow;

// Appends bytes as the terminal would draw them: printable ASCII as it
// is, every other byte as its glyph in the given set.
void appendGlyphs(std::string& out, std::string_view bytes, GlyphSet glyphs);

// The geometry of the text lines: file offsets and the pane's default
// caption width.
RowGeometry batchRowGeometry();

// The row's line as the structure pane draws it, without its scroll
// markers (the whole row is there) and trailing blanks, each character
// going out as the terminal would draw it, followed by a newline.
void appendTextRow(std::string& out, const RowSource& src, const LayoutRow& row, GlyphSet glyphs);

// {"offset":…, "caption":…, "type":…, "size":…, "values":[…]}: numbers
// as JSON numbers, characters as one string, anything else as the text
// the pane shows. A long row goes out as it is made.
void appendJsonRow(BatchOutput& out, const RowSource& src, const LayoutRow& row);

// What a JSON value of the type is made from: its element texts as the
// pane shows them, read back by the kind of display the type has.
enum class JsonValueKind { Characters, Parts, Hex, Decimal, Floating, Shown };
JsonValueKind jsonValueKind(int type);
// One element's value from its shown text.
void appendJsonValue(std::string& out, JsonValueKind kind, std::string_view shown);

}  // namespace bwx
