// Editing the pattern in the search dialog: the keys' effect on the bytes,
// the settings and the result, and what the two lines show.

#include "search/pattern_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "platform/fake_platform.h"
#include "search/search_commands.h"

namespace bwx {
namespace {

// Each run starts from a fresh screen and search settings, so no case sees another's pattern or
// leftover keys. A test presets the pattern, scripts the keys, then calls the dialog and reads the
// result back from spec.
struct DialogRun {
  DialogRun() { EXPECT_TRUE(console.screen.consoleStart()); }
  // Copies without a bounds check, so bytes must fit spec.pattern; upperPattern is left alone.
  void preset(const std::string& bytes) {
    std::copy(bytes.begin(), bytes.end(), spec.pattern.begin());
    spec.patternLength = static_cast<std::int16_t>(bytes.size());
  }
  // Cut by the stored length, not at a terminator, so bytes left behind by a longer pattern do not
  // show.
  std::string pattern() const {
    return std::string(spec.pattern.begin(), spec.pattern.begin() + spec.patternLength);
  }
  // Must stay declared before console, which is constructed from it.
  FakePlatform fake{25, 80};
  Console console{fake};
  SearchSpec spec;
};

struct EditCase {
  const char* name;
  const char* before;
  // Fake key script; quoted text is typed character by character, and it has to end the dialog
  // itself.
  const char* keys;
  const char* after;
  // What searchDialog returns: the pattern's length after Enter, 0 after Escape or for an emptied
  // pattern.
  int result;
};

TEST(PatternEditor, KeysChangeThePattern) {
  const std::vector<EditCase> cases = {
      {"first key replaces", "old", "'new' ENTER", "new", 3},
      {"moving first keeps it", "old", "HOME 'x' ENTER", "xld", 3},
      {"insert mode", "old", "LEFT INS 'x' ENTER", "olxd", 4},
      {"backspace", "abcd", "LEFT BACKSPACE ENTER", "abd", 3},
      {"delete at the cursor", "abcd", "HOME DEL ENTER", "bcd", 3},
      {"delete at the end", "abcd", "DEL ENTER", "abcd", 4},
      {"cut at the cursor", "abcdef", "LEFT LEFT CTRLEND ENTER", "abcd", 4},
      {"clear", "abc", "PGUP ENTER", "", 0},
      {"tab does not count as the first key", "old", "TAB TAB 'n' ENTER", "n", 1},
      {"full pattern takes no more", "", "'abcdefghijklmnopqrstuvwxyz' ENTER",
       "abcdefghijklmnopqrstu", 21},
      {"full pattern in overwrite mode", "abcdefghijklmnopqrstu", "HOME RIGHT 'X' ENTER",
       "abcdefghijklmnopqrstu", 21},
      {"escape keeps the edit, result 0", "old", "'ne' ESCAPE", "ne", 0},
      {"hex byte", "", "TAB 4 1 6 a ENTER", "Aj", 2},
      {"hex insert before", "B", "TAB HOME INS 4 1 ENTER", "AB", 2},
      {"hex non-digit ignored", "", "TAB g 4 z 1 ENTER", "A", 1},
      {"hex byte abandoned by backspace", "", "TAB 4 BACKSPACE 4 2 ENTER", "B", 1},
      {"hex byte abandoned by escape", "xy", "TAB END 4 ESCAPE", "xy", 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogRun d;
    d.preset(c.before);
    d.fake.keys(c.keys);
    EXPECT_EQ(searchDialog(d.console, d.spec), c.result);
    EXPECT_EQ(d.pattern(), c.after);
    // The dialog's window must be gone after Enter and Escape alike.
    EXPECT_EQ(d.console.screen.windowCount(), 0);
    // A key left over would mean the dialog closed before the script's end.
    EXPECT_TRUE(d.fake.scriptDone());
  }
}

// Keys that arrive in one read, before the box asked for any, are text the
// user typed: the field takes them all, in the text and in the hex line.
TEST(PatternEditor, ABurstTypedAheadIsKeptWhole) {
  struct Case {
    const char* burst;
    const char* after;
  };
  for (Case c : {Case{"'GLIBC_2'", "GLIBC_2"}, Case{"TAB 4 7 4 c 4 9 4 2", "GLIB"},
                 Case{"'ab' BACKSPACE 'c'", "ac"}}) {
    SCOPED_TRACE(c.burst);
    DialogRun d;
    d.preset("old");
    d.fake.typeAhead(c.burst);
    d.fake.keys("ENTER");
    EXPECT_EQ(searchDialog(d.console, d.spec), static_cast<int>(std::string(c.after).size()));
    EXPECT_EQ(d.pattern(), c.after);
  }
}

TEST(PatternEditor, SettingsKeysAndTheUpperCasePattern) {
  DialogRun d;
  // 0x00E0 enters the byte E0, a lower-case letter in code page 866 whose capital is 90.
  d.fake.keys("F2 F4 'a' 0x00E0 ENTER");
  ASSERT_EQ(searchDialog(d.console, d.spec), 2);
  EXPECT_NE(d.spec.backward, 0);
  EXPECT_EQ(d.spec.inBlock, 1);
  EXPECT_EQ(d.spec.upperPattern[0], 'A');
  EXPECT_EQ(d.spec.upperPattern[1], 0x90);
  // The same spec goes in again: the settings persist, so a second press of each key turns them
  // back off, and Enter alone keeps the two-byte pattern.
  d.fake.keys("F2 F4 ENTER");
  ASSERT_EQ(searchDialog(d.console, d.spec), 2);
  EXPECT_EQ(d.spec.backward, 0);
  EXPECT_EQ(d.spec.inBlock, 0);
}

// Both lines show the bytes; the title gaps show the direction and area.
TEST(PatternEditor, DialogShowsBothLinesAndTheSettings) {
  DialogRun d;
  d.preset("Hi");
  std::vector<std::string> rows;
  d.fake.call([&] {
    for (int r = 0; r < 25; ++r) rows.push_back(d.fake.row(r));
  });
  d.fake.keys("ESCAPE");
  searchDialog(d.console, d.spec);
  ASSERT_EQ(rows.size(), 25u);
  const int row = d.console.screen.centreRow(3), col = d.console.screen.centreCol(69) + 7;
  EXPECT_EQ(rows[row - 1].substr(col - 7, 22), "[F2:Forward /F4:Full ]");
  // The arrow after "ASCII:" says the text field takes the keys.
  EXPECT_EQ(rows[row].substr(col - 7, 10), "ASCII:\x10Hi\xB0");
  EXPECT_EQ(rows[row + 2].substr(col - 7, 14), "  Hex: 48 69 \xB0");
  EXPECT_EQ(d.fake.cursorRow(), row);
}

}  // namespace
}  // namespace bwx
