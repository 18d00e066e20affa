#include "fileio/file_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../support/plain_user.h"
#include "../support/temp_files.h"
#include "file_fixture.h"
#include "fileio/undo_journal.h"

namespace bwx {
namespace {

using test::patterned;
using test::RecordingNotices;
using test::TempFile;

class FileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices); }
  void TearDown() override { closeFileWindow(w); }
  RecordingNotices notices;
  FileWindow w;
};

TEST(RecentredStart, CentresAndPinsToTheFileEnds) {
  struct Case {
    FileOffset offset, fileSize, start;
  } cases[] = {
      {100000, 200000, 69280},   // requested byte lands halfWindow into the window
      {190000, 200000, 138560},  // pinned to the file's last bufferSize bytes
      {1000, 200000, 0},         // pinned to the start
      {30720, 200000, 0},        // exactly halfWindow: still at the start
      {30721, 200000, 1},
      {50000, 61440, 0},  // the file fits: always from 0
      {70000, 20000, 0},  // shorter than the buffer, offset past its end
      {0xFFFFFFFEu, 0xFFFFFFFFu, 0xFFFFFFFFu - 61440},
      // Past 32 and 40 bits, and at the end of the longest file there can
      // be (no file system here holds one: the rule is asked with its length).
      {1ull << 32, 10ull << 30, (1ull << 32) - 30720},
      {(1ull << 32) + 100, (1ull << 32) + 200, (1ull << 32) + 200 - 61440},
      {(1ull << 40) + 7, 1ull << 41, (1ull << 40) + 7 - 30720},
      {(1ull << 40) + 7, (1ull << 40) + 8, (1ull << 40) + 8 - 61440},
      {kMaxFileSize - 1, kMaxFileSize, kMaxFileSize - 61440},
      {kMaxFileSize / 2, kMaxFileSize, kMaxFileSize / 2 - 30720},
      {0xFFFFFFFFFFFFFFFCull, kMaxFileSize, kMaxFileSize - 61440},  // a shifted first line
  };
  for (const Case& c : cases)
    EXPECT_EQ(recentredStart(c.offset, kViewedHalfWindow, kViewedBufferSize, c.fileSize), c.start)
        << "offset " << c.offset << " size " << c.fileSize;
}

TEST_F(FileWindowTest, LargeFileWindowsFollowTheRequestedOffset) {
  auto bytes = patterned(200000);
  TempFile f(bytes);
  openFileWindow(f.path(), w);
  EXPECT_EQ(w.size(), 200000u);
  EXPECT_EQ(w.lastOffset(), 199999u);
  EXPECT_EQ(w.windowEnd(), 61440u);

  EXPECT_EQ(*bytePointer(100000, w), bytes[100000]);
  EXPECT_EQ(w.windowStart(), 69280u);
  EXPECT_EQ(w.windowEnd(), 130720u);
  EXPECT_EQ(w.loadedAt(), 69280u);

  EXPECT_EQ(*bytePointer(190000, w), bytes[190000]);
  EXPECT_EQ(w.windowStart(), 138560u);
  EXPECT_EQ(w.windowEnd(), 200000u);

  // One past the file's last byte is served from the loaded window.
  f.poke(1000, 0xEE);
  std::uint8_t* end = bytePointer(200000, w);
  EXPECT_EQ(w.windowStart(), 138560u);
  EXPECT_EQ(end, w.loadedBytes() + w.bytesInBuffer());
  EXPECT_EQ(*end, 0);

  EXPECT_EQ(*bytePointer(1000, w), 0xEE);
  EXPECT_EQ(w.windowStart(), 0u);
}

TEST_F(FileWindowTest, FileThatFitsIsLoadedOnce) {
  auto bytes = patterned(61440);
  TempFile f(bytes);
  openFileWindow(f.path(), w);
  f.poke(100, 0xAA);  // a reload would show this
  for (FileOffset o : {0u, 100u, 30000u, 61439u, 61440u}) bytePointer(o, w);
  ensureRange(61000, 21, w);
  EXPECT_EQ(*bytePointer(100, w), bytes[100]);
  EXPECT_EQ(*bytePointer(61439, w), bytes[61439]);
  EXPECT_EQ(*bytePointer(61440, w), 0);
}

