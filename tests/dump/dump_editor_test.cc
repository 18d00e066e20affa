#include "dump/dump_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dump_fixture.h"

namespace bwx {
namespace {

using test::DumpHarness;
using test::Kind;
using test::letters;

struct Typing {
  DumpHarness d;
  DumpEditor editor;
  Typing(std::size_t size, Kind kind, FileOffset cursor)
      : d(letters(size), kind),
        editor(kind == Kind::Hex ? DumpEditKind::HexDigits : DumpEditKind::Characters) {
    d.file.cursor = cursor;
  }
  // One turn of the edit loop per key: refresh, then the key.
  DumpEditStep press(KeyCode k) {
    d.refresh();
    DumpContext c = d.context();
    DumpEditStep s = editor.key(c, k);
    d.refresh();
    return s;
  }
  void type(const std::string& keys) {
    // The cast keeps a character above 0x7F from turning into a negative key code.
    for (char ch : keys) press(static_cast<std::uint8_t>(ch));
  }
};

using Typed = std::map<FileOffset, std::uint8_t>;

TEST(DumpEditor, HexDigitsFillEachByteHighDigitFirst) {
  struct Case {
    const char* what;
    FileOffset cursor;
    std::initializer_list<KeyCode> keys;
    Typed typed;
    FileOffset endCursor;
    int endDigit;
  } cases[] = {
      {"two bytes", 0, {'1', '2', 'a', 'B'}, {{0, 0x12}, {1, 0xAB}}, 2, 0},
      {"one digit keeps the low one", 0, {'7'}, {{0, 0x71}}, 0, 1},  // 'A' is 0x41
      {"Right then a digit sets the low one", 0, {key::RIGHT, 'f'}, {{0, 0x4F}}, 1, 0},
      {"Left over a byte start", 1, {key::LEFT, '0'}, {{0, 0x40}}, 1, 0},
      {"moves across the line end", 15, {'0', '0', '1', '1'}, {{15, 0x00}, {16, 0x11}}, 17, 0},
      {"Down keeps the column", 2, {key::DOWN, 'C', 'C'}, {{18, 0xCC}}, 19, 0},
      {"the last byte is never passed", 99, {'1', '2', '3', '4'}, {{99, 0x12}}, 99, 1},
      {"Left at the full last byte", 99, {'1', '2', key::LEFT, '3'}, {{99, 0x32}}, 99, 1},
      {"Home after the full last byte",
       98,
       {'1', '2', 'a', 'b', 'c', key::HOME, '7'},
       {{96, 0x73}, {98, 0x12}, {99, 0xAB}},
       96,
       1},  // 96 holds 's'
      {"a second pass over a byte", 5, {'1', '2', key::LEFT, key::LEFT, '9'}, {{5, 0x92}}, 5, 1},
      {"not a hex digit", 0, {'g', 'G', ' '}, {}, 0, 0},
  };
  for (const Case& k : cases) {
    Typing t(100, Kind::Hex, k.cursor);
    for (KeyCode key : k.keys) (void)t.press(key);
    EXPECT_EQ(t.editor.typed(), k.typed) << k.what;
    EXPECT_EQ(t.d.file.cursor, k.endCursor) << k.what;
    EXPECT_EQ(t.editor.digit(), k.endDigit) << k.what;
  }
}

TEST(DumpEditor, CharactersReplaceOneByteEach) {
  Typing t(20, Kind::Ascii, 3);
  t.type("hi!");
  (void)t.press(0xE1);  // a code page 437 letter arrives as its byte
  EXPECT_EQ(t.editor.typed(), (Typed{{3, 'h'}, {4, 'i'}, {5, '!'}, {6, 0xE1}}));
  EXPECT_EQ(t.d.file.cursor, 7u);
  EXPECT_EQ(t.press(key::TAB), DumpEditStep::Beep);
  EXPECT_EQ(t.press(key::BACKSPACE), DumpEditStep::Beep);
}

// Typing on at the file's last byte beeps and changes nothing: the byte
// keeps what was typed for it.
TEST(DumpEditor, TypingPastTheLastByteBeeps) {
  struct Case {
    Kind kind;
    FileOffset cursor;
    const char* keys;
    Typed typed;
    const char* beeps;  // per key: 'b' beeped, '.' taken
  } cases[] = {
      {Kind::Ascii, 18, "WXYZ", {{18, 'W'}, {19, 'X'}}, "..bb"},
      {Kind::Hex, 18, "aabbccdd", {{18, 0xAA}, {19, 0xBB}}, "....bbbb"},
      {Kind::Ascii, 19, "Q", {{19, 'Q'}}, "."},
  };
  for (const Case& c : cases) {
    Typing t(20, c.kind, c.cursor);
    std::string beeps;
    for (const char* k = c.keys; *k; ++k)
      beeps += t.press(static_cast<std::uint8_t>(*k)) == DumpEditStep::Beep ? 'b' : '.';
    EXPECT_EQ(t.editor.typed(), c.typed) << c.keys;
    EXPECT_EQ(beeps, c.beeps) << c.keys;
    EXPECT_EQ(t.d.file.cursor, 19u) << c.keys;
  }
}

// The hex dump with its characters: Tab (or F3) moves the edit between the
// hex digits and the characters; each column types what it shows, and a
// half-typed byte keeps its digit when the column changes.
TEST(DumpEditor, TabMovesBetweenTheHexAndTheCharacters) {
  struct Case {
    const char* what;
    DumpEditKind start;
    std::initializer_list<KeyCode> keys;
    Typed typed;
    FileOffset endCursor;
    DumpEditKind end;
  } cases[] = {
      {"hex, then characters",
       DumpEditKind::HexDigits,
       {'4', '1', key::TAB, 'x', 'y'},
       {{0, 0x41}, {1, 'x'}, {2, 'y'}},
       3,
       DumpEditKind::Characters},
      {"characters, then hex by F3",
       DumpEditKind::Characters,
       {'1', key::F3, '1', '2'},
       {{0, '1'}, {1, 0x12}},
       2,
       DumpEditKind::HexDigits},
      {"a half-typed byte keeps its digit",
       DumpEditKind::HexDigits,
       {'7', key::TAB, key::TAB, '3'},
       {{0, 0x31}},  // 'A' is 0x41: 7 over the 4, then 3 over the 7 again
       0,
       DumpEditKind::HexDigits},
      {"the characters take hex digits as characters",
       DumpEditKind::Characters,
       {'a', 'F'},
       {{0, 'a'}, {1, 'F'}},
       2,
       DumpEditKind::Characters},
  };
  for (const Case& k : cases) {
    Typing t(40, Kind::Hex, 0);
    t.d.view.charColumn = true;
    t.editor = DumpEditor(k.start, true);
    for (KeyCode key : k.keys) EXPECT_EQ(t.press(key), DumpEditStep::Go) << k.what;
    EXPECT_EQ(t.editor.typed(), k.typed) << k.what;
    EXPECT_EQ(t.d.file.cursor, k.endCursor) << k.what;
    EXPECT_EQ(t.editor.kind(), k.end) << k.what;
  }
  // Without the characters beside the hex there is nowhere to move.
  Typing hexOnly(40, Kind::Hex, 0);
  EXPECT_EQ(hexOnly.press(key::TAB), DumpEditStep::Beep);
  EXPECT_EQ(hexOnly.press(key::F3), DumpEditStep::Beep);
  EXPECT_EQ(hexOnly.editor.kind(), DumpEditKind::HexDigits);
}

// A click in the edit puts the cursor on the byte and into the column of
// the cell clicked, at the byte's first digit.
TEST(DumpEditor, AClickMovesTheEditToTheByteAndItsColumn) {
  Typing t(40, Kind::Hex, 0);
  t.d.view.charColumn = true;
  t.editor = DumpEditor(DumpEditKind::HexDigits, true);
  (void)t.press('5');
  t.d.refresh();
  DumpContext c = t.d.context();
  const std::optional<FileOffset> chars = byteAt(c, 1, byteCellColumn(c, 3, true));
  ASSERT_EQ(chars, std::optional<FileOffset>(19));
  ASSERT_TRUE(inCharColumn(c, byteCellColumn(c, 3, true)));
  t.editor.clickAt(c, *chars, true);
  t.type("z");
  EXPECT_EQ(t.editor.kind(), DumpEditKind::Characters);
  const std::optional<FileOffset> hex = byteAt(c, 0, byteCellColumn(c, 7, false) + 2);
  ASSERT_EQ(hex, std::optional<FileOffset>(7));
  ASSERT_FALSE(inCharColumn(c, byteCellColumn(c, 7, false) + 2));
  t.editor.clickAt(c, *hex, false);
  EXPECT_EQ(t.editor.digit(), 0);
  t.type("99");
  EXPECT_EQ(t.editor.typed(), (Typed{{0, 0x51}, {7, 0x99}, {19, 'z'}}));
  EXPECT_EQ(t.editor.kind(), DumpEditKind::HexDigits);
}

TEST(DumpEditor, EndKeysAndTheFileIsUntouchedMeanwhile) {
  Typing t(40, Kind::Hex, 0);
  t.type("ffff");
  EXPECT_EQ(t.press(key::F9), DumpEditStep::Write);
  EXPECT_EQ(t.press(key::ENTER), DumpEditStep::Write);
  EXPECT_EQ(t.press(key::ESCAPE), DumpEditStep::Discard);
  EXPECT_EQ(t.press(key::F10), DumpEditStep::AskWrite);
  EXPECT_EQ(*bytePointer(0, t.d.file.file), 'A');
  EXPECT_EQ(t.d.temp.read(), letters(40));
}

TEST(DumpEditor, AnEmptyFileTakesNoByte) {
  Typing t(0, Kind::Ascii, 0);
  // Offset 0 holds no byte to replace, so the key is refused and nothing is stored.
  EXPECT_EQ(t.press('x'), DumpEditStep::Beep);
  EXPECT_TRUE(t.editor.typed().empty());
}

TEST(DumpEditor, TypedBytesShowInTheEditColourOverTheFile) {
  Typing t(32, Kind::Hex, 0);
  t.type("0102");
  // The overlay points at the editor's own map and the view points at this local, so both must
  // live until the row is formatted.
  DumpOverlay overlay{&t.editor.typed(), 0x2F};
  t.d.view.overlay = &overlay;
  DumpContext c = t.d.context();
  DumpRow row;
  formatDumpRow(c, 0, t.d.colours, row);
  EXPECT_EQ(std::string(row.ch.begin(), row.ch.begin() + 9), " 01 02 43");
  // A hex byte takes three cells, a blank and two digits, so byte b has its high digit in cell 3b
  // + 1: cells 1, 4, 7 and 10 here.
  EXPECT_EQ(row.attr[1], 0x2F);
  EXPECT_EQ(row.attr[4], 0x2F);
  EXPECT_EQ(row.attr[7], t.d.colours.cursor);  // the cursor is on the third byte
  EXPECT_EQ(row.attr[10], t.d.colours.text);
}

}  // namespace
}  // namespace bwx
