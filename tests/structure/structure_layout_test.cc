#include "structure/structure_layout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_text.h"
#include "types/type_table.h"

namespace bwx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A compiled definition text and a viewed file on disk, read through a
// real window.
class LayoutTest : public ::testing::Test {
 protected:
  ~LayoutTest() override {
    closeFileWindow(file);
    if (!path.empty()) ::unlink(path.c_str());
  }

  // The structures, one line each, behind the signature line.
  void define(const std::vector<std::string>& lines) {
    std::string text = "BWX 3.10\r\n";
    for (const auto& l : lines) text += l + "\r\n";
    ASSERT_LE(text.size(), kDefTextCapacity);
    std::memcpy(dt.text.data(), text.data(), text.size());
    dt.length = static_cast<std::uint32_t>(text.size());
    dt.text[dt.length] = 0;
    ASSERT_TRUE(splitLines(dt, SplitMode::Load));
    ASSERT_GT(compileDefinitions(dt).structures(), 0) << "the definitions must compile";
  }

  void viewBytes(const Bytes& bytes, std::uint16_t bufferSize = kViewedBufferSize) {
    char name[] = "/tmp/bwx-layout-XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    path = name;
    initFileWindow(file, bufferSize, static_cast<std::uint16_t>(bufferSize / 2), nullptr);
    openFileWindow(path, file);
    ASSERT_EQ(file.size(), bytes.size());
  }

  int indexOf(const std::string& title) {
    StructDef* def = findStructByTitle(dt.compiled, title);
    auto& a = dt.compiled.structArray;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] == def) return static_cast<int>(i);
    return -1;
  }

  LayoutResult lay(const std::string& title, FileOffset at,
                   KeepPositions keep = KeepPositions::No) {
    s.structIndex = static_cast<std::int16_t>(indexOf(title));
    EXPECT_GE(s.structIndex, 0) << title;
    return layoutStructure(s, dt, *findStructByTitle(dt.compiled, title), at, file, keep);
  }

  // (offset, count) of every row, for comparing whole layouts at once.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> rows() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (int i = 0; i < s.rowCount; ++i) out.emplace_back(s.rows[i].offset, s.rows[i].count);
    return out;
  }

  using Rows = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

  DefText dt;
  FileWindow file;
  StructureLayout s;
  std::string path;
};

TEST_F(LayoutTest, BeforeTheFirstLayoutNothingIsShown) {
  EXPECT_EQ(s.layoutError, -1);
  EXPECT_EQ(s.structIndex, -1);
}

TEST_F(LayoutTest, CountsFromLengthByteAndTerminator) {
  define({"/Pascal", "SP 0 name", "U8 1 after", "/Zero", "SC 0 name", "U8 1 after", "/Fixed",
          "SP 2 name", "U8 1 after"});
  viewBytes({0x03, 0x41, 0x42, 0x43, 0x07, 0x00});

  LayoutResult r = lay("Pascal", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(rows(), (Rows{{1, 3}, {4, 1}}));
  EXPECT_EQ(s.rows[0].type, kTypeSP);
  EXPECT_EQ(s.rows[0].flags, typeflag::lengthPrefixed | typeflag::characterDisplay);
  EXPECT_NE(s.variableSize, 0);
  EXPECT_EQ(s.end, 5u);

  lay("Zero", 1);                     // 41 42 43 07 00
  EXPECT_EQ(rows(), (Rows{{1, 5}}));  // the text reaches the file's last byte
  EXPECT_EQ(s.end, 6u);

  lay("Fixed", 0);  // a written count is no length byte read from the file
  EXPECT_EQ(rows(), (Rows{{1, 2}, {3, 1}}));
  EXPECT_EQ(s.variableSize, 0);
}

TEST_F(LayoutTest, TerminatorLookedForThroughTheWindow) {
  define({"/Zero", "SC 0 name", "U8 1 after"});
  Bytes bytes(500, 'x');
  bytes[321] = 0;
  viewBytes(bytes, 64);

  EXPECT_EQ(lay("Zero", 3).error, 0);
  EXPECT_EQ(rows(), (Rows{{3, 319}, {322, 1}}));

  // No terminator before the end of the file: the text ends with the file.
  EXPECT_EQ(lay("Zero", 330).error, 0);
  EXPECT_FALSE(lay("Zero", 330).foundEndOfFile);
  EXPECT_EQ(rows(), (Rows{{330, 170}}));
  EXPECT_EQ(s.end, 500u);
}

TEST_F(LayoutTest, LabelCountsPerEmbeddedRepetition) {
  define({"/Rec", "n: U8 1 length", "C n text", "/Three", "* 3 Rec", "/Alone", "n:", "U8 1",
          "C n text"});
  viewBytes({0x02, 0x41, 0x42, 0x01, 0x43, 0x03, 0x44, 0x45, 0x46});

  EXPECT_EQ(lay("Rec", 0).error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}}));

  EXPECT_EQ(lay("Three", 0).error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 3}}));
  EXPECT_EQ(s.end, 9u);
  EXPECT_NE(s.variableSize, 0);

  EXPECT_EQ(lay("Alone", 0).error, 0);  // a label alone names the next field
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 2}}));
}

