/*
 * Opens real files in a temporary directory for different uses and follows who owns the resulting
 * descriptor. A failed openFile shows as an empty FileDescriptor with the reason in errno, while
 * fcntl on the raw number tells what the kernel still holds open. sameFile takes raw numbers, so
 * the owning objects must stay alive during the comparison.
 */
#include "fileio/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "../support/temp_files.h"

namespace bwx {
namespace {

using test::TempDir;

// F_GETFD fails on a closed number; the answer is meaningful only while no later open has reused
// that number.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// What each kind of file gives for each use. A FIFO nobody writes to is
// among them: the open must come back at once instead of waiting.
TEST(OpenFile, WhatEachKindOfFileGives) {
  TempDir dir;
  dir.write("plain", "abc");
  std::filesystem::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  // The use decides the outcome: a folder opens for Read and Stream but not for Copy, a FIFO for
  // Stream alone.
  struct Case {
    const char* name;
    FileUse use;
    int error;  // 0: opened
  } cases[] = {
      {"plain", FileUse::Read, 0},        {"plain", FileUse::Copy, 0},
      {"folder", FileUse::Read, 0},       {"folder", FileUse::Copy, EISDIR},
      {"fifo", FileUse::Read, ESPIPE},    {"fifo", FileUse::Copy, ESPIPE},
      {"folder", FileUse::Stream, 0},     {"fifo", FileUse::Stream, 0},
      {"missing", FileUse::Read, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as use " + std::to_string(static_cast<int>(c.use)));
    // Cleared so that an error left by the previous case cannot satisfy the check below.
    errno = 0;
    const FileDescriptor fd = openFile(dir.file(c.name), O_RDONLY, c.use);
    if (c.error != 0) {
      EXPECT_FALSE(fd);
      EXPECT_EQ(errno, c.error);
      continue;
    }
    ASSERT_TRUE(fd);
    const int status = ::fcntl(fd.get(), F_GETFL);
    EXPECT_EQ(status & O_NONBLOCK, 0) << "transfers block as usual";
    EXPECT_NE(::fcntl(fd.get(), F_GETFD) & FD_CLOEXEC, 0) << "not handed to child processes";
  }
}

TEST(OpenFile, CreatesAFileToCopyInto) {
  TempDir dir;
  const FileDescriptor fd = openFile(dir.file("new"), O_RDWR | O_CREAT, FileUse::Copy);
  ASSERT_TRUE(fd);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("new")));
}

TEST(FileDescriptor, ClosesOnceWhereverItIsMovedTo) {
  TempDir dir;
  const std::string path = dir.write("plain", "abc");
  int raw = -1;
  {
    // All three owners end with this block, but only c still holds the number then.
    FileDescriptor a = openFile(path, O_RDONLY, FileUse::Read);
    raw = a.get();
    FileDescriptor b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), raw);
    FileDescriptor c;
    c = std::move(b);
    EXPECT_TRUE(isOpen(raw));
  }
  EXPECT_FALSE(isOpen(raw));

  FileDescriptor d = openFile(path, O_RDONLY, FileUse::Read);
  // release gives up ownership without closing, so the test must close the number itself.
  const int kept = d.release();
  EXPECT_FALSE(d);
  EXPECT_TRUE(isOpen(kept));
  ::close(kept);
}

TEST(SameFile, FollowsTheFileNotTheName) {
  TempDir dir;
  const std::string a = dir.write("a", "x"), b = dir.write("b", "x");
  // A hard link is a second name for the same inode, whereas b merely has equal contents.
  ASSERT_EQ(::link(a.c_str(), dir.file("a-link").c_str()), 0);
  const FileDescriptor fa = openFile(a, O_RDONLY, FileUse::Read);
  const FileDescriptor fb = openFile(b, O_RDONLY, FileUse::Read);
  const FileDescriptor fl = openFile(dir.file("a-link"), O_RDONLY, FileUse::Read);
  EXPECT_TRUE(sameFile(fa.get(), fl.get()));
  EXPECT_FALSE(sameFile(fa.get(), fb.get()));
  EXPECT_FALSE(sameFile(fa.get(), -1));
}

}  // namespace
}  // namespace bwx