TEST_F(FileWindowTest, ByteBehindAFullWindowIsReadNotServedAsEnd) {
  auto bytes = patterned(61441);
  bytes[61440] = 0x5A;
  TempFile f(bytes);
  openFileWindow(f.path(), w);
  EXPECT_EQ(w.windowEnd(), 61440u);
  EXPECT_EQ(*bytePointer(61440, w), 0x5A);
  EXPECT_EQ(w.windowStart(), 1u);
  EXPECT_EQ(*bytePointer(61441, w), 0);  // the real end: no byte, zero
}

TEST_F(FileWindowTest, EnsureRangeReloadsOnlyWhenTheStretchIsMissing) {
  auto bytes = patterned(200000);
  TempFile f(bytes);
  openFileWindow(f.path(), w);
  ensureRange(61400, 40, w);  // 61360..61440 is inside
  EXPECT_EQ(w.windowStart(), 0u);
  ensureRange(61420, 21, w);  // runs one byte past the window
  EXPECT_EQ(w.windowStart(), 61420u - 30720u);
  ensureRange(199990, 21, w);  // bounded by the file's end
  EXPECT_EQ(w.windowStart(), 138560u);
  ensureRange(199990, 21, w);
  EXPECT_EQ(w.windowStart(), 138560u);
}

TEST_F(FileWindowTest, EmptyFileAndNoFile) {
  TempFile f({});
  openFileWindow(f.path(), w);
  EXPECT_EQ(w.openMode(), OpenMode::ReadOnly);
  EXPECT_EQ(w.size(), 0u);
  EXPECT_EQ(w.lastOffset(), 0u);
  EXPECT_EQ(w.bytesInBuffer(), 0u);
  EXPECT_EQ(*bytePointer(0, w), 0);
  EXPECT_EQ(*bytePointer(5, w), 0);

  FileWindow none;
  initFileWindow(none, kViewedBufferSize, kViewedHalfWindow, &notices);
  openFileWindow("", none);
  EXPECT_EQ(none.handle(), -1);
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(reopenForWriting("", none), OpenMode::ReadOnly);
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(FileWindowTest, MissingFileIsFatal) {
  EXPECT_THROW(openFileWindow("/nonexistent/dir/file", w), ProgramExit);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::OpenError});
}

TEST_F(FileWindowTest, AFifoIsRefusedInsteadOfWaitingForAWriter) {
  const std::string fifo =
      (std::filesystem::temp_directory_path() / ("bwx-fifo-" + std::to_string(::getpid())))
          .string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(openFileWindow(fifo, w), ProgramExit);
  ::unlink(fifo.c_str());
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::OpenError});
}

TEST_F(FileWindowTest, DirtyWindowIsWrittenBackExactlyOnce) {
  auto bytes = patterned(200000);
  TempFile f(bytes);
  openFileWindow(f.path(), w);
  ASSERT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
  *bytePointer(100000, w) = 0x11;
  markChanged(w, 100000, 1);
  FileOffset loaded = w.loadedAt();
  std::uint32_t length = w.bytesInBuffer();

  bytePointer(5000, w);  // moving away writes the stretch back
  EXPECT_FALSE(w.hasChanges());
  auto after = f.read();
  ASSERT_EQ(after.size(), bytes.size());
  bytes[100000] = 0x11;
  EXPECT_EQ(after, bytes);
  EXPECT_EQ(loaded + length, 130720u);

  // A second move must not write the old stretch again.
  f.poke(100000, 0x22);
  bytePointer(190000, w);
  bytePointer(100000, w);
  EXPECT_EQ(f.read()[100000], 0x22);
  EXPECT_EQ(*bytePointer(100000, w), 0x22);
}

// The file was shortened by another process after the window was loaded:
// writing the window back must not bring the cut-off bytes back.
TEST_F(FileWindowTest, WriteBackNeverLengthensAFileShortenedMeanwhile) {
  struct Case {
    std::uint64_t cutTo;
    std::size_t changed;
  };
  const Case cases[] = {{150000, 140000}, {100000, 140000}, {0, 140000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cutTo);
    auto bytes = patterned(200000);
    TempFile f(bytes);
    openFileWindow(f.path(), w);
    ASSERT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
    *bytePointer(static_cast<FileOffset>(c.changed), w) = 0x11;
    markChanged(w, static_cast<FileOffset>(c.changed), 1);
    f.truncateTo(c.cutTo);
    writeBack(w);
    auto after = f.read();
    ASSERT_EQ(after.size(), c.cutTo);
    bytes.resize(c.cutTo);
    if (c.changed < c.cutTo) bytes[c.changed] = 0x11;
    EXPECT_EQ(after, bytes);
    closeFileWindow(w);
  }
}