// A label's value in its field's byte order and width; a negative or a
// wider-than-32-bit number is no count.
TEST_F(LayoutTest, LabelCountsByTypeOfTheLabelledField) {
  struct Case {
    const char* type;
    Bytes value;
    std::uint32_t count;  // 0: the layout stops with "Invalid count"
  } const cases[] = {
      {"U16BE", {0x00, 0x03}, 3},
      {"U16", {0x03, 0x00}, 3},
      {"WBE", {0x01, 0x02}, 0x102},
      {"DBE", {0x00, 0x00, 0x01, 0x00}, 0x100},
      {"U32BE", {0x00, 0x00, 0x00, 0x05}, 5},
      {"I16BE", {0x00, 0x02}, 2},
      {"I8", {0x7F}, 127},
      {"I8", {0xFF}, 0},
      {"I16", {0xFE, 0xFF}, 0},
      {"I32", {0x00, 0x00, 0x00, 0x80}, 0},
      {"I32BE", {0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"U32", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
      {"U64", {0x04, 0, 0, 0, 0, 0, 0, 0}, 4},
      {"Q", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 0xFFFFFFFF},
      {"U64", {0, 0, 0, 0, 1, 0, 0, 0}, 0},
      {"QBE", {0, 0, 0, 0, 0, 0, 0, 0x06}, 6},
      {"U64BE", {0x01, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"I64", {0x03, 0, 0, 0, 0, 0, 0, 0}, 3},
      {"I64", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0},
      {"I64BE", {0x80, 0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    define({"/Rec", std::string("n: ") + c.type + " 1", "* n Byte", "/Byte", "U8 1"});
    Bytes bytes = c.value;
    bytes.resize(bytes.size() + 8, 0x55);
    closeFileWindow(file);
    if (!path.empty()) ::unlink(path.c_str());
    viewBytes(bytes);
    const LayoutResult r = lay("Rec", 0);
    if (c.count == 0) {
      EXPECT_EQ(r.error, msg::InvalidCount);
      EXPECT_EQ(s.rowCount, 1);
    } else {
      EXPECT_EQ(r.error, 0);
      // The rows stop at the file's end; a small count lays out all of them.
      const auto expected = std::min<std::uint32_t>(c.count, 8);
      EXPECT_EQ(static_cast<std::uint32_t>(s.rowCount), 1 + expected);
    }
  }
}

TEST_F(LayoutTest, LabelsStartingWithRAreFields) {
  define({"/Rec", "rev: U8 1 revision", "records: U16BE 1", "R --- names ---", "C records names",
          "Rtext"});
  viewBytes({0x07, 0x00, 0x03, 0x41, 0x42, 0x43, 0x44});
  EXPECT_EQ(lay("Rec", 0).error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}, {3, 1}, {3, 3}, {6, 1}}));
  EXPECT_EQ(s.rows[0].type, kTypeU8);
  EXPECT_EQ(s.rows[2].type, kTypeR);
  EXPECT_EQ(s.rows[4].type, kTypeR);
}

TEST_F(LayoutTest, BlankLedTitleIsEmbedded) {
  define({"/ Header", "U16 1 magic", "/File", "*  1   Header", "U8 1 after"});
  viewBytes({0x01, 0x02, 0x03});
  EXPECT_EQ(lay("File", 0).error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {2, 1}}));
}

