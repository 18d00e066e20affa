/*
 * Runs real moves on temporary files through one open descriptor and checks that a move can be
 * reversed and repeated. Each move follows a fixed order: prepare before moveBytes changes the
 * file, done after it, and only then undo or redo. The outcome and the file's whole contents are
 * compared after each step, so a refusal must also leave the file untouched.
 */
#include "fileio/move_history.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "../support/temp_files.h"

namespace bwx {
namespace {

std::string letters(std::size_t n) {
  std::string s(n, ' ');
  // The pattern repeats every 26 bytes and no count moved below is a multiple of 26, so bytes put
  // back at the wrong distance show.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

// Each move, taken back and done again, leaves the file as it was before
// and after the move.
TEST(MoveHistory, UndoAndRedoOfInsertsAndDeletes) {
  struct Case {
    MoveKind kind;
    FileOffset at, count;
  };
  // With 100007 bytes, inserting at 100007 appends, deleting at 100006 takes the last byte, and
  // deleting 70000 at 30001 leaves a tail of 6.
  const Case cases[] = {{MoveKind::Insert, 0, 4},         {MoveKind::Insert, 70000, 9000},
                        {MoveKind::Insert, 100007, 1},    {MoveKind::Delete, 0, 4},
                        {MoveKind::Delete, 30001, 70000}, {MoveKind::Delete, 100006, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " " << c.at << " " << c.count);
    test::TempDir dir;
    const std::string before = letters(100007);
    const std::string name = dir.write("f.bin", before);
    const int fd = ::open(name.c_str(), O_RDWR);
    MoveHistory h;
    const MoveRequest r{c.kind, c.at, c.count, 0x2A, 4096};
    ASSERT_TRUE(h.prepare(fd, r));
    ASSERT_EQ(moveBytes(fd, name, r), MoveOutcome::Done);
    ASSERT_TRUE(h.done(fd));
    const std::string after = test::readFile(name);
    MoveRequest told;
    EXPECT_EQ(h.undo(fd, name, told), MoveUndo::Done);
    EXPECT_EQ(told.count, c.count);
    EXPECT_EQ(test::readFile(name), before);
    // One move was recorded, so a second undo must find nothing.
    EXPECT_EQ(h.undo(fd, name, told), MoveUndo::Nothing);
    EXPECT_EQ(h.redo(fd, name, told), MoveUndo::Done);
    EXPECT_EQ(test::readFile(name), after);
    EXPECT_EQ(h.redo(fd, name, told), MoveUndo::Nothing);
    ::close(fd);
    EXPECT_FALSE(moveJournalExists(name));
  }
}

// Another program changed the file since: nothing is written.
TEST(MoveHistory, RefusesWhereTheFileChangedSince) {
  test::TempDir dir;
  const std::string name = dir.write("f.bin", letters(1000));
  const int fd = ::open(name.c_str(), O_RDWR);
  MoveHistory h;
  const MoveRequest r{MoveKind::Insert, 10, 4, 0, 4096};
  ASSERT_TRUE(h.prepare(fd, r));
  ASSERT_EQ(moveBytes(fd, name, r), MoveOutcome::Done);
  ASSERT_TRUE(h.done(fd));
  ASSERT_EQ(::pwrite(fd, "Z", 1, 11), 1);  // one of the inserted bytes
  const std::string changed = test::readFile(name);
  MoveRequest told;
  EXPECT_EQ(h.undo(fd, name, told), MoveUndo::Changed);
  EXPECT_EQ(test::readFile(name), changed);
  // The insert made 1004 bytes. Changed again, not Nothing, shows that the refused undo kept its
  // entry.
  ASSERT_EQ(::ftruncate(fd, 500), 0);  // and its length
  EXPECT_EQ(h.undo(fd, name, told), MoveUndo::Changed);
  ::close(fd);
}

}  // namespace
}  // namespace bwx
