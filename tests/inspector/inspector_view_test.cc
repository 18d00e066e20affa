// The inspector and the copy out in the whole program, on the fake screen.

#include "inspector/inspector_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../core/program_runner.h"
#include "base/copy_text.h"

namespace bwx {
namespace {

using test::ProgramRun;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool shows(const ProgramRun& r, const std::string& text) {
  return r.screen().find(text) != std::string::npos;
}

// 1234 as a little-endian word at 0, as a big-endian one at 4.
const std::string kNumbers =
    std::string("\xD2\x04\x00\x00\x00\x00\x04\xD2", 8) + std::string(56, 'x');

TEST(InspectorView, FollowsTheDumpCursor) {
  ProgramRun r;
  const std::string file = r.dir.write("n.bin", kNumbers);
  bool atStart = false, atFour = false, hidden = false;
  r.fake.keys("F8");
  r.fake.call([&] { atStart = shows(r, "U32 LE   1234") && shows(r, "I16 BE   -11772"); });
  r.fake.keys("ESCAPE RIGHT RIGHT RIGHT RIGHT");
  r.fake.call([&] { atFour = shows(r, "U32 BE   1234") && shows(r, "I32 BE   1234"); });
  r.fake.keys("F8 F8");
  r.fake.call([&] { hidden = !shows(r, "U32 BE"); });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_TRUE(atStart);
  EXPECT_TRUE(atFour);
  EXPECT_TRUE(hidden);
}

TEST(InspectorView, ValuesPastTheEndAreAbsent) {
  ProgramRun r;
  const std::string file = r.dir.write("s.bin", "\x41\x42");
  bool absent = false;
  r.fake.keys("RIGHT F8");
  r.fake.call([&] {
    absent = shows(r, "U8       66") && shows(r, "U16 LE   -") && shows(r, "U64 BE   -");
  });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_TRUE(absent);
}

TEST(InspectorView, ATypedValueWritesExactlyItsBytesAndIsUndone) {
  ProgramRun r;
  const std::string file = r.dir.write("e.bin", kNumbers);
  std::string written;
  bool shown = false;
  // U16 BE is the fourth value; 4660 is 0x1234.
  r.fake.keys("F8 RIGHT RIGHT RIGHT F3 CTRLEND");
  for (int i = 0; i < 12; ++i) r.fake.keys("BACKSPACE");
  r.fake.keys("'4660' ENTER");
  r.fake.call([&] { written = readAll(file); });
  r.fake.call([&] { shown = shows(r, "U16 BE   4660"); });
  // The report of the undo stands on the title row until the next key.
  bool undone = false;
  r.fake.keys("ESCAPE ALTBACKSPACE");
  r.fake.call([&] { undone = r.fake.row(0).find("Undone: ") != std::string::npos; });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_EQ(written, std::string("\x12\x34", 2) + kNumbers.substr(2));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(undone);
  EXPECT_EQ(readAll(file), kNumbers);
}

TEST(InspectorView, AValueThatDoesNotFitWritesNothing) {
  ProgramRun r;
  const std::string file = r.dir.write("f.bin", kNumbers);
  bool told = false;
  r.fake.keys("F8 F3 CTRLEND BACKSPACE BACKSPACE BACKSPACE '256' ENTER");
  r.fake.call([&] { told = shows(r, "The number does not fit the type"); });
  r.fake.keys("ESCAPE ESCAPE F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_TRUE(told);
  EXPECT_EQ(readAll(file), kNumbers);
}

TEST(InspectorView, TheSelectedRowsValueIsFoundAgain) {
  ProgramRun r;
  // The cursor's big-endian 1234 again at 0x30, its little-endian form at 0x20.
  std::string bytes = kNumbers;
  bytes.replace(0x20, 4, std::string("\xD2\x04\x00\x00", 4));
  bytes.replace(0x30, 4, std::string("\x00\x00\x04\xD2", 4));
  const std::string file = r.dir.write("g.bin", bytes);
  bool found = false;
  // From offset 4, U32 BE (the eighth value).
  r.fake.keys("RIGHT RIGHT RIGHT RIGHT F8");
  for (int i = 0; i < 7; ++i) r.fake.keys("RIGHT");
  r.fake.keys("F7");
  r.fake.call([&] { found = r.fake.row(0).find("00000030") != std::string::npos; });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_TRUE(found) << r.fake.row(0);
}

TEST(TypedValueSearch, FindsTheBytesOfTheTypedValue) {
  struct Case {
    const char* typed;
    const char* expectedOffset;
  };
  // The little-endian 1234 lies first; only the typed order may be found.
  std::string bytes(0x200, '\0');
  bytes.replace(0x40, 4, std::string("\xD2\x04\x00\x00", 4));
  bytes.replace(0x123, 4, std::string("\x00\x00\x04\xD2", 4));
  bytes.replace(0x150, 8, std::string("\x00\x00\x00\x00\x00\x00\x0C\x40", 8));
  bytes.replace(0x170, 2, std::string("\xFE\xFF", 2));
  for (Case c : {Case{"u32be 1234", "00000123"}, Case{"u32 1234", "00000040"},
                 Case{"f64 3.5", "00000150"}, Case{"i16 -2", "00000170"}}) {
    ProgramRun r;
    const std::string file = r.dir.write("t.bin", bytes);
    std::string title;
    // Start past offset 0, where the zeros of f64 3.5 would match at once.
    r.fake.keys("RIGHT ALTV '" + std::string(c.typed) + "' ENTER ENTER");
    r.fake.call([&] { title = r.fake.row(0); });
    r.fake.keys("F10");
    EXPECT_EQ(r.run({file}), 0);
    EXPECT_NE(title.find(c.expectedOffset), std::string::npos) << c.typed << ": " << title;
  }
}

TEST(CopyOut, TheBlockReachesTheClipboardInEachForm) {
  const std::string bytes = std::string("Hi\x00\xFF", 4) + std::string(60, 'z');
  struct Case {
    const char* keys;
    std::string expected;
  };
  for (const Case& c :
       {Case{"ENTER", "48 69 00 FF"}, Case{"DOWN ENTER", "{\n  0x48, 0x69, 0x00, 0xFF\n}"},
        Case{"DOWN DOWN ENTER", "SGkA/w=="}}) {
    ProgramRun r;
    const std::string file = r.dir.write("c.bin", bytes);
    bool told = false;
    r.fake.keys(std::string("* RIGHT RIGHT RIGHT * CTRLF9 ") + c.keys);
    r.fake.call([&] { told = r.fake.row(0).find("Copied to the clipboard: 4 bytes as") == 1; });
    r.fake.keys("F10");
    EXPECT_EQ(r.run({file}), 0);
    EXPECT_TRUE(told) << c.keys;
    ASSERT_EQ(r.fake.clipboard().size(), 1u) << c.keys;
    EXPECT_EQ(r.fake.clipboard()[0], c.expected);
  }
}

TEST(CopyOut, RawTextOnlyWhenPrintableAndNothingWithoutABlock) {
  ProgramRun r;
  const std::string file = r.dir.write("r.bin", std::string("ab\x01", 3) + std::string(61, 'q'));
  bool refused = false;
  r.fake.keys("CTRLF9 ESCAPE");  // no block: "Block not marked"
  r.fake.keys("* RIGHT RIGHT * CTRLF9 DOWN DOWN DOWN ENTER");
  r.fake.call([&] { refused = shows(r, "Not every byte is printable"); });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_TRUE(refused);
  EXPECT_TRUE(r.fake.clipboard().empty());
}

TEST(CopyOut, IntoAFileWithF2) {
  ProgramRun r;
  const std::string file =
      r.dir.write("w.bin", std::string("\x01\x02\x03", 3) + std::string(61, 'q'));
  const std::string out = r.dir.file("out.txt");
  bool told = false;
  r.fake.keys("* RIGHT RIGHT * CTRLF9 F2 '" + out + "' ENTER");
  r.fake.call([&] { told = shows(r, "Written: 8 characters into " + out); });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_EQ(readAll(out), "01 02 03");
  EXPECT_TRUE(told);
  EXPECT_TRUE(r.fake.clipboard().empty());
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// A file whose byte at each offset is the offset, and a one-structure
// definition file.
struct PinRun : test::ProgramRun {
  PinRun() {
    std::string bytes;
    for (int i = 0; i < 64; ++i) bytes += static_cast<char>(i);
    file = dir.write("p.bin", bytes);
    dir.write("bwx.DEF", test::crlf({"BWX 3.10", "/Pair", "U16BE 1 word", "U8 1 byte"}));
  }
  std::string file;
};

TEST(PinnedStructure, IsLaidOutAgainAtEachCursorMove) {
  for (bool pin : {true, false}) {
    PinRun r;
    std::uint64_t baseAfterMoves = 99;
    r.fake.keys("ENTER ENTER");  // the menu, then the structure view at offset 0
    if (pin) r.fake.keys("CTRLF8");
    r.fake.keys("ALTF1 RIGHT RIGHT RIGHT");
    r.fake.call([&] { baseAfterMoves = r.program.structure().base; });
    r.fake.keys("F10");
    EXPECT_EQ(r.run({r.file}), 0);
    EXPECT_EQ(baseAfterMoves, pin ? 3u : 0u) << pin;
  }
}

TEST(PinnedStructure, UnpinnedAgainItStays) {
  PinRun r;
  std::uint64_t base = 99;
  r.fake.keys("ENTER ENTER CTRLF8 ALTF1 RIGHT ALTF4 CTRLF8 ALTF1 RIGHT RIGHT");
  r.fake.call([&] { base = r.program.structure().base; });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({r.file}), 0);
  EXPECT_EQ(base, 1u);
}

TEST(CopyOut, TheStructureRowsBytesReachTheClipboard) {
  PinRun r;
  // The first row: the big-endian word at 0.
  r.fake.keys("ENTER ENTER CTRLF9 ENTER F10");
  EXPECT_EQ(r.run({r.file}), 0);
  ASSERT_EQ(r.fake.clipboard().size(), 1u);
  EXPECT_EQ(r.fake.clipboard()[0], "00 01");
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

TEST(InspectorView, AClickOnAValueSelectsItAndAClickElsewhereLeaves) {
  test::ProgramRun r;
  const std::string file = r.dir.write("m.bin", kNumbers);
  // At 80 x 25 the bottom pane's title line is row 17: values from row 18.
  constexpr int kTitleRow = 17;
  std::string title, afterLeaving;
  r.fake.keys("F8 ESCAPE");  // shown, the keys back in the dump
  // U16 BE: the second line's right-hand value.
  r.fake.mouse(MouseReport{MouseAction::Press, MouseButton::Left, kTitleRow + 2, 45, 0});
  r.fake.call([&] { title = r.fake.row(kTitleRow); });
  // A click on the dump ends the inspector's turn: F8 F8 then focuses and hides it.
  r.fake.mouse(MouseReport{MouseAction::Press, MouseButton::Left, 2, 10, 0});
  r.fake.keys("F8 F8");
  r.fake.call([&] { afterLeaving = r.fake.row(kTitleRow); });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_NE(title.find("[Inspector]"), std::string::npos) << title;
  EXPECT_NE(title.find("4/27"), std::string::npos) << title;
  EXPECT_EQ(afterLeaving.find("[Inspector]"), std::string::npos) << afterLeaving;
}

}  // namespace
}  // namespace bwx