TEST_F(LayoutTest, LabelFaultsStopAfterTheirLine) {
  define({"/NotLabelable", "n:", "F32 1", "C n text", "U8 1", "/NoRowYet", "U8 1", "n:", "C n text",
          "U8 1"});
  viewBytes(Bytes(16, 5));

  LayoutResult r = lay("NotLabelable", 0);
  EXPECT_EQ(r.error, msg::InvalidLabelReference);
  EXPECT_EQ(r.errorLine, 4);                  // the line that uses the label
  EXPECT_EQ(rows(), (Rows{{0, 1}, {4, 1}}));  // the C row is made with count 1, then it stops
  EXPECT_EQ(s.layoutError, msg::InvalidLabelReference);

  // The label names the very line that uses it, which has no row yet.
  r = lay("NoRowYet", 0);
  EXPECT_EQ(r.error, msg::LabelNotFound);
  EXPECT_EQ(r.errorLine, 9);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}}));
}

TEST_F(LayoutTest, PositionDirectives) {
  define({"/Inner", ". 6", "U8 1 at six", "- 3", "U8 1 back", "/Outer", "U8 1", "+ 2", "U8 1",
          "* 1 Inner"});
  viewBytes(Bytes(32, 0));

  // "." counts from the outermost structure's base, also inside Inner.
  EXPECT_EQ(lay("Outer", 10).error, 0);
  EXPECT_EQ(rows(), (Rows{{10, 1}, {13, 1}, {16, 1}, {14, 1}}));
  EXPECT_EQ(s.end, 15u);
  EXPECT_EQ(s.base, 10u);
}

TEST_F(LayoutTest, RecursionIsStopped) {
  define({"/Self", "U8 1", "* 1 Self", "/A", "U8 1", "* 1 B", "/B", "U8 1", "* 1 A", "/Twice",
          "* 2 Leaf", "* 1 Leaf", "/Leaf", "U16 1"});
  viewBytes(Bytes(16, 0));

  LayoutResult r = lay("Self", 0);
  EXPECT_EQ(r.error, msg::StopRecursive);
  EXPECT_EQ(r.errorLine, 3);  // the embedding line
  r = lay("A", 0);
  EXPECT_EQ(r.error, msg::StopRecursive);
  EXPECT_EQ(r.errorLine, 9);  // B's line that embeds A again
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 1}}));

  // The same structure in a row, or again later, is no recursion.
  r = lay("Twice", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.errorLine, -1);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {2, 1}, {4, 1}}));
}

// As deep as a definition file can nest structures, and a loop closed at
// the bottom of it.
TEST_F(LayoutTest, DeepEmbedding) {
  std::vector<std::string> lines;
  const int depth = 1300;
  for (int i = 0; i < depth; ++i) {
    lines.push_back("/S" + std::to_string(i));
    lines.push_back("* 1 S" + std::to_string(i + 1));
  }
  lines.push_back("/S" + std::to_string(depth));
  lines.push_back("U8 1");
  lines.push_back("* 1 S0");
  define(lines);
  viewBytes(Bytes(4, 0));

  EXPECT_EQ(lay("S0", 0).error, msg::StopRecursive);
  EXPECT_EQ(rows(), (Rows{{0, 1}}));
  EXPECT_EQ(s.rows[0].line, 2 * depth + 2);
  EXPECT_EQ(lay("S1", 0).error, msg::StopRecursive);  // the loop closes through S0
}

