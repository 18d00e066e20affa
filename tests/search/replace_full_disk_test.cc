// Replace All over a file on a full disk, through the whole program: what
// the messages say is what the disk holds, and undo and redo say what they
// did.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "../support/small_file_system.h"
#include "search_run.h"

namespace bwx {
namespace {

// Hits of "ABC" at the places a Replace All of three zero bytes writes them.
std::size_t replacedHits(const std::string& bytes) {
  std::size_t n = 0;
  for (std::size_t at = 0; at + 3 <= bytes.size(); at += 3) n += bytes.compare(at, 3, "ABC") == 0;
  return n;
}

// The text after "Total replaces: " on a screen, or -1.
long totalShown(const std::string& screen) {
  const auto at = screen.find("Total replaces: ");
  return at == std::string::npos ? -1 : std::stol(screen.substr(at + 16));
}

TEST(ReplaceFullDisk, TheCountsSayWhatReachedTheDiskAndUndoAndRedoSayWhatTheyDid) {
  test::SmallFileSystem fs(256, 16);
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  constexpr std::size_t kLength = 1 << 20;
  test::SearchRun r("");
  r.path = fs.file("sparse.bin");
  { std::ofstream(r.path, std::ios::binary); }
  ASSERT_EQ(::truncate(r.path.c_str(), kLength), 0);
  std::string afterReplace, afterUndo, afterRedo;
  r.keys("CTRLF3 TAB 0 0 0 0 0 0 ENTER TAB 'ABC' ENTER A");  // 0: the run's write error
  r.keys("SPACE");                                           // 1: its total
  r.fake.keys("SPACE");
  r.fake.call([&] { afterReplace = r.file(); });
  r.keys("ALTBACKSPACE");  // 2: what the undo did, on the title row
  r.fake.call([&] { afterUndo = r.file(); });
  r.keys("ALTSHIFTBACKSPACE");  // 3: what the redo did
  // A refused redo says why in a box; the dump does nothing with a blank.
  r.fake.keys("SPACE");
  r.fake.call([&] { afterRedo = r.file(); });
  EXPECT_EQ(r.finish(), 0);
  ASSERT_EQ(r.screens.size(), 4u);
  EXPECT_TRUE(r.showed(0, "Write error"));
  const std::size_t onDisk = replacedHits(afterReplace);
  ASSERT_GT(onDisk, 0u);
  ASSERT_LT(onDisk, kLength / 3);
  // The total shown is the count on disk.
  EXPECT_EQ(totalShown(r.screens[1]), static_cast<long>(onDisk));
  EXPECT_EQ(afterUndo, std::string(kLength, '\0'));
  const std::string undone = "Undone: Replace All, " + std::to_string(onDisk) + " changes";
  EXPECT_EQ(r.screens[2].find(undone), 1u) << undone;
  // A redo either does what the command did or says why not, with nothing
  // written.
  EXPECT_TRUE(r.showed(3, "Redone: Replace All") || r.showed(3, "Not redone: Replace All"));
  // A redo either wrote what the command wrote, or nothing.
  EXPECT_TRUE(afterRedo == afterReplace || afterRedo == afterUndo);
}

}  // namespace
}  // namespace bwx