TEST_F(FileWindowTest, ReopenForWritingMakesAReadOnlyFileWritable) {
  TempFile f(patterned(100));
  ::chmod(f.path().c_str(), 0444);
  openFileWindow(f.path(), w);
  const FileOffset start = w.windowStart();
  EXPECT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
  struct stat st;
  ::stat(f.path().c_str(), &st);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
  EXPECT_EQ(w.windowStart(), start);  // the window does not move
  std::uint8_t v = 0x99;
  EXPECT_EQ(writeAt(&notices, w.handle(), &v, 3, 1, msg::Writing), 0);
  EXPECT_EQ(f.read()[3], 0x99);
  EXPECT_EQ(notices.statuses, std::vector<MessageCode>{msg::Writing});
  EXPECT_EQ(notices.open, 0);
  EXPECT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
}

// A file made unreadable while it is viewed cannot be opened for writing;
// the switch must not leave it with the write bit it tried.
TEST(FileWindowSwitch, ARefusedSwitchPutsThePermissionsBack) {
  EXPECT_TRUE(test::asPlainUser([] {
    TempFile f(patterned(10));
    RecordingNotices notices;
    FileWindow w;
    initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(f.path(), w);
    ::chmod(f.path().c_str(), 0);
    const bool refused = reopenForWriting(f.path(), w) == OpenMode::ReadOnly;
    struct stat st;
    ::stat(f.path().c_str(), &st);
    ::chmod(f.path().c_str(), 0644);
    closeFileWindow(w);
    return test::check(refused, "the switch is refused") &&
           test::check(notices.messages == std::vector<MessageCode>{msg::ReadOnlyMode},
                       "Read only mode shown") &&
           test::check((st.st_mode & 07777) == 0, "mode 000 kept");
  }));
}

// Another process cut the file from 100 to 50 bytes since it was loaded.
// A change must still fit the file as it is now: an overwrite all of it, a
// lengthening write its start. A refused one writes nothing and does not
// even make the write-protected file writable.
TEST(FileWindowChange, AChangeBeyondTheCurrentEndIsRefused) {
  struct Case {
    WriteReach reach;
    FileOffset offset;
    std::uint32_t count;
    bool taken;
  };
  const Case cases[] = {
      {WriteReach::InsideFile, 48, 2, true},  {WriteReach::InsideFile, 49, 2, false},
      {WriteReach::InsideFile, 90, 2, false}, {WriteReach::MayLengthen, 50, 4, true},
      {WriteReach::MayLengthen, 49, 4, true}, {WriteReach::MayLengthen, 51, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
    TempFile f(patterned(100));
    ::chmod(f.path().c_str(), 0444);
    RecordingNotices notices;
    FileWindow w;
    initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(f.path(), w);
    f.truncateTo(50);
    const std::uint8_t bytes[4] = {0xA1, 0xA2, 0xA3, 0xA4};
    const ChangeResult r = changeFile(f.path(), w, bytes, c.offset, c.count, kNoStatusBox, c.reach);
    std::vector<std::uint8_t> expected = patterned(50);
    if (c.taken) {
      expected.resize(std::max<std::size_t>(50, c.offset + c.count));
      std::copy(bytes, bytes + c.count, expected.begin() + c.offset);
    }
    EXPECT_EQ(r, c.taken ? ChangeResult::Written : ChangeResult::BeyondEnd);
    EXPECT_EQ(f.read(), expected);
    EXPECT_EQ(w.openMode(), c.taken ? OpenMode::ReadWrite : OpenMode::ReadOnly);
    EXPECT_EQ(notices.messages,
              c.taken ? std::vector<MessageCode>{} : std::vector<MessageCode>{msg::FoundEndOfFile});
    closeFileWindow(w);
  }
}

// Another program renamed a new file over the viewed one: nothing is
// written to it, the user is told so and may open the new file instead.
TEST_F(FileWindowTest, ReopenRefusesAFileSwappedUnderTheNameAndOffersTheNewOne) {
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "reopened" : "kept");
    auto bytes = patterned(100);
    TempFile f(bytes);
    UndoJournal journal;
    w.setJournal(&journal);
    openFileWindow(f.path(), w);
    journal.begin("Edit");
    journal.record(3, bytes.data() + 3, bytes.data() + 4, 1);
    journal.finish(1);
    std::string other = f.dir() + "/other.bin";
    std::FILE* o = std::fopen(other.c_str(), "wb");
    std::fputs("other", o);
    std::fclose(o);
    std::rename(f.path().c_str(), (f.dir() + "/moved.bin").c_str());
    std::rename(other.c_str(), f.path().c_str());

    notices = {};
    notices.answer = reopen;
    EXPECT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadOnly);
    EXPECT_EQ(notices.questions, std::vector<std::string>{std::string(kReplacedQuestion)});
    EXPECT_TRUE(notices.messages.empty());
    EXPECT_EQ(w.openMode(), OpenMode::ReadOnly);
    reloadWindow(w);
    if (reopen) {
      // The new file, and no undo of what was done to the old one.
      EXPECT_EQ(w.size(), 5u);
      EXPECT_EQ(*bytePointer(1, w), 't');
      EXPECT_FALSE(journal.canUndo());
    } else {
      EXPECT_EQ(w.size(), 100u);  // still reads the file it showed
      EXPECT_EQ(*bytePointer(7, w), bytes[7]);
      EXPECT_TRUE(journal.canUndo());
    }
    EXPECT_EQ(test::readFile(f.path()), "other");
    closeFileWindow(w);
    w.setJournal(nullptr);
    ::unlink((f.dir() + "/moved.bin").c_str());
  }
}

