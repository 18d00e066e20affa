// The bundled definitions as a whole: the file's form, and captions and
// remark rows that the structure view shows whole.

#include "format_fixture.h"

namespace bwx {
namespace {

class BundledDefs : public test::FormatTest {};

TEST_F(BundledDefs, EveryFileLineEndsInCrLfAndTheTextCompiles) {
  std::string text = test::readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
  EXPECT_EQ(text.rfind("BWX 3.10\r\n", 0), 0u);
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_EQ(text[i - 1], '\r') << "byte " << i;
    }
  }
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(dt_.errors.errorCount, 0);
}

// A remark row is shown up to the screen's width, so every bundled remark
// is shown whole on 80 columns. Captions are the format's own names in
// full: the view cuts them to its caption column, and the batch output
// carries them whole; even the longest leaves room for a value on a line.
TEST_F(BundledDefs, CaptionsFitTheStructureView) {
  for (int i = 1; i < dt_.lineCount; ++i) {
    LineBuffer buf;
    std::string_view text = *prepareLine(dt_, i, buf);
    if (lineKind(text) == LineKind::Remark) {
      EXPECT_LE(text.size() - 1, 79u) << "line " << i + 1;
      EXPECT_EQ(text, dt_.line(i)) << "a \";\" cuts the remark short";
    } else if (lineKind(text) == LineKind::Field) {
      FieldLine f = parseFieldLine(text, buf);
      if (f.type == "*") continue;  // the title of an embedded structure
      EXPECT_LE(f.text.size(), 79u) << "line " << i + 1 << ": " << f.text;
    }
  }
}

}  // namespace
}  // namespace bwx
