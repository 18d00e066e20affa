#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/key_names.h"
#include "console/console.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

TEST(LineEdit, KeysTable) {
  const std::string full = "0123456789abcd";  // 14 characters
  struct Case {
    std::string text;
    std::string_view allowed;
    const char* keys;
    std::string want;
    int cursor;
  };
  const Case cases[] = {
      {"1f4", kAllowedAll, "2", "2", 1},         // a character first replaces the text
      {"1f4", kAllowedAll, "END 2", "1f42", 4},  // an editing key first keeps it
      {"1f4", kAllowedAll, "F5", "1f4", 0},      // an ignored first key: cursor home
      {"1f4", kAllowedAll, "F5 z", "1f4", 0},    // z is not allowed either
      {"1f4", kAllowedAll, "F5 b", "bf4", 1},    // then overwrite from the start
      {"1f4", kAllowedHex, "g", "1f4", 0},
      {"1f4", "", "g h", "gh", 2},  // no set: every character
      {"1f4", kAllowedAll, "HOME BACKSPACE", "1f4", 0},
      {"1f4", kAllowedAll, "DEL", "1f4", 3},
      {"1f4", kAllowedAll, "LEFT DEL", "1f", 2},
      {"1f4", kAllowedAll, "HOME LEFT RIGHT RIGHT RIGHT RIGHT", "1f4", 3},
      {"1f4", kAllowedAll, "LEFT BACKSPACE", "14", 1},
      {"1f4", kAllowedAll, "HOME INS a", "a1f4", 1},
      {"1f4", kAllowedAll, "HOME INS INS a", "af4", 1},
      {"1f4", kAllowedAll, "PGUP", "", 0},
      {"1f4", kAllowedAll, "PGDOWN 5", "5", 1},
      {"abcdef", "", "HOME RIGHT RIGHT ALTX", "ab", 2},
      {"abcdef", "", "HOME RIGHT CTRLEND", "a", 1},
      {"1f4", kAllowedAll, "END TAB", "1f4", 3},
      {full, kAllowedAll, "INS f", full, 13},                      // insert into a full field: no
      {full, kAllowedAll, "END f", full.substr(0, 13) + "f", 13},  // overwrite the last cell
      {full, kAllowedAll, "END BACKSPACE", "0123456789abd", 12},  // the cursor sat on the last cell
  };
  for (const Case& c : cases) {
    LineEdit e(c.text, 14, c.allowed);
    for (KeyCode k : parseKeys(c.keys)) ASSERT_EQ(e.apply(k), LineEdit::Outcome::Editing) << c.keys;
    EXPECT_EQ(e.text(), c.want) << c.text << " + " << c.keys;
    EXPECT_EQ(e.cursor(), c.cursor) << c.text << " + " << c.keys;
  }
  LineEdit e("x", 14, "");
  EXPECT_EQ(e.apply(key::ENTER), LineEdit::Outcome::Accepted);
  EXPECT_EQ(e.apply(key::ESCAPE), LineEdit::Outcome::Cancelled);
}

class EditorScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(console.screen.consoleStart()); }
  FakePlatform platform{25, 80};
  Console console{platform};
};

TEST_F(EditorScreenTest, EditLineDrawsTheFieldAndTheCursor) {
  std::string text = "ab";
  struct Seen {
    std::string field;
    std::uint8_t attr;
    int col;
    CursorShape shape;
    bool visible;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    platform.call([&] {
      seen.push_back({platform.row(5).substr(10, 6), platform.cell(5, 15).attr,
                      platform.cursorCol(), platform.cursorShape(), platform.cursorVisible()});
    });
  };
  look();
  platform.keys("HOME INS");
  look();
  platform.keys("z ENTER");
  EXPECT_EQ(editLine(console, 5, 10, text, 6, "", 0x3F, 0x70), 1);
  EXPECT_EQ(text, "zab");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].field, "ab\xB0\xB0\xB0\xB0");
  EXPECT_EQ(seen[0].attr, 0x3F);
  EXPECT_EQ(seen[0].col, 12);
  EXPECT_EQ(seen[0].shape, CursorShape::Underline);
  EXPECT_TRUE(seen[0].visible);
  EXPECT_EQ(seen[1].col, 10);
  EXPECT_EQ(seen[1].shape, CursorShape::Block);
  // Done: the field in the done colour, the cursor hidden and reset.
  EXPECT_EQ(platform.row(5).substr(10, 6), "zab\xB0\xB0\xB0");
  EXPECT_EQ(platform.cell(5, 15).attr, 0x70);
  EXPECT_FALSE(platform.cursorVisible());
  EXPECT_EQ(platform.cursorShape(), CursorShape::Underline);

  platform.keys("q ESCAPE");
  EXPECT_EQ(editLine(console, 5, 10, text, 6, "", 0x3F, 0x70), 0);
  EXPECT_EQ(text, "q");  // kept; the caller ignores it
}

