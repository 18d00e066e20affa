// Edits, inserts and deletes share one undo order: each is taken back in
// the reverse order they were made, and done again in the order they were
// made, through the whole program with the viewed file read back from the
// disk after every step.

#include <gtest/gtest.h>

#include <filesystem>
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

TEST(UndoOrder, EditsMadeBeforeAMoveAreTakenBackAfterIt) {
  test::ProgramRun r;
  const std::string viewed = r.dir.write("v.bin", "ABCDEFGH");
  std::vector<std::string> seen, titles;
  const auto look = [&] {
    r.fake.call([&] {
      seen.push_back(readAll(viewed));
      titles.push_back(r.fake.row(0));
    });
  };
  // The report of each undo and redo stands on the title line and takes
  // no key: the next undo or redo acts at once.
  r.fake.keys("CTRLHOME F3 'x' ENTER");
  look();  // 0: an edit
  r.fake.keys("CTRLHOME RIGHT RIGHT INS '3' ENTER '0x2A' ENTER");
  look();  // 1: an insert
  r.fake.keys("CTRLHOME RIGHT RIGHT F3 'y' ENTER");
  look();  // 2: an edit of an inserted byte
  r.fake.keys("CTRLHOME RIGHT RIGHT RIGHT RIGHT RIGHT DEL '2' ENTER");
  look();  // 3: a delete
  r.fake.keys("CTRLHOME F3 'z' ENTER");
  look();  // 4: an edit after them all
  for (int i = 0; i < 5; ++i) {
    r.fake.keys("CTRLZ");
    look();  // 5 to 9: each taken back
  }
  r.fake.keys("CTRLZ");
  look();  // 10: nothing left
  for (int i = 0; i < 5; ++i) {
    r.fake.keys("CTRLY");
    look();  // 11 to 15: each done again
  }
  r.fake.keys("F10");
  EXPECT_EQ(r.run({viewed}), 0);
  const std::vector<std::string> want = {
      "xBCDEFGH", "xB***CDEFGH", "xBy**CDEFGH", "xBy**EFGH", "zBy**EFGH",
      // taken back
      "xBy**EFGH", "xBy**CDEFGH", "xB***CDEFGH", "xBCDEFGH", "ABCDEFGH", "ABCDEFGH",
      // done again
      "xBCDEFGH", "xB***CDEFGH", "xBy**CDEFGH", "xBy**EFGH", "zBy**EFGH"};
  EXPECT_EQ(seen, want);
  ASSERT_EQ(titles.size(), want.size());
  EXPECT_EQ(titles[5].find("Undone: Edit, 1 change"), 1u) << titles[5];
  EXPECT_EQ(titles[6].find("Undone: Delete, 2 bytes"), 1u) << titles[6];
  EXPECT_EQ(titles[10].find("Nothing to undo"), 1u) << titles[10];
  EXPECT_EQ(titles[12].find("Redone: Insert, 3 bytes"), 1u) << titles[12];
}

// A new change after an undo ends what could be done again, a move as
// well as an edit.
TEST(UndoOrder, AChangeAfterAnUndoEndsTheRedo) {
  test::ProgramRun r;
  const std::string viewed = r.dir.write("v.bin", "ABCDEFGH");
  std::string afterRedo;
  r.fake.keys("CTRLHOME INS '2' ENTER '0x2D' ENTER CTRLZ");  // an insert taken back
  r.fake.keys("CTRLHOME F3 'q' ENTER");                      // an edit
  r.fake.keys("CTRLY");                                      // nothing to redo
  r.fake.call([&] { afterRedo = readAll(viewed); });
  r.fake.keys("CTRLZ CTRLZ F10");  // the edit, then nothing
  EXPECT_EQ(r.run({viewed}), 0);
  EXPECT_EQ(afterRedo, "qBCDEFGH");
  EXPECT_EQ(readAll(viewed), "ABCDEFGH");
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// Esc while a long insert works takes it back: the file is as it was and
// the message says so; there is nothing to undo then.
TEST(EscDuringAMove, TakesTheInsertBackAndSaysSo) {
  test::ProgramRun r;
  std::string bytes(20u << 20, '\0');  // two pieces and a part
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4099);
  const std::string viewed = r.dir.write("big.bin", bytes);
  bool told = false;
  std::string after;
  // The move of 20 MiB asks first; Esc is waiting once it has begun.
  r.fake.keys("CTRLHOME INS '4' ENTER ENTER 'Y'");
  r.fake.typeAhead("ESCAPE");
  r.fake.call([&] {
    told = r.screen().find("the move was taken back") != std::string::npos;
    after = readAll(viewed);
  });
  r.fake.keys("ESCAPE CTRLZ");
  r.fake.call([&] { told = told && r.screen().find("Nothing to undo") != std::string::npos; });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run({viewed}), 0);
  EXPECT_TRUE(told) << r.screen();
  EXPECT_TRUE(after == bytes);
  EXPECT_FALSE(std::filesystem::exists(r.dir.file(".big.bin.bwx-move")));
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// The structure view's undo keys take back an insert made in the dump,
// and the laid-out structure moves back with its bytes.
TEST(UndoOrder, TheStructureViewTakesAMoveBackToo) {
  test::ProgramRun r;
  std::string bytes;
  for (int i = 0; i < 32; ++i) bytes += static_cast<char>('A' + i);
  const std::string file = r.dir.write("m.bin", bytes);
  r.dir.write("bwx.DEF", test::crlf({"BWX 3.10", "/Pair", "U16BE 1 word", "U8 1 byte"}));
  std::uint64_t afterInsert = 99, afterUndo = 99, afterRedo = 99;
  std::string undone, redone;
  // Laid out at 4; two bytes inserted at 0 in the dump put it at 6.
  r.fake.keys("RIGHT RIGHT RIGHT RIGHT ENTER ENTER ALTF1 CTRLHOME INS '2' ENTER ENTER");
  r.fake.call([&] { afterInsert = r.program.structure().base; });
  r.fake.keys("ALTF4 CTRLZ");
  r.fake.call([&] {
    afterUndo = r.program.structure().base;
    undone = readAll(file);
  });
  r.fake.keys("CTRLY");
  r.fake.call([&] {
    afterRedo = r.program.structure().base;
    redone = readAll(file);
  });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  EXPECT_EQ(afterInsert, 6u);
  EXPECT_EQ(afterUndo, 4u);
  EXPECT_EQ(undone, bytes);
  EXPECT_EQ(afterRedo, 6u);
  EXPECT_EQ(redone, std::string(2, '\0') + bytes);
}

}  // namespace
}  // namespace bwx
