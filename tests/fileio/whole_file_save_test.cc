#include "fileio/whole_file_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/plain_user.h"
#include "../support/small_file_system.h"
#include "../support/temp_files.h"

namespace bwx {
namespace {

SaveOutcome save(const std::string& name, const std::string& text, int& handle) {
  return saveWholeFile(name, handle, text.data(), text.size());
}

SaveOutcome save(const std::string& name, const std::string& text) {
  int handle = ::open(name.c_str(), O_RDONLY);
  const SaveOutcome r = save(name, text, handle);
  if (handle >= 0) ::close(handle);
  return r;
}

ino_t inodeOf(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The new text replaces the file the link leads to; the link stays a link,
// the file keeps its permissions, and the handle reaches the new file.
TEST(WholeFileSave, ALinkKeepsLeadingToTheSavedFile) {
  test::TempDir dir;
  const std::string target = dir.write("real.def", "old text");
  ::chmod(target.c_str(), 0640);
  const std::string link = dir.file("link.def");
  ASSERT_EQ(::symlink("real.def", link.c_str()), 0);
  int handle = ::open(link.c_str(), O_RDONLY);
  ASSERT_EQ(save(link, "new", handle), SaveOutcome::Saved);
  struct stat st;
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(test::readFile(target), "new");
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  struct stat open;
  ASSERT_EQ(::fstat(handle, &open), 0);
  EXPECT_EQ(open.st_ino, st.st_ino);
  ::close(handle);
  std::size_t names = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names += e.exists() ? 1 : 0;
  EXPECT_EQ(names, 2u);  // no temporary file left beside them
}

// A full disk: the new text cannot be written, and the old one must still
// be there whole, with no temporary file left behind.
TEST(WholeFileSave, AFullDiskLeavesTheOldFileWhole) {
  test::SmallFileSystem fs(64, 16);
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  const std::string old = "BWX 3.10\r\n" + std::string(3000, 'o') + "\r\n";
  const std::string name = fs.file("bwx.DEF");
  std::ofstream(name, std::ios::binary) << old;
  fs.fill("filler");
  EXPECT_EQ(save(name, "BWX 3.10\r\n" + std::string(20000, 'n') + "\r\n"),
            SaveOutcome::WriteFailed);
  EXPECT_EQ(test::readFile(name), old);
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"bwx.DEF", "filler"}));
}

// A directory that takes no new file (here: no inode left): the text is
// written in place, but only when the free space holds all of it.
TEST(WholeFileSave, InPlaceOnlyWhenTheFreeSpaceHoldsTheText) {
  test::SmallFileSystem fs(64, 3);  // the root, the file and the filler
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  const std::string name = fs.file("bwx.DEF");
  const std::string old(2000, 'o');
  std::ofstream(name, std::ios::binary) << old;
  fs.fill("filler");
  ASSERT_FALSE(std::ofstream(fs.file("one-more"))) << "the inodes should be used up";
  const ino_t before = inodeOf(name);
  EXPECT_EQ(save(name, std::string(1000, 'n')), SaveOutcome::WriteFailed);
  EXPECT_EQ(test::readFile(name), old);
  ASSERT_EQ(::truncate(fs.file("filler").c_str(), 0), 0);
  EXPECT_EQ(save(name, std::string(1000, 'n')), SaveOutcome::Saved);
  EXPECT_EQ(test::readFile(name), std::string(1000, 'n'));
  EXPECT_EQ(inodeOf(name), before);
}

// A write-protected file of the user is made writable for its owner and
// saved, as the viewed file is; another user's file is refused untouched.
TEST(WholeFileSave, AWriteProtectedFileFollowsTheViewedFilesRule) {
  EXPECT_TRUE(test::asPlainUser([] {
    test::TempDir dir;
    const std::string name = dir.write("mine.def", "old");
    ::chmod(name.c_str(), 0444);
    const SaveOutcome r = save(name, "new");
    struct stat st;
    ::stat(name.c_str(), &st);
    return test::check(r == SaveOutcome::Saved, "saved") &&
           test::check(test::readFile(name) == "new", "the new text") &&
           test::check((st.st_mode & 07777) == 0644, "writable for its owner");
  }));
  if (::geteuid() != 0) return;  // only root can give a test another user's file
  test::TempDir dir;
  ::chmod(dir.dir().c_str(), 0777);
  const std::string name = dir.write("theirs.def", "old");
  ::chmod(name.c_str(), 0444);
  EXPECT_TRUE(test::asPlainUser(
      [&name] { return test::check(save(name, "new") == SaveOutcome::ReadOnly, "refused"); }));
  EXPECT_EQ(test::readFile(name), "old");
}

}  // namespace
}  // namespace bwx
