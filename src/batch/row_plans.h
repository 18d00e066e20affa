#pragma once
// The batch output's lines of a long walk, made from what each definition
// line's rows share: the caption column, the JSON keys, the width a value
// is cut to, a remark's whole line. These are prepared at a line's first
// row and reused for every further row of that line of the same type and
// count; a row with more to it (several elements, split fields, texts,
// checksums, links) is written the long way. The lines are byte for byte
// those of appendTextRow and appendJsonRow.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/batch_fault.h"
#include "batch/row_output.h"
#include "platform/glyphs.h"
#include "structure/structure_view_data.h"

namespace bwx {

class RowPlans {
 public:
  // For rows over file from the definitions of dt: valid while neither
  // changes.
  RowPlans(const DefText& dt, FileWindow& file, GlyphSet glyphs);

  void appendText(std::string& out, const RowSource& src, const LayoutRow& row);
  void appendJson(BatchOutput& out, const RowSource& src, const LayoutRow& row);

 private:
  enum class Shape : std::uint8_t { Unmade, Long, Remark, Value };
  struct Plan {
    Shape shape = Shape::Unmade;
    std::uint8_t type = 0;
    std::uint32_t count = 0;
    bool named = false;       // the value's name follows it
    std::uint32_t width = 0;  // text: the value's column, its name included
    JsonValueKind kind = JsonValueKind::Shown;
    std::string text;  // Remark: the whole line; Value: the caption column and its blank
    std::string json;  // what follows the offset: a remark's whole row, a value's keys
  };
  Plan& planFor(const RowSource& src, const LayoutRow& row);
  void make(Plan& plan, const RowSource& src, const LayoutRow& row);
  // The value's text as the pane shows it, its name behind it; false (and
  // no text) where the element does not lie wholly in the file.
  bool valueText(const RowSource& src, const LayoutRow& row, bool named, char* text,
                 std::size_t& length);

  GlyphSet glyphs_;
  int offsetDigits_;
  std::vector<Plan> plans_;  // by definition line
};

}  // namespace bwx