TEST_F(LayoutTest, EndOfFileAndEmptyStructure) {
  define({"/Long", "U32 1", "/Two", "U8 1", "U32 1", "/Nothing", "+ 1", "R just a remark"});
  viewBytes(Bytes(8, 1));

  // At the file size nothing is laid out, and no end-of-file notice comes.
  LayoutResult r = lay("Long", 8);
  EXPECT_FALSE(r.foundEndOfFile);
  EXPECT_EQ(r.error, msg::EmptyStructure);

  r = lay("Long", 6);  // the only row runs past the end and is dropped
  EXPECT_TRUE(r.foundEndOfFile);
  EXPECT_EQ(r.error, msg::EmptyStructure);
  EXPECT_EQ(s.rowCount, 0);

  r = lay("Two", 4);
  EXPECT_TRUE(r.foundEndOfFile);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(rows(), (Rows{{4, 1}}));

  // A remark is a row of its own, at the position it stands, covering nothing.
  r = lay("Nothing", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(rows(), (Rows{{1, 1}}));
  EXPECT_EQ(s.rows[0].type, kTypeR);
  EXPECT_EQ(s.end, 1u);
}

// More rows than the table holds: the first ones are shown, and the record
// still ends where all its rows would, so the next record starts there.
TEST_F(LayoutTest, RowLimit) {
  define({"/Bytes", "* 3000 One", "/One", "U8 1", "/Remarks", "* 3000 Note", "/Note", "R note",
          "/Counted", "* 2100 One", "n: U8 1", "C n tail", "U8 1 after"});
  Bytes bytes(8000, 0);
  bytes[2100] = 5;
  viewBytes(bytes);

  LayoutResult r = lay("Bytes", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(s.rowCount, kMaxLayoutRows);
  EXPECT_EQ(s.rows[kMaxLayoutRows - 1].offset, 2047u);
  EXPECT_EQ(s.end, 3000u);
  EXPECT_EQ(layoutNext(s, dt, file).outcome, StepOutcome::LaidOut);
  EXPECT_EQ(s.base, 3000u);
  EXPECT_EQ(s.rows[0].offset, 3000u);
  EXPECT_EQ(layoutPrevious(s, dt, file).outcome, StepOutcome::LaidOut);
  EXPECT_EQ(s.base, 0u);

  r = lay("Remarks", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(s.rowCount, kMaxLayoutRows);

  // A label count behind the cut is read from the file all the same.
  r = lay("Counted", 0);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(s.end, 2100u + 1 + 5 + 1);
  EXPECT_NE(s.variableSize, 0);

  r = lay("One", 0);
  EXPECT_FALSE(r.cut);
  EXPECT_FALSE(s.cut);
}

// A record too long to walk to its end: its first rows are shown, and there
// is no size to step by.
TEST_F(LayoutTest, CutRecordWithoutAnEnd) {
  define({"/Huge", "n: U32 1", "* n Rec", "/Rec", "U8 1", "+ 0"});
  Bytes bytes(1 << 21, 0);
  bytes[0] = 0xFF, bytes[1] = 0xFF, bytes[2] = 0xFF;  // 16777215 records
  viewBytes(bytes);
  const LayoutResult r = lay("Huge", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.cut);
  EXPECT_FALSE(s.sizeKnown);
  EXPECT_EQ(s.rowCount, kMaxLayoutRows);
  EXPECT_EQ(layoutNext(s, dt, file).outcome, StepOutcome::Refused);
  EXPECT_EQ(layoutPrevious(s, dt, file).outcome, StepOutcome::Refused);
}

TEST_F(LayoutTest, HugeCountsEndAtTheFileOrTheRowLimit) {
  define({"/Wide",      "n: U32 1", "U32 n values", "U8 1 never", "/Many",    "n: U32 1",
          "* n One",    "/One",     "U8 1",         "/Skips",     "n: U32 1", "* n Skip",
          "U8 1 never", "/Skip",    "+ 3",          "/Wander",    "n: U32 1", "* n Excursion",
          "/Excursion", "+ 10",     "- 7",          "/Still",     "n: U32 1", "* n Anchor",
          "U8 1 after", "/Anchor",  ". 7"});
  Bytes bytes(3000, 0);
  const Bytes fourBillion = {0x00, 0x28, 0x6B, 0xEE};
  std::copy(fourBillion.begin(), fourBillion.end(), bytes.begin());
  viewBytes(bytes);

  // 4e9 elements of four bytes: the position passes the end instead of wrapping.
  LayoutResult r = lay("Wide", 0);
  EXPECT_TRUE(r.foundEndOfFile);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}}));
  EXPECT_EQ(s.end, 4u + 4'000'000'000ull * 4);

  r = lay("Many", 0);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.cut);
  EXPECT_EQ(s.rowCount, kMaxLayoutRows);

  // Repetitions that make no row: they end exactly where running every
  // one of them would.
  r = lay("Skips", 0);  // 4 + 3k reaches 3001 first
  EXPECT_TRUE(r.foundEndOfFile);
  EXPECT_EQ(s.end, 3001u);

  r = lay("Wander", 0);  // ... 2989 -> 2999 -> 2992, then 3002 ends the body
  EXPECT_TRUE(r.foundEndOfFile);
  EXPECT_EQ(s.end, 3002u);
  EXPECT_EQ(s.rowCount, 0);
  EXPECT_EQ(r.error, msg::EmptyStructure);

  r = lay("Still", 0);  // every repetition goes back to offset 7
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {7, 1}}));
}

