#include "structure/structure_view.h"

#include <optional>

#include "structure_view_fixture.h"

namespace bwx {
namespace {

using test::bytesOf;
using test::StructureFixture;

std::vector<std::uint8_t> counting(int n) {
  std::vector<std::uint8_t> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<std::uint8_t>(i));
  return v;
}

TEST(StructureView, PaneShowsRowsWithTheirTypesAndTheCurrentElement) {
  StructureFixture f({"/Record", "U8 20 bytes", "R a remark", "SC 10 text", "W 1 word"}, [] {
    auto v = counting(20);
    for (int b : {0x41, 0x42, 0x00, 1, 2, 3, 4, 5, 6, 7, 0xFE, 0xFF})
      v.push_back(static_cast<std::uint8_t>(b));
    return v;
  }());
  ASSERT_TRUE(f.layOut());
  f.view().offsetMode = OffsetMode::None;
  const Pane& pane = f.program.layout().pane(ViewMode::StructureView);
  f.look([&] {
    const std::string u8 = f.paneLine(0);
    EXPECT_EQ(u8.substr(0, 17), "           bytes\xB3");
    EXPECT_EQ(u8.substr(17, 8), "0   1   ");
    EXPECT_EQ(u8[79], '\x10');
    EXPECT_EQ(f.paneLine(1).substr(0, 10), " a remark ");
    EXPECT_EQ(f.paneLine(2).substr(17, 10), "AB        ");
    EXPECT_EQ(f.paneLine(2)[79], '\xB3');
    EXPECT_EQ(f.paneLine(3).substr(17, 5), "FFFE ");
    // The current element in the cursor colour, over the type's width.
    const int row = pane.top + 1;
    EXPECT_EQ(f.fake.cell(row, 17).attr, pane.colour(PaneRole::Cursor));
    EXPECT_EQ(f.fake.cell(row, 20).attr, pane.colour(PaneRole::Cursor));
    EXPECT_EQ(f.fake.cell(row, 21).attr, pane.colour(PaneRole::Text));
    // The title line's side fields: the size and the row counter.
    EXPECT_EQ(f.fake.row(pane.top).substr(0, 11), "        32 ");
    EXPECT_EQ(f.fake.row(pane.top).substr(69, 11), "    1/4    ");
  });
  // Element 15 is the first beyond the 15 that fit: the row scrolls by one.
  f.fake.keys("END HOME");
  for (int i = 0; i < 15; ++i) f.fake.keys("RIGHT");
  f.look([&] {
    const std::string u8 = f.paneLine(0);
    EXPECT_EQ(u8[16], '\x11');
    EXPECT_EQ(u8.substr(17, 4), "1   ");
    EXPECT_EQ(f.fake.cell(pane.top + 1, 17 + 14 * 4).attr, pane.colour(PaneRole::Cursor));
  });
  f.run("");
  EXPECT_EQ(f.row(0).currentElement, 15u);
  EXPECT_EQ(f.program.viewedFile().cursor, 15u);
  EXPECT_EQ(f.program.viewedFile().mark.start, 15u);
  EXPECT_EQ(f.program.viewedFile().mark.length, 1u);
}

TEST(StructureView, BitByBitFieldShowsAllItsDigitsAtEveryWidth) {
  for (int columns : {80, 132}) {
    SCOPED_TRACE(columns);
    StructureFixture f({"/S", "T32 0 flags"}, bytesOf({0x01, 0x00, 0x00, 0x80}), columns);
    ASSERT_TRUE(f.layOut());
    if (columns == 132) {
      f.view().captionWidth = 0;
      f.view().offsetMode = OffsetMode::None;
    }
    const int first = columns == 132 ? 1 : 27;
    f.look([&] {
      const std::string line = f.paneLine(0);
      EXPECT_EQ(line.substr(first, 32), "10000000000000000000000000000001");
      EXPECT_EQ(line.substr(first + 32, columns - 1 - first - 32),
                std::string(columns - 1 - first - 32, ' '));
      EXPECT_EQ(line[columns - 1], '\xB3');
    });
    f.run("");
  }
}

TEST(StructureView, SplitFieldTitleShowsTheBitsOfThePart) {
  StructureFixture f({"/S", "T16 4C parts"}, bytesOf({0x34, 0x12}));
  ASSERT_TRUE(f.layOut());
  f.look([&] { EXPECT_EQ(f.fake.row(0).substr(0, 10), " 16/12-15 "); });
  f.fake.keys("RIGHT");
  f.look([&] { EXPECT_EQ(f.fake.row(0).substr(0, 10), " 16/ 0-11 "); });
  f.run("");
}

TEST(StructureView, GoToPromptsKeepToTheirLimits) {
  // 0x20 bytes laid out at 0x10: a at local 0..F, b at local 10..1F.
  struct Case {
    const char* keys;
    int row;
    std::uint32_t element;
  };
  const Case cases[] = {
      {"CTRLF1 F5 1 4 ENTER", 1, 2},               // local 0x14
      {"CTRLF1 F5 1 F ENTER", 1, 7},               // the last local offset
      {"CTRLF1 F5 2 0 ENTER SPACE ESCAPE", 0, 0},  // beyond the structure: refused
      {"F5 1 5 ENTER", 0, 5},                      // global 0x15
      {"F5 F ENTER SPACE ESCAPE", 0, 0},           // before the base: refused
      {"F5 3 0 ENTER SPACE ESCAPE", 0, 0},         // at the end: refused
      {"F4 2 ENTER", 1, 0},
      {"F4 3 ENTER SPACE ESCAPE", 0, 0},
      {"F6 1 6 ENTER", 0, 15},
      {"F6 1 7 ENTER SPACE ESCAPE", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    StructureFixture f({"/S", "U8 16 a", "U16 8 b"}, counting(0x40));
    ASSERT_TRUE(f.layOut(0x10));
    f.run(c.keys);
    EXPECT_EQ(f.view().currentRow, c.row);
    EXPECT_EQ(f.row(c.row).currentElement, c.element);
  }
}

// A structure laid out past 4 GiB of a sparse file: its file offsets are
// shown and typed in the file's digits, its local ones as in any file.
TEST(StructureView, LaidOutPastFourGiB) {
  constexpr FileOffset kBase = 0x140000000;
  StructureFixture f({"/S", "U8 16 a", "U16 8 b"}, counting(0x40));
  f.file.truncateTo(6ull << 30);
  f.file.poke(kBase + 5, 0x77);
  openFileWindow(f.program.viewedName(), f.program.viewedFile().file);
  ASSERT_TRUE(f.layOut(kBase));
  f.look([&] { EXPECT_EQ(f.paneLine(0).substr(0, 11), " 140000000:") << f.paneLine(0); });
  f.fake.keys("F5 '140000005' ENTER");
  f.look([&] {
    EXPECT_EQ(f.row(0).currentElement, 5u);
    EXPECT_EQ(f.program.viewedFile().cursor, kBase + 5);
    EXPECT_NE(f.paneLine(0).find("119"), std::string::npos) << f.paneLine(0);  // 0x77
  });
  f.fake.keys("F5 '140000020' ENTER SPACE ESCAPE");  // the structure's end: refused
  f.fake.keys("CTRLF1 F5 '14' ENTER");
  f.look([&] {
    EXPECT_EQ(f.row(1).currentElement, 2u);
    EXPECT_EQ(f.paneLine(1).substr(0, 10), " 00000010:") << f.paneLine(1);
  });
  f.run("");
  EXPECT_EQ(f.view().currentRow, 1);
}

TEST(StructureView, RefusedGoToSaysValueOutOfRange) {
  StructureFixture f({"/S", "U8 16 a"}, counting(0x20));
  ASSERT_TRUE(f.layOut());
  f.fake.keys("F5 2 0 ENTER");
  f.look([&] { EXPECT_NE(f.fake.screenText().find("Value out of range"), std::string::npos); });
  f.run("SPACE ESCAPE");
}

TEST(StructureView, NextAndPreviousRecordStepByTheStructuresSize) {
  StructureFixture f({"/S", "U8 2 pair"}, counting(6));
  ASSERT_TRUE(f.layOut(2));
  f.run("RIGHT CTRLPGDOWN");
  EXPECT_EQ(f.program.structure().base, 4u);
  EXPECT_EQ(f.row(0).currentElement, 1u);  // positions survive the step
  EXPECT_EQ(f.program.viewedFile().cursor, 5u);
  const int bells = f.fake.bells();
  f.run("CTRLPGDOWN");  // the record ends at the end of the file
  EXPECT_EQ(f.program.structure().base, 4u);
  EXPECT_EQ(f.fake.bells(), bells + 1);
  f.run("CTRLPGUP CTRLPGUP");
  EXPECT_EQ(f.program.structure().base, 0u);
  f.fake.advance(20);
  f.run("CTRLPGUP");  // nothing in front of offset 0
  EXPECT_EQ(f.program.structure().base, 0u);
  EXPECT_EQ(f.fake.bells(), bells + 2);
}

TEST(StructureView, PreviousRecordOfAVariableSizeIsRefused) {
  StructureFixture f({"/S", "n: U8 1 length", "C n text"}, bytesOf({2, 'A', 'B', 2, 'C', 'D'}));
  ASSERT_TRUE(f.layOut(3));
  f.fake.keys("CTRLPGUP");
  f.look([&] {
    EXPECT_NE(f.fake.screenText().find("Sorry, variable size of structure"), std::string::npos);
  });
  f.run("SPACE");
  EXPECT_EQ(f.program.structure().base, 3u);
}

// A layout fault names its definition line; Enter on it opens the
// definition editor there, any other key stays in the view.
TEST(StructureView, ALayoutFaultLeadsToItsDefinitionLine) {
  const std::vector<std::string> def = {"/S", "n: I8 1 length", "C n text"};
  const auto bytes = bytesOf({1, 'A', 0xFF, 'B', 0xFE, 'C'});
  for (const char* answer : {"ENTER", "SPACE"}) {
    SCOPED_TRACE(answer);
    StructureFixture f(def, bytes);
    ASSERT_TRUE(f.layOut());
    f.program.defText().currentLine = 1;
    f.fake.keys("CTRLPGDOWN");
    f.look([&] {
      EXPECT_NE(f.fake.screenText().find("Invalid count in line 4"), std::string::npos);
      EXPECT_NE(f.fake.screenText().find("Enter: edit the line"), std::string::npos);
    });
    f.run(answer);
    const bool edit = std::string(answer) == "ENTER";
    EXPECT_EQ(f.program.modes().currentMode, edit ? ViewMode::DefFile : ViewMode::Quit);
    // Staying in the view, the editor's line is still the current row's.
    EXPECT_EQ(f.program.defText().currentLine, edit ? 3 : f.row(0).line);
  }
}

TEST(StructureView, CaptionWidthAndOffsetModeKeys) {
  StructureFixture f({"/S", "U8 1 a"}, counting(4));
  ASSERT_TRUE(f.layOut());
  for (int i = 0; i < 30; ++i) f.fake.keys("CTRLRIGHT");
  f.run("");
  EXPECT_EQ(f.view().captionWidth, 36);  // 80 columns - 44
  EXPECT_EQ(f.fake.bells(), 1);
  f.run("CTRLF1 CTRLF1");
  EXPECT_EQ(f.view().offsetMode, OffsetMode::None);
  f.fake.advance(20);
  for (int i = 0; i < 40; ++i) f.fake.keys("CTRLLEFT");
  f.run("");
  EXPECT_EQ(f.view().captionWidth, 0);
  EXPECT_EQ(f.fake.bells(), 2);
}

TEST(StructureView, ATypedDigitStartsTheEditWithThatDigit) {
  StructureFixture f({"/S", "U16 1 value"}, bytesOf({0x34, 0x12}));
  ASSERT_TRUE(f.layOut());
  f.fake.keys("7");
  f.look([&] {
    const int row = f.program.layout().pane(ViewMode::StructureView).top + 1;
    EXPECT_EQ(f.fake.row(row).substr(27, 6), "7     ");
  });
  f.run("ESCAPE");
}

TEST(StructureView, AHugeCountFromTheFileEndsAtTheEndOfTheFile) {
  // A count of 4,000,000,000 read from the file: the row cannot be in the
  // file and is dropped; what stands before it is shown.
  StructureFixture f({"/S", "n: U32 1 count", "C n text"}, bytesOf({0x00, 0x28, 0x6B, 0xEE, 'A'}));
  EXPECT_TRUE(f.layOut(0, "SPACE"));
  EXPECT_EQ(f.program.structure().rowCount, 1);
  f.look([&] { EXPECT_EQ(f.paneLine(0).substr(27, 10), "4000000000"); });
  f.run("END CTRLEND DOWN");
}

// The view remembers how far a zero-terminated text runs once it has
// looked, and looks again after the program wrote to the file: a 0 byte
// written into the text ends it there.
TEST(StructureView, AZeroTerminatedTextIsMeasuredAgainAfterAWrite) {
  std::vector<std::uint8_t> bytes(200000, 'A');
  bytes.push_back(0);
  StructureFixture f({"/Text", "SC 0 text"}, bytes);
  ASSERT_TRUE(f.layOut());
  LayoutRow& row = f.row(0);
  ASSERT_EQ(row.count, 200001u);
  row.firstShown = row.currentElement = 199990;
  const auto shown = [&f] {
    const RowLine line = structureRowLine(f.program.structureViewer().context(), 0);
    return line.cells.substr(static_cast<std::size_t>(line.valueColumn), 10);
  };
  EXPECT_EQ(shown(), "AAAAAAAAAA");
  EXPECT_EQ(row.textScanned, 200000u);
  EXPECT_TRUE(row.textEnds);
  EXPECT_EQ(shown(), "AAAAAAAAAA");  // from what it remembers

  const std::uint8_t zero = 0;
  ASSERT_EQ(changeFile(f.program.viewedName(), f.program.viewedFile().file, &zero, 199995, 1,
                       kNoStatusBox, WriteReach::InsideFile),
            ChangeResult::Written);
  EXPECT_EQ(shown(), "AAAAA     ");
}

// A click on a row makes it current, the wheel moves three rows, and a
// click on the dump pane makes the dump current.
TEST(StructureView, TheMouseSelectsRowsScrollsAndSwitchesPanes) {
  struct Case {
    const char* name;
    int row;  // from the pane's first content row; -10: in the dump pane
    MouseAction action;
    int currentRow;
    ViewMode mode;
  };
  const Case cases[] = {
      {"a click on the third row", 2, MouseAction::Press, 2, ViewMode::StructureView},
      {"a click below the last row", 5, MouseAction::Press, 0, ViewMode::StructureView},
      {"the wheel", 0, MouseAction::WheelDown, 3, ViewMode::StructureView},
      {"a click on the dump", -10, MouseAction::Press, 0, ViewMode::AsciiDump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StructureFixture f({"/S", "U8 1 a", "U8 1 b", "U8 1 c", "U8 1 d"}, bytesOf({1, 2, 3, 4}));
    ASSERT_TRUE(f.layOut());
    const int first = f.program.layout().pane(ViewMode::StructureView).top + 1;
    const MouseButton button =
        c.action == MouseAction::Press ? MouseButton::Left : MouseButton::None;
    f.fake.mouse(MouseReport{c.action, button, first + c.row, 5, 0});
    std::optional<ViewMode> mode;
    f.look([&] { mode = f.program.modes().currentMode; });
    f.fake.keys("F10");
    f.program.modes().currentMode = ViewMode::StructureView;
    f.program.structureViewer().run();
    // A switch ends the view's loop before the script reaches the look.
    if (!mode) mode = f.program.modes().currentMode;
    EXPECT_EQ(f.program.structView().currentRow, c.currentRow);
    EXPECT_EQ(mode, c.mode);
  }
}

}  // namespace
}  // namespace bwx