// A change whose overwritten bytes the journal cannot keep (no room left
// for them) is asked about before anything is written: No leaves the file
// and the journal as they were, Yes writes without undo. Through the
// window (a Replace All's hits) and straight to the file (a block read).
TEST_F(FileWindowTest, AChangeTheJournalCannotKeepIsAskedAboutFirst) {
  for (const bool inWindow : {true, false})
    for (const bool goOn : {false, true}) {
      SCOPED_TRACE(std::string(inWindow ? "window" : "file") + (goOn ? ", yes" : ", no"));
      auto bytes = patterned(100);
      TempFile f(bytes);
      // Room for one four-byte change in memory, and no folder to spill to.
      UndoJournal journal(8, f.dir() + "/no-such-folder");
      w.setJournal(&journal);
      openFileWindow(f.path(), w);
      ASSERT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
      notices = {};
      notices.answer = goOn;
      const std::uint8_t a[4] = {'a', 'a', 'a', 'a'}, b[4] = {'b', 'b', 'b', 'b'};
      bool secondWritten = false;
      {
        JournalCommand entry(&journal, "Replace All");
        entry.changes = 2;
        if (inWindow) {
          ASSERT_TRUE(changeWindow(w, 10, a, 4));
          secondWritten = changeWindow(w, 50, b, 4);
          writeBack(w);
        } else {
          ASSERT_EQ(changeFile(f.path(), w, a, 10, 4, kNoStatusBox, WriteReach::InsideFile),
                    ChangeResult::Written);
          secondWritten = changeFile(f.path(), w, b, 50, 4, kNoStatusBox, WriteReach::InsideFile) ==
                          ChangeResult::Written;
        }
      }
      EXPECT_EQ(notices.questions, std::vector<std::string>{std::string(kWithoutUndoQuestion)});
      EXPECT_EQ(secondWritten, goOn);
      std::vector<std::uint8_t> expected = bytes;
      std::fill_n(expected.begin() + 10, 4, 'a');
      if (goOn) std::fill_n(expected.begin() + 50, 4, 'b');
      EXPECT_EQ(f.read(), expected);
      // Stopped, the first change can be taken back; gone on, nothing can.
      EXPECT_EQ(journal.canUndo(), !goOn);
      if (!goOn) {
        JournalFile target(w);
        EXPECT_EQ(journal.undo(target).outcome, JournalOutcome::Done);
        EXPECT_EQ(f.read(), bytes);
      }
      closeFileWindow(w);
      w.setJournal(nullptr);
    }
}

TEST_F(FileWindowTest, FailedReadsAndWritesAreReported) {
  TempFile f(patterned(100));
  openFileWindow(f.path(), w);
  std::uint8_t data[16] = {};
  EXPECT_TRUE(readAt(&notices, w.handle(), data, 84, 16, msg::Reading));
  EXPECT_FALSE(readAt(&notices, w.handle(), data, 90, 16, msg::Reading));  // short
  EXPECT_EQ(notices.open, 0);
  // Read-only handle: the write fails and says so.
  EXPECT_NE(writeAt(&notices, w.handle(), data, 0, 4, kNoStatusBox), 0);
  EXPECT_EQ(notices.messages, (std::vector<MessageCode>{msg::ReadError, msg::WriteError}));
  EXPECT_EQ(notices.statuses, (std::vector<MessageCode>{msg::Reading, msg::Reading}));
  EXPECT_EQ(f.read(), patterned(100));
}