TEST_F(LayoutTest, NextAndPreviousRecord) {
  define({"/Sixteen", "U8 16", "/Var", "n: U8 1", "C n"});
  viewBytes(Bytes(40, 1));

  lay("Sixteen", 10);
  EXPECT_EQ(layoutPrevious(s, dt, file).outcome, StepOutcome::Refused);  // 16 > 10
  StepResult next = layoutNext(s, dt, file);
  EXPECT_EQ(next.outcome, StepOutcome::LaidOut);
  EXPECT_EQ(s.base, 26u);
  EXPECT_TRUE(next.layout.foundEndOfFile);  // 26 + 16 runs past 40
  EXPECT_EQ(s.layoutError, msg::EmptyStructure);
  EXPECT_EQ(layoutNext(s, dt, file).outcome, StepOutcome::Refused);  // after a failed layout

  lay("Sixteen", 16);
  StepResult prev = layoutPrevious(s, dt, file);
  EXPECT_EQ(prev.outcome, StepOutcome::LaidOut);
  EXPECT_EQ(prev.layout.error, 0);
  EXPECT_EQ(s.base, 0u);
  EXPECT_EQ(s.end, 16u);

  lay("Var", 20);
  EXPECT_EQ(layoutPrevious(s, dt, file).outcome, StepOutcome::VariableSize);
  EXPECT_EQ(s.base, 20u);
  EXPECT_EQ(layoutNext(s, dt, file).outcome, StepOutcome::LaidOut);
  EXPECT_EQ(s.base, 22u);

  s.structIndex = -1;
  EXPECT_EQ(layoutNext(s, dt, file).outcome, StepOutcome::Refused);
}

TEST_F(LayoutTest, KeptPositionsStayInsideShorterRows) {
  define({"/Var", "n: U8 1", "C n text"});
  viewBytes({0x08, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x02, 'i', 'j'});

  lay("Var", 0);
  s.rows[1].firstShown = 4;
  s.rows[1].currentElement = 6;
  s.rows[0].currentElement = 0;
  lay("Var", 0, KeepPositions::Yes);
  EXPECT_EQ(s.rows[1].currentElement, 6u);
  EXPECT_EQ(s.rows[1].firstShown, 4u);

  // The next record's text is two characters long.
  ASSERT_EQ(layoutNext(s, dt, file).outcome, StepOutcome::LaidOut);
  EXPECT_EQ(s.rows[1].count, 2u);
  EXPECT_EQ(s.rows[1].currentElement, 1u);
  EXPECT_EQ(s.rows[1].firstShown, 1u);

  lay("Var", 0, KeepPositions::No);
  EXPECT_EQ(s.rows[1].currentElement, 0u);
  EXPECT_EQ(s.rows[1].firstShown, 0u);
}

TEST_F(LayoutTest, RowAtOffset) {
  define({"/Mixed", "U8 1", "U16 3 words", "T16 88 split", "R remark", "SC 0 text"});
  viewBytes({1, 2, 0, 3, 0, 4, 0, 0xAA, 0xBB, 'h', 'i', 0});

  ASSERT_EQ(lay("Mixed", 0).error, 0);
  EXPECT_EQ(rows(), (Rows{{0, 1}, {1, 3}, {7, 2}, {9, 1}, {9, 3}}));
  struct Case {
    FileOffset offset;
    int row;
    std::uint32_t element;
  };
  const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {4, 1, 1},  {6, 1, 2},
                        {8, 2, 0}, {9, 3, 0}, {10, 4, 1}, {11, 4, 2}};
  for (const auto& c : cases) {
    int row = rowAtOffset(s, c.offset);
    EXPECT_EQ(row, c.row) << c.offset;
    EXPECT_EQ(s.rows[row].currentElement, c.element) << c.offset;
  }
  s.rows[0].currentElement = 0;
  EXPECT_EQ(rowAtOffset(s, 12), 0);
}

}  // namespace
}  // namespace bwx