TEST(ParsePromptNumber, Table) {
  struct Case {
    const char* text;
    int radix;
    std::optional<std::int64_t> want;
  };
  const Case cases[] = {
      {"0x1F", 0, 31},
      {"017", 0, 15},
      {"12a", 0, std::nullopt},
      {"19", 0, 19},
      {"0", 0, 0},
      {"08", 0, std::nullopt},
      {"0x", 0, std::nullopt},
      {"", 16, 0},
      {"+", 16, std::nullopt},
      {"-10", 16, -16},
      {"+10", 10, 10},
      {"1f4", 16, 500},
      {"1F4", 16, 500},
      {"1f4", 10, std::nullopt},
      {"ffffffff", 16, 0xFFFFFFFFLL},
      {"17fffffff", 16, 0x17FFFFFFFLL},
      {"7ffffffffffffffe", 16, 0x7FFFFFFFFFFFFFFELL},
      {"ffffffffffffffffffff", 16, INT64_MAX},  // saturated, past every file offset
      {"-ffffffffffffffffffff", 16, -INT64_MAX},
      // "#" reads decimal digits in a prompt of any radix.
      {"#64", 16, 64},
      {"+#100", 16, 100},
      {"-#32", 16, -32},
      {"#1f", 16, std::nullopt},
      {"-0x20", 16, -32},
      {"0x40", 16, 64},
  };
  for (const Case& c : cases) EXPECT_EQ(parsePromptNumber(c.text, c.radix), c.want) << c.text;
  EXPECT_EQ(formatInRadix(500, 16), "1f4");
  EXPECT_EQ(formatInRadix(0, 10), "0");
  EXPECT_EQ(formatInRadix(0xFFFFFFFF, 16), "ffffffff");
}

class NumberPromptTest : public EditorScreenTest {
 protected:
  // The value, and status 1 when it was accepted or 0 when cancelled.
  std::uint64_t ask(NumberPrompt p, int& status) {
    const std::optional<std::uint64_t> value = promptNumber(console, p);
    status = value ? 1 : 0;
    return value.value_or(0);
  }
  NumberPrompt hexGoto() {
    NumberPrompt p;
    p.format = "Goto(Hex): %14s (%8.8lX - %8.8lX)";
    p.initial = 0x100;
    p.allowed = kAllowedSigned;
    p.min = 0;
    p.max = 0x1000;
    p.fieldOffset = 11;
    return p;
  }
  NumberPrompt decimal() {
    NumberPrompt p;
    p.format = "%14s (limit: %lu - %lu)";
    p.initial = 7;
    p.showRadix = 10;
    p.parseRadix = 0;
    p.min = 1;
    p.max = 100;
    return p;
  }
  // The text of a message box open on top of the prompt at this point.
  void watchMessages(std::vector<std::string>& out) {
    const int row = console.screen.centreRow(5) + 2;
    platform.call([&, row] {
      if (console.screen.windowCount() == 2) out.push_back(platform.row(row));
    });
  }
};

TEST_F(NumberPromptTest, PromptLineAndFieldLieOverEachOther) {
  std::string promptRow, fieldRow;
  const int row = console.screen.centreRow(1) - 3;
  platform.call([&] { fieldRow = platform.row(row); });
  platform.keys("ESCAPE");
  int status = -5;
  ask(hexGoto(), status);
  EXPECT_EQ(status, 0);
  // The editor draws the value over the right-aligned %14s text.
  EXPECT_EQ(fieldRow.substr(11, 47),
            "Goto(Hex): 100\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0 (00000000 - 00001000)");
  EXPECT_EQ(console.screen.windowCount(), 0);
}

TEST_F(NumberPromptTest, RelativeAndAbsoluteEntries) {
  struct Case {
    const char* keys;
    std::uint32_t want;
  };
  for (Case c : {Case{"'+10' ENTER", 0x110}, Case{"'-10' ENTER", 0xF0}, Case{"'abc' ENTER", 0xABC},
                 Case{"ENTER", 0x100}, Case{"END '0' ENTER", 0x1000}, Case{"PGUP ENTER", 0}}) {
    platform.keys(c.keys);
    int status = -5;
    EXPECT_EQ(ask(hexGoto(), status), c.want) << c.keys;
    EXPECT_EQ(status, 1) << c.keys;
  }
  struct DecCase {
    const char* keys;
    std::uint32_t want;
  };
  for (DecCase c :
       {DecCase{"'0x1F' ENTER", 31}, DecCase{"'017' ENTER", 15}, DecCase{"'+3' ENTER", 10}}) {
    platform.keys(c.keys);
    int status = -5;
    EXPECT_EQ(ask(decimal(), status), c.want) << c.keys;
    EXPECT_EQ(status, 1);
  }
}

