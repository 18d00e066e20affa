// F3 with Ins: typed bytes go in front of the cursor's byte, the file
// growing with each, through the whole program on the fake screen with the
// viewed file read back from the disk.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../core/program_runner.h"

namespace bwx {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct InsertRun {
  test::ProgramRun r;
  std::string viewed;
  std::vector<std::string> seen;
  explicit InsertRun(const std::string& bytes) : viewed(r.dir.write("v.bin", bytes)) {}
  void keys(const std::string& k) { r.fake.keys(k); }
  void look() {
    r.fake.call([this] { seen.push_back(readAll(viewed)); });
  }
  void finish() {
    r.fake.keys("F10");
    EXPECT_EQ(r.run({viewed}), 0);
  }
};

TEST(InsertMode, TypedCharactersGoInFrontOfTheCursorsByteOneUndoForTheRun) {
  InsertRun t("ABCDEF");
  t.keys("CTRLHOME RIGHT RIGHT F3 INS 'x'");
  t.look();  // 0: in the file at once
  t.keys("'yz'");
  t.look();  // 1
  t.keys("ENTER");
  t.look();  // 2: nothing else to write
  t.keys("CTRLZ");
  t.look();  // 3: the typed run is one insert
  t.keys("CTRLY");
  t.look();  // 4: done again with the bytes typed
  t.finish();
  const std::vector<std::string> want = {"ABxCDEF", "ABxyzCDEF", "ABxyzCDEF", "ABCDEF",
                                         "ABxyzCDEF"};
  EXPECT_EQ(t.seen, want);
}

TEST(InsertMode, HexDigitsInsertAByteAtItsHighDigitAndSetItAtItsLow) {
  InsertRun t("ABCDEF");
  t.keys("BACKSPACE CTRLHOME RIGHT F3 INS 4");
  t.look();  // 0: the high digit put a byte in
  t.keys("1");
  t.look();  // 1: the low digit completed it
  t.keys("4 2 F9");
  t.look();  // 2
  t.keys("CTRLZ");
  t.look();  // 3
  t.keys("CTRLY");
  t.look();  // 4
  t.finish();
  const std::vector<std::string> want = {std::string("A\x40") + "BCDEF", "AABCDEF", "AABBCDEF",
                                         "ABCDEF", "AABBCDEF"};
  EXPECT_EQ(t.seen, want);
}

// Bytes typed over before an insert move with their offsets; Esc drops
// them, and the inserted bytes stay (they are in the file, undone by undo).
TEST(InsertMode, TypedOverBytesMoveWithTheInsertAndEscDropsOnlyThem) {
  InsertRun t("ABCDEF");
  t.keys("CTRLHOME RIGHT RIGHT RIGHT F3 'Q' LEFT LEFT LEFT INS 'z' ENTER");
  t.look();  // 0: Q was typed over D, which the insert moved on
  t.keys("CTRLHOME F3 'W' INS 'v' ESCAPE");
  t.look();  // 1: W dropped, v inserted in front of the byte behind it
  t.keys("CTRLZ CTRLZ CTRLZ");
  t.look();  // 2: the insert, the edit, the first insert taken back
  t.finish();
  const std::vector<std::string> want = {"AzBCQEF", "AvzBCQEF", "ABCDEF"};
  EXPECT_EQ(t.seen, want);
}

// Right from the last byte goes past it: typed bytes are added at the
// end, and an empty file takes them at once. Left comes back onto the last
// byte, where a typed byte goes in front of it again.
TEST(InsertMode, PastTheLastByteTypedBytesGoAtTheEnd) {
  struct Case {
    std::string bytes, keys, want;
  };
  const Case cases[] = {
      {"ABC", "CTRLEND F3 INS RIGHT 'xy' ENTER", "ABCxy"},
      {"ABC", "CTRLEND F3 INS RIGHT 'x' LEFT 'y' ENTER", "ABCyx"},
      {"", "F3 INS 'ab' ENTER", "ab"},
      {"ABC", "BACKSPACE CTRLEND F3 INS RIGHT RIGHT 4 1 4 2 F9", "ABCAB"},
      {"", "BACKSPACE F3 INS 4 1 4 2 F9", "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    InsertRun t(c.bytes);
    t.keys(c.keys);
    t.look();
    t.keys("CTRLZ");
    t.look();
    t.finish();
    ASSERT_EQ(t.seen.size(), 2u);
    EXPECT_EQ(t.seen[0], c.want);
    // One run to undo where it was typed on.
    if (c.keys.find("LEFT") == std::string::npos) {
      EXPECT_EQ(t.seen[1], c.bytes);
    }
  }
}

// Past the last byte the terminal's cursor stands on the cell after it.
TEST(InsertMode, PastTheLastByteTheCursorStandsBehindIt) {
  InsertRun t("ABC");
  int onLast = -1, past = -1, title = 0;
  t.keys("CTRLEND F3 INS");
  t.r.fake.call([&] { onLast = t.r.fake.cursorCol(); });
  t.keys("RIGHT");
  t.r.fake.call([&] {
    past = t.r.fake.cursorCol();
    title = t.r.screen().substr(0, t.r.screen().find('\n')).find("Insert at the end") !=
            std::string::npos;
  });
  t.keys("ESCAPE");
  t.finish();
  EXPECT_GE(onLast, 0);
  EXPECT_EQ(past, onLast + 1);
  EXPECT_EQ(title, 1);
}

TEST(InsertMode, TheKeyBarAndTheTitleLineShowTheMode) {
  InsertRun t("ABCDEF");
  std::string overwrite, insert, after;
  std::vector<CursorShape> shapes;
  const auto shape = [&] { shapes.push_back(t.r.fake.cursorShape()); };
  t.keys("F3");
  t.r.fake.call([&] {
    overwrite = t.r.screen();
    shape();
  });
  t.keys("INS");
  t.r.fake.call([&] {
    insert = t.r.screen();
    shape();
  });
  t.keys("F2 ESCAPE");
  t.r.fake.call([&] {
    after = t.r.screen();
    shape();
  });
  t.finish();
  const auto row = [](const std::string& screen, bool last) {
    const std::size_t end = screen.find('\n');
    if (!last) return screen.substr(0, end);
    const std::size_t from = screen.rfind('\n', screen.size() - 2);
    return screen.substr(from + 1);
  };
  EXPECT_NE(row(overwrite, false).find("Overwrite"), std::string::npos) << overwrite;
  EXPECT_NE(row(overwrite, true).find("Insert"), std::string::npos) << overwrite;
  EXPECT_NE(row(insert, false).find("Insert"), std::string::npos) << insert;
  EXPECT_NE(row(insert, true).find("Ovrwrt"), std::string::npos) << insert;
  EXPECT_EQ(row(after, false).find("Overwrite"), std::string::npos) << after;
  EXPECT_EQ(row(after, true).find("Ovrwrt"), std::string::npos) << after;
  EXPECT_EQ(readAll(t.viewed), "ABCDEF");
  // The cursor is a block while typed bytes are inserted.
  const std::vector<CursorShape> want = {CursorShape::Underline, CursorShape::Block,
                                         CursorShape::Underline};
  EXPECT_EQ(shapes, want);
}

}  // namespace
}  // namespace bwx
