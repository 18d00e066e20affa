// Typing over bytes in the dumps and taking commands back, through the whole
// program on the fake screen, with the viewed file read back from the disk.

#include "dump/dump_edit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../search/search_run.h"

namespace bwx {
namespace {

struct EditRun : test::SearchRun {
  using SearchRun::SearchRun;
  void finish() { EXPECT_EQ(SearchRun::finish(), 0); }
  // Another process writes text at offset while the program runs.
  void writeBehind(std::size_t offset, const std::string& text) {
    fake.call([this, offset, text] {
      int fd = ::open(path.c_str(), O_WRONLY);
      ASSERT_EQ(::pwrite(fd, text.data(), text.size(), static_cast<off_t>(offset)),
                static_cast<ssize_t>(text.size()));
      ::close(fd);
    });
  }
};

TEST(DumpEdit, HexDigitsWrittenAtF9AndTakenBackAndDoneAgain) {
  const std::string original = "0123456789abcdef-0123456789abcdef";
  EditRun r(original);
  r.keys("BACKSPACE RIGHT F3 4 1 4 2");  // 0: typed, not yet written
  r.keys("F9");                          // 1: written
  r.keys("ALTBACKSPACE");                // 2: undone, the report on the title row
  r.keys("ALTSHIFTBACKSPACE");           // 3: done again at once: no key closes a box first
  r.keys("0x001A");                      // 4: and Ctrl-Z takes it back once more
  r.keys("0x001A");                      // 5: nothing left
  r.keys("RIGHT");                       // 6: the next key takes the report away
  r.finish();
  EXPECT_TRUE(r.showed(0, "30 41 42 33"));
  EXPECT_EQ(r.screens[2].substr(0, 25), " Undone: Edit, 2 changes ");
  EXPECT_TRUE(r.showed(2, "30 31 32 33"));  // the bytes that came back are seen with it
  EXPECT_EQ(r.cursors[2], 1u);              // on the first byte the edit changed
  EXPECT_TRUE(r.showed(3, "Redone: Edit, 2 changes"));
  EXPECT_TRUE(r.showed(3, "30 41 42 33"));
  EXPECT_TRUE(r.showed(4, "Undone: Edit, 2 changes"));
  EXPECT_TRUE(r.showed(5, "Nothing to undo"));
  EXPECT_FALSE(r.showed(6, "Nothing to undo"));
  EXPECT_EQ(r.cursors[6], 2u);  // RIGHT moved the cursor: it was not taken by a box
  EXPECT_EQ(r.file(), original);
}

// Bytes typed right after F3, there before the editor first waits, count.
TEST(DumpEdit, KeysTypedAheadOfTheEditorAreTyped) {
  EditRun r("0123456789abcdef");
  r.fake.keys("BACKSPACE F3");
  r.fake.typeAhead("4 1 4 2");
  r.keys("F9");
  r.finish();
  EXPECT_EQ(r.file(), "AB23456789abcdef");
}

// In the hex dump with its characters F3 edits the hex; Tab (or F3 again,
// named on the key bar) moves to the characters beside it and back. The
// terminal's cursor stands on the cell the next key types into.
TEST(DumpEdit, TheHexAndTheCharactersBesideItAreBothTyped) {
  EditRun r("0123456789abcdef-0123456789abcdef");
  std::vector<std::pair<int, int>> cursorCells;
  std::vector<std::string> bars;
  auto look = [&] {
    r.fake.call([&] {
      cursorCells.emplace_back(r.fake.cursorRow(), r.fake.cursorCol());
      bars.push_back(r.fake.row(24).substr(16, 8));
    });
  };
  r.fake.keys("BACKSPACE RIGHT F3");
  look();  // on the high digit of byte 1: cell 4
  r.fake.keys("4 1");
  r.fake.keys("TAB");
  look();  // on byte 2's character: 16 bytes of hex, a blank, two characters
  r.fake.keys("'xy' F3");
  look();  // back in the hex at byte 4
  r.fake.keys("4 2 F9");
  r.finish();
  EXPECT_EQ(cursorCells, (std::vector<std::pair<int, int>>{{2, 4}, {2, 3 * 16 + 1 + 2}, {2, 13}}));
  EXPECT_EQ(bars, (std::vector<std::string>{" 3Chars ", " 3HexDig", " 3Chars "}));
  EXPECT_EQ(r.file(),
            "0Axy\x42"
            "56789abcdef-0123456789abcdef");
}

// A click on a character beside the hex puts the cursor there: F3 then
// types characters from it; a click in the edit moves it between columns.
TEST(DumpEdit, AClickChoosesTheColumnTheEditTypesIn) {
  EditRun r("0123456789abcdef-0123456789abcdef");
  r.fake.keys("BACKSPACE");
  r.fake.mouse(MouseReport{MouseAction::Press, MouseButton::Left, 3, 3 * 16 + 1 + 2, 0});
  r.fake.mouse(MouseReport{MouseAction::Release, MouseButton::Left, 3, 3 * 16 + 1 + 2, 0});
  r.fake.keys("F3 'Q'");
  r.fake.mouse(MouseReport{MouseAction::Press, MouseButton::Left, 2, 3 * 5 + 1, 0});
  r.fake.keys("7 e F9");
  r.finish();
  EXPECT_EQ(r.file(),
            "01234\x7e"
            "6789abcdef-0Q23456789abcdef");
}

TEST(DumpEdit, TheFileChangesOnlyWhenTheTypedBytesAreWritten) {
  EditRun r("abcdefgh");
  r.keys("F3 'XY'");  // 0: the ASCII dump takes characters
  r.fake.call([&] { EXPECT_EQ(r.file(), "abcdefgh"); });
  r.keys("ESCAPE");             // 1: dropped
  r.keys("HOME F3 'Q' ENTER");  // 2: written
  r.finish();
  EXPECT_TRUE(r.showed(0, "XYcdefgh")) << r.screens[0];
  EXPECT_TRUE(r.showed(1, "abcdefgh"));
  EXPECT_EQ(r.file(), "Qbcdefgh");
}

TEST(DumpEdit, F10AsksAndWritesBeforeTheProgramEnds) {
  EditRun r("abcdefgh");
  r.fake.keys("F3 'zz' F10 Y");
  EXPECT_EQ(r.run({r.path}), 0);
  EXPECT_EQ(r.file(), "zzcdefgh");
}

TEST(DumpEdit, UndoRefusesWhenTheBytesChangedOutside) {
  EditRun r("abcdefgh");
  r.keys("F3 'XY' F9");  // 0
  r.writeBehind(1, "!");
  r.keys("ALTBACKSPACE");  // 1: refused, in a box that waits for a key
  r.keys("SPACE");
  r.finish();
  EXPECT_TRUE(r.showed(1, "Not undone: Edit"));
  EXPECT_EQ(r.file(), "X!cdefgh");
}

TEST(DumpEdit, ReplaceAllOfAThousandHitsIsTakenBackWhole) {
  std::string original;
  for (int i = 0; i < 1000; ++i)
    original += "ab" + std::string(static_cast<std::size_t>(i % 97), '.');
  EditRun r(original);
  r.keys("CTRLF3 'ab' ENTER 'XY' ENTER A");  // 0: the total shows
  r.keys("SPACE");
  r.fake.call([&] { EXPECT_EQ(r.file().find("ab"), std::string::npos); });
  r.keys("0x001A");  // 2
  r.finish();
  EXPECT_TRUE(r.showed(0, "Total replaces: 1000"));
  EXPECT_TRUE(r.showed(2, "Undone: Replace All, 1000 changes"));
  EXPECT_TRUE(r.file() == original);  // not printed: a thousand lines
}

}  // namespace
}  // namespace bwx