TEST_F(FileWindowTest, WritesNeverReachPastTheLargestFile) {
  TempFile f(patterned(16));
  openFileWindow(f.path(), w);
  ASSERT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
  std::uint8_t data[32] = {};
  EXPECT_NE(writeAt(&notices, w.handle(), data, kMaxFileSize - 16, 32, kNoStatusBox), 0);
  EXPECT_EQ(f.read().size(), 16u);

  // Appending at the position is allowed and grows the file at the next load.
  ::lseek(w.handle(), 16, SEEK_SET);
  EXPECT_EQ(writeAndFlush(&notices, w.handle(), data, 8), 0);
  reloadWindow(w);
  EXPECT_EQ(w.size(), 24u);
}

TEST_F(FileWindowTest, SparseTenGiBFileIsReachedWhole) {
  constexpr FileOffset kSize = 10ull << 30, k4G = 1ull << 32;
  TempFile f({1, 2, 3});
  f.truncateTo(kSize);  // sparse
  f.poke(k4G - 1, 0x7E);
  f.poke(k4G, 0x7F);
  f.poke(kSize - 1, 0x7D);
  openFileWindow(f.path(), w);
  EXPECT_EQ(w.size(), kSize);
  EXPECT_EQ(w.lastOffset(), kSize - 1);
  EXPECT_TRUE(notices.texts.empty());
  EXPECT_EQ(*bytePointer(2, w), 3);
  EXPECT_EQ(*bytePointer(k4G, w), 0x7F);
  EXPECT_EQ(w.windowStart(), k4G - 30720);
  EXPECT_EQ(*bytePointer(k4G - 1, w), 0x7E);  // the same load
  EXPECT_EQ(*bytePointer(kSize - 1, w), 0x7D);
  EXPECT_EQ(w.windowEnd(), kSize);

  ASSERT_EQ(reopenForWriting(f.path(), w), OpenMode::ReadWrite);
  std::uint8_t v = 1;
  EXPECT_EQ(writeAt(&notices, w.handle(), &v, k4G + 5, 1, kNoStatusBox), 0);
  EXPECT_EQ(f.byteAt(k4G + 5), 1);
  EXPECT_NE(writeAt(&notices, w.handle(), &v, kMaxFileSize, 1, kNoStatusBox), 0);
  recentreOnTop(w, k4G);
  EXPECT_EQ(w.windowStart(), k4G - 30720);
}

// A block device opened read-only shows its whole size. It needs a loop
// device, which only root may set up: elsewhere the test is skipped.
TEST_F(FileWindowTest, BlockDeviceShowsItsSize) {
  constexpr FileOffset kSize = 5ull << 20;
  TempFile f({1, 2, 3});
  f.truncateTo(kSize);
  f.poke(kSize - 1, 0x5A);
  std::string device;
  const std::string attach = "losetup -f --show -r " + f.path() + " 2>/dev/null";
  if (std::FILE* out = ::popen(attach.c_str(), "r")) {
    char line[128] = {};
    if (std::fgets(line, sizeof line, out)) device = line;
    ::pclose(out);
  }
  while (!device.empty() && device.back() == '\n') device.pop_back();
  if (device.rfind("/dev/", 0) != 0) GTEST_SKIP() << "no loop device to be had";
  openFileWindow(device, w);
  EXPECT_EQ(w.size(), kSize);
  EXPECT_EQ(*bytePointer(kSize - 1, w), 0x5A);
  EXPECT_EQ(*bytePointer(2, w), 3);
  closeFileWindow(w);
  EXPECT_EQ(std::system(("losetup -d " + device).c_str()), 0);
}

TEST_F(FileWindowTest, RecentreOnTopSeesTheFilesNewLength) {
  auto bytes = patterned(1000);
  TempFile f(bytes);
  openFileWindow(f.path(), w);
  f.truncateTo(200000);
  f.poke(150000, 0x44);
  recentreOnTop(w, 150000);
  EXPECT_EQ(w.size(), 200000u);
  EXPECT_EQ(w.windowStart(), 150000u - 30720u);
  EXPECT_EQ(*bytePointer(150000, w), 0x44);
  recentreOnTop(w, FileOffset{0} - 4);  // a shifted view's first line
  EXPECT_EQ(w.windowStart(), 0u);
}

}  // namespace
}  // namespace bwx