// Offsets of files past 4 GiB, up to the largest one: entries reach them
// absolutely and relatively; one past the last offset is out of range, as is
// a relative entry that would pass 63 bits.
TEST_F(NumberPromptTest, WideOffsets) {
  struct Case {
    std::uint64_t initial, max;
    const char* keys;
    std::uint64_t want;
    int status;
  };
  const Case cases[] = {
      {0x100, 0x17FFFFFFF, "'14000007b' ENTER", 0x14000007B, 1},
      {0xFFFFFFFF, 0x17FFFFFFF, "'+1' ENTER", 0x100000000, 1},
      {0x100000000, 0x17FFFFFFF, "'-1' ENTER", 0xFFFFFFFF, 1},
      {0x100, 0x17FFFFFFF, "'180000000' ENTER x ESCAPE", 0, 0},
      {0x7FFFFFFFFFFFFFF0, 0x7FFFFFFFFFFFFFFD, "'+d' ENTER", 0x7FFFFFFFFFFFFFFD, 1},
      {0x7FFFFFFFFFFFFFF0, 0x7FFFFFFFFFFFFFFD, "'+e' ENTER x ESCAPE", 0, 0},
      {0x7FFFFFFFFFFFFFF0, 0x7FFFFFFFFFFFFFFD, "'+7fffffffffffffff' ENTER x ESCAPE", 0, 0},
  };
  for (const Case& c : cases) {
    NumberPrompt p = hexGoto();
    p.format = "Goto(Hex): %17s (%8.8lX - %8.8lX)";
    p.fieldWidth = 17;
    p.initial = c.initial;
    p.max = c.max;
    platform.keys(c.keys);
    int status = -5;
    const std::uint64_t got = ask(p, status);
    EXPECT_EQ(status, c.status) << c.keys;
    if (c.status == 1) {
      EXPECT_EQ(got, c.want) << c.keys;
    }
  }
}

// What the go-to prompt says it reads, for each form, and why an entry
// leads nowhere. A trailing "d" is a hex digit: 64d is 0x64D.
TEST(OffsetReading, NamesTheFormAndTheOffset) {
  NumberPrompt p;
  p.initial = 0x100;
  p.max = 0x1FFF;
  p.parseRadix = 16;
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"", "Nothing typed: offset 00000000"},
      {"64d", "Read as hex 64D = offset 0000064D"},
      {"#64", "Read as decimal 64 = offset 00000040"},
      {"0x1f", "Read as hex 1F = offset 0000001F"},
      {"+#16", "Read as cursor + decimal 16 = offset 00000110"},
      {"-20", "Read as cursor - hex 20 = offset 000000E0"},
      {"-#300", "Read as cursor - decimal 300: before the first offset"},
      {"2000", "Read as hex 2000: past the last offset 00001FFF"},
      {"#1f", "Not an offset: hex digits, #decimal, +/- from the cursor"},
      {"1-2", "Not an offset: hex digits, #decimal, +/- from the cursor"},
  };
  for (const Case& c : cases) EXPECT_EQ(offsetReading(p, c.text), c.want) << c.text;
  // Offsets past 32 bits are shown with all their digits.
  p.max = 0x17FFFFFFF;
  EXPECT_EQ(offsetReading(p, "14000007b"), "Read as hex 14000007B = offset 14000007B");
}

TEST_F(NumberPromptTest, ErrorsGoBackToEditingUntilValidOrCancelled) {
  std::vector<std::string> messages;
  // -200 relative to 0x100 is below 0: out of range, not wrapped. The text
  // stays for the next edit: END keeps it, and -200 becomes -20.
  platform.keys("'-200' ENTER");
  watchMessages(messages);
  platform.keys("x END BACKSPACE ENTER");
  int status = -5;
  EXPECT_EQ(ask(hexGoto(), status), 0xE0u);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Value out of range"), std::string::npos);

  messages.clear();
  platform.keys("'12a' ENTER");
  watchMessages(messages);
  platform.keys("x ESCAPE");
  ask(decimal(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(platform.bells(), 1);  // the second message within ten seconds is silent
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Invalid value"), std::string::npos);
  EXPECT_EQ(console.screen.windowCount(), 0);

  for (const char* keys : {"'ffffffffff' ENTER x ESCAPE", "PGUP ENTER x ESCAPE"}) {
    platform.keys(keys);  // past 32 bits; empty is 0, below the minimum of 1
    NumberPrompt p = decimal();
    p.parseRadix = 16;
    p.max = 0xFFFFFFFF;
    ask(p, status);
    EXPECT_EQ(status, 0) << keys;
  }
}

}  // namespace
}  // namespace bwx
