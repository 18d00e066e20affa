#include "fileio/undo_command.h"

#include <gtest/gtest.h>

#include "file_fixture.h"

namespace bwx {
namespace {

using test::RecordingNotices;
using test::TempFile;

// Taking back a Replace All of millions of hits takes a while: the status box
// says the program is at work until the bytes are back, then the outcome is told
// as a report of work done, which asks for no key.
TEST(UndoCommand, ShowsItIsAtWorkWhileItTakesBack) {
  TempFile file({'a', 'b', 'c', 'd'});
  RecordingNotices notices;
  ViewedFile w;
  initFileWindow(w.file, kViewedBufferSize, kViewedHalfWindow, &notices);
  openFileWindow(file.path(), w.file);
  ASSERT_EQ(reopenForWriting(file.path(), w.file), OpenMode::ReadWrite);
  UndoJournal journal;
  journal.begin("Edit");
  const std::uint8_t before = 'b', after = 'X';
  journal.record(1, &before, &after, 1);
  journal.finish(1);
  file.poke(1, 'X');

  EXPECT_TRUE(undoLastCommand(w, journal, UndoWay::Undo));
  EXPECT_EQ(file.read(), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_EQ(notices.statuses.size(), 1u);
  EXPECT_EQ(notices.open, 0);
  EXPECT_EQ(notices.notes, std::vector<std::string>{"Undone: Edit, 1 change"});
  EXPECT_TRUE(notices.texts.empty());
  // With nothing to do there is no status box.
  EXPECT_FALSE(undoLastCommand(w, journal, UndoWay::Undo));
  EXPECT_EQ(notices.statuses.size(), 1u);
  ASSERT_EQ(notices.notes.size(), 2u);
  EXPECT_EQ(notices.notes.back(), "Nothing to undo");
  EXPECT_TRUE(notices.texts.empty());
  closeFileWindow(w.file);
}

}  // namespace
}  // namespace bwx
