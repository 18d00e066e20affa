#include "blocks/block_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "../fileio/file_fixture.h"
#include "../support/small_file_system.h"
#include "fileio/undo_journal.h"

namespace bwx {
namespace {

using test::patterned;
using test::RecordingNotices;
using test::TempFile;

std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t at, std::size_t n) {
  return {v.begin() + static_cast<long>(at), v.begin() + static_cast<long>(at + n)};
}

// The viewed file (file.bin) opened read-only as the program opens it, and
// a second file (other.bin) beside it for the block.
class BlockCopyTest : public ::testing::Test {
 protected:
  void view(const std::vector<std::uint8_t>& bytes) {
    viewedBytes = bytes;
    viewed = std::make_unique<TempFile>(bytes);
    initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(viewed->path(), w);
  }
  void TearDown() override { closeFileWindow(w); }
  std::string other() const { return viewed->dir() + "/other.bin"; }
  void writeOther(const std::vector<std::uint8_t>& bytes) const {
    std::FILE* f = std::fopen(other().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<std::uint8_t> readOther() const {
    std::vector<std::uint8_t> out;
    std::FILE* f = std::fopen(other().c_str(), "rb");
    if (!f) return out;
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return out;
  }
  // The window must show what the file holds at its place.
  void expectWindowMatchesFile() {
    const std::vector<std::uint8_t> disk = viewed->read();
    ASSERT_EQ(w.size(), disk.size());
    for (FileOffset at = w.windowStart(); at < w.windowEnd(); at += 997)
      ASSERT_EQ(w.loadedBytes()[at - w.windowStart()], disk[at]) << at;
  }

  RecordingNotices notices;
  std::unique_ptr<TempFile> viewed;
  std::vector<std::uint8_t> viewedBytes;
  FileWindow w;
};

TEST_F(BlockCopyTest, PutCreatesANewFileWithTheUmasksPermissions) {
  view(patterned(300));
  const mode_t mask = ::umask(027);
  putRange(w, other(), 0, 10, 109);
  ::umask(mask);
  EXPECT_EQ(readOther(), slice(viewedBytes, 10, 100));
  struct stat st;
  ASSERT_EQ(::stat(other().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_TRUE(notices.messages.empty());
  // The write is reported on the status line: no key waits on it.
  EXPECT_TRUE(notices.texts.empty());
  EXPECT_EQ(notices.notes, std::vector<std::string>{"Written: 100 bytes into " + other()});
  EXPECT_EQ(viewed->read(), viewedBytes);
}

TEST_F(BlockCopyTest, PutReplacesExactlyTheBytesAtTheOffsetOrAppends) {
  const std::vector<std::uint8_t> old(20, 0xEE);
  struct Case {
    FileOffset offset;
    std::vector<std::uint8_t> expected;
  };
  view(patterned(64));
  const std::vector<std::uint8_t> block = slice(viewedBytes, 4, 6);
  std::vector<std::uint8_t> at3 = old, at0 = old, append = old, beyond = old;
  std::copy(block.begin(), block.end(), at3.begin() + 3);
  std::copy(block.begin(), block.end(), at0.begin());
  append.insert(append.end(), block.begin(), block.end());
  beyond.resize(30, 0);
  beyond.insert(beyond.end(), block.begin(), block.end());
  for (const Case& c :
       {Case{3, at3}, Case{0, at0}, Case{kAppendOffset, append}, Case{30, beyond}}) {
    writeOther(old);
    putRange(w, other(), c.offset, 4, 9);
    EXPECT_EQ(readOther(), c.expected) << c.offset;
  }
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(BlockCopyTest, PutOfABlockLargerThanTheWindowCopiesInPiecesAndKeepsTheView) {
  view(patterned(200000));
  reloadWindow(w);
  const FileOffset startBefore = w.windowStart();
  putRange(w, other(), 0, 50000, 149999);
  EXPECT_EQ(readOther(), slice(viewedBytes, 50000, 100000));
  EXPECT_EQ(w.windowStart(), startBefore);
  expectWindowMatchesFile();
  EXPECT_EQ(viewed->read(), viewedBytes);
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(BlockCopyTest, PutNeverWritesIntoTheViewedFileAndReportsOpenErrors) {
  view(patterned(100));
  putRange(w, viewed->path(), 50, 0, 9);
  EXPECT_EQ(viewed->read(), viewedBytes);
  // The viewed file opens: the message says why nothing was written.
  ASSERT_EQ(notices.texts.size(), 1u);
  EXPECT_NE(notices.texts[0].find("that is the viewed file"), std::string::npos)
      << notices.texts[0];
  putRange(w, viewed->dir() + "/no/such/dir", 0, 0, 9);
  EXPECT_EQ(notices.messages, (std::vector<MessageCode>{msg::OpenError}));
  EXPECT_TRUE(notices.notes.empty());
}

TEST_F(BlockCopyTest, GetWritesAtTheDestinationAndExtendsTheFile) {
  view(patterned(100));
  const std::vector<std::uint8_t> source = patterned(40);
  writeOther(source);
  // A block of 16 bytes read 10 bytes before the end: 6 bytes more.
  getRange(w, viewed->path(), other(), 5, 0, 15, 90);
  std::vector<std::uint8_t> expected = slice(viewedBytes, 0, 90);
  const std::vector<std::uint8_t> piece = slice(source, 5, 16);
  expected.insert(expected.end(), piece.begin(), piece.end());
  EXPECT_EQ(viewed->read(), expected);
  EXPECT_EQ(w.size(), 106u);
  EXPECT_EQ(*bytePointer(100, w), source[15]);
  EXPECT_TRUE(notices.messages.empty());
}

TEST_F(BlockCopyTest, GetFromAShortSourceWritesOnlyWhatCame) {
  view(patterned(100));
  writeOther(patterned(30));
  getRange(w, viewed->path(), other(), 20, 0, 49, 95);
  std::vector<std::uint8_t> expected = slice(viewedBytes, 0, 95);
  const std::vector<std::uint8_t> piece = slice(patterned(30), 20, 10);
  expected.insert(expected.end(), piece.begin(), piece.end());
  EXPECT_EQ(viewed->read(), expected);
  EXPECT_EQ(w.size(), 105u);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::EndOfInputFile});
}

// "End of inputfile" waits for a key: by then what came is in the file.
TEST_F(BlockCopyTest, AShortSourceIsToldOnlyOnceWhatCameIsWritten) {
  struct FileAtMessage : RecordingNotices {
    const TempFile* file = nullptr;
    std::vector<std::uint8_t> seen;
    void message(MessageCode code) override {
      RecordingNotices::message(code);
      seen = file->read();
    }
  };
  struct Case {
    const char* what;
    bool fromItself;
    FileOffset offset, destination;
  };
  const Case cases[] = {
      {"from another file", false, 20, 40},
      {"from the viewed file to a later place", true, 90, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileAtMessage told;
    view(patterned(100));
    writeOther(patterned(30));
    told.file = viewed.get();
    w.setNotices(&told);
    getRange(w, viewed->path(), c.fromItself ? viewed->path() : other(), c.offset, 0, 19,
             c.destination);
    EXPECT_EQ(told.messages, std::vector<MessageCode>{msg::EndOfInputFile});
    EXPECT_EQ(told.seen, viewed->read());
    EXPECT_NE(told.seen, viewedBytes);
    w.setNotices(&notices);
  }
}

TEST_F(BlockCopyTest, GetOfALargeBlockCopiesEveryPiece) {
  view(patterned(150000));
  std::vector<std::uint8_t> source(130000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 13 + 5);
  writeOther(source);
  getRange(w, viewed->path(), other(), 0, 0, 129999, 1000);
  std::vector<std::uint8_t> expected = viewedBytes;
  std::copy(source.begin(), source.end(), expected.begin() + 1000);
  EXPECT_EQ(viewed->read(), expected);
  expectWindowMatchesFile();
  EXPECT_TRUE(notices.messages.empty());
}

// Reading a block from the viewed file itself to a later place that
// overlaps it moves the bytes as they stood, also across window pieces.
TEST_F(BlockCopyTest, GetFromTheViewedFileItselfToAnOverlappingLaterPlace) {
  view(patterned(100000));
  getRange(w, viewed->path(), viewed->path(), 0, 0, 99999, 16);
  std::vector<std::uint8_t> expected = slice(viewedBytes, 0, 16);
  expected.insert(expected.end(), viewedBytes.begin(), viewedBytes.end());
  EXPECT_EQ(viewed->read(), expected);
  expectWindowMatchesFile();
  EXPECT_TRUE(notices.messages.empty());
  // A range running past the end moves what there is and says so.
  notices.messages.clear();
  const std::vector<std::uint8_t> before = viewed->read();
  getRange(w, viewed->path(), viewed->path(), 90000, 0, 69999, 90010);
  expected = slice(before, 0, 90010);
  const std::vector<std::uint8_t> tail = slice(before, 90000, 10016);
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(viewed->read(), expected);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::EndOfInputFile});
  // Moved further than a piece, most of it lands beyond the file's end.
  notices.messages.clear();
  view(patterned(100000));
  getRange(w, viewed->path(), viewed->path(), 0, 0, 99999, 70000);
  expected = slice(viewedBytes, 0, 70000);
  expected.insert(expected.end(), viewedBytes.begin(), viewedBytes.end());
  EXPECT_EQ(viewed->read().size(), expected.size());
  EXPECT_EQ(viewed->read(), expected);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{});
}

// Copies of several megabytes go in more than one piece each way, the
// overlapping one from the end; every byte lands where it belongs.
TEST_F(BlockCopyTest, MultiMegabyteCopiesKeepEveryByteInOrder) {
  const std::size_t size = 2'700'000;
  view(patterned(size));
  putRange(w, other(), 5, 100, size - 1);
  std::vector<std::uint8_t> expected(5, 0);
  expected.insert(expected.end(), viewedBytes.begin() + 100, viewedBytes.end());
  EXPECT_EQ(readOther(), expected);
  expectWindowMatchesFile();

  getRange(w, viewed->path(), viewed->path(), 0, 0, size - 1 - 1000, 1000);
  expected = slice(viewedBytes, 0, 1000);
  expected.insert(expected.end(), viewedBytes.begin(), viewedBytes.end() - 1000);
  EXPECT_EQ(viewed->read(), expected);
  expectWindowMatchesFile();
  EXPECT_TRUE(notices.messages.empty());
}

// Block reads long enough to have their old bytes saved ahead of the
// writes come back whole with an undo: one from another file that runs past
// the end, and one from the viewed file itself to an earlier place.
TEST_F(BlockCopyTest, LongBlockReadsAreTakenBackWhole) {
  const std::size_t size = 7'000'000;
  view(patterned(size));
  UndoJournal journal(4096, viewed->dir());
  w.setJournal(&journal);
  JournalFile target(w);
  std::vector<std::uint8_t> source(6'500'000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 3);
  writeOther(source);
  {
    JournalCommand entry(&journal, "Block read");
    entry.changes = 1;
    getRange(w, viewed->path(), other(), 0, 0, source.size() - 1, 1'000'000);
  }
  std::vector<std::uint8_t> expected = slice(viewedBytes, 0, 1'000'000);
  expected.insert(expected.end(), source.begin(), source.end());
  ASSERT_EQ(viewed->read(), expected);
  EXPECT_TRUE(journal.spilled());
  ASSERT_EQ(journal.undo(target).outcome, JournalOutcome::Done);
  EXPECT_EQ(viewed->read(), viewedBytes);

  {
    JournalCommand entry(&journal, "Block read");
    entry.changes = 1;
    getRange(w, viewed->path(), viewed->path(), 2'000'000, 0, 4'999'999, 100);
  }
  expected = viewedBytes;
  std::copy(viewedBytes.begin() + 2'000'000, viewedBytes.begin() + 7'000'000,
            expected.begin() + 100);
  ASSERT_EQ(viewed->read(), expected);
  ASSERT_EQ(journal.undo(target).outcome, JournalOutcome::Done);
  EXPECT_EQ(viewed->read(), viewedBytes);
  EXPECT_TRUE(notices.messages.empty());
  w.setJournal(nullptr);
}

// A long block read undone, redone and undone again gives each time the
// bytes of that moment; a byte changed by someone else in between is seen,
// whichever way the journal goes, and nothing is written then.
TEST_F(BlockCopyTest, ALongBlockReadGoesBackAndForthAndSeesAChangeFromOutside) {
  const std::size_t size = 6'000'000;
  view(patterned(size));
  UndoJournal journal(4096, viewed->dir());
  w.setJournal(&journal);
  JournalFile target(w);
  std::vector<std::uint8_t> source(5'000'000);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 5 + 1);
  writeOther(source);
  {
    JournalCommand entry(&journal, "Block read");
    entry.changes = 1;
    getRange(w, viewed->path(), other(), 0, 0, source.size() - 1, 500'000);
  }
  std::vector<std::uint8_t> read = viewedBytes;
  std::copy(source.begin(), source.end(), read.begin() + 500'000);
  ASSERT_EQ(viewed->read(), read);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(journal.undo(target).outcome, JournalOutcome::Done);
    EXPECT_EQ(viewed->read(), viewedBytes);
    ASSERT_EQ(journal.redo(target).outcome, JournalOutcome::Done);
    EXPECT_EQ(viewed->read(), read);
  }
  // Someone else changes one byte of the block: neither way writes.
  std::vector<std::uint8_t> changed = read;
  changed[3'000'000] ^= 0xFF;
  viewed->write(changed);
  EXPECT_EQ(journal.undo(target).outcome, JournalOutcome::ChangedOutside);
  EXPECT_EQ(viewed->read(), changed);
  viewed->write(read);
  ASSERT_EQ(journal.undo(target).outcome, JournalOutcome::Done);
  changed = viewedBytes;
  changed[3'000'000] ^= 0xFF;
  viewed->write(changed);
  EXPECT_EQ(journal.redo(target).outcome, JournalOutcome::ChangedOutside);
  EXPECT_EQ(viewed->read(), changed);
  w.setJournal(nullptr);
}

// A long block read whose old bytes the temporary folder has no room for
// asks before it writes anything: No leaves the file and the undo of the
// command before as they were; Yes reads the block without undo.
TEST_F(BlockCopyTest, ALongBlockReadWithoutRoomToUndoAsksFirst) {
  for (const bool goOn : {false, true}) {
    SCOPED_TRACE(goOn ? "yes" : "no");
    test::SmallFileSystem fs(1024, 16);
    if (!fs.mounted()) GTEST_SKIP() << fs.reason();
    const std::size_t size = 6 << 20;
    view(patterned(size));
    UndoJournal journal(4096, fs.file(""));
    w.setJournal(&journal);
    JournalFile target(w);
    {
      JournalCommand edit(&journal, "Edit");
      edit.changes = 1;
      ASSERT_EQ(changeFile(viewed->path(), w, "E", 7, 1, kNoStatusBox, WriteReach::InsideFile),
                ChangeResult::Written);
    }
    const std::vector<std::uint8_t> before = viewed->read();
    std::vector<std::uint8_t> source(5 << 20);
    for (std::size_t i = 0; i < source.size(); ++i)
      source[i] = static_cast<std::uint8_t>(i * 7 + 3);
    writeOther(source);
    notices = {};
    notices.answer = goOn;
    {
      JournalCommand entry(&journal, "Block read");
      entry.changes = 1;
      getRange(w, viewed->path(), other(), 0, 0, source.size() - 1, 1000);
    }
    EXPECT_EQ(notices.questions, std::vector<std::string>{std::string(kWithoutUndoQuestion)});
    std::vector<std::uint8_t> expected = before;
    if (goOn) std::copy(source.begin(), source.end(), expected.begin() + 1000);
    EXPECT_EQ(viewed->read(), expected);
    // No: the edit before is still the last thing to undo.
    EXPECT_EQ(journal.canUndo(), !goOn);
    if (!goOn) {
      const JournalReport r = journal.undo(target);
      EXPECT_EQ(r.outcome, JournalOutcome::Done);
      EXPECT_EQ(r.command, "Edit");
    }
    w.setJournal(nullptr);
    closeFileWindow(w);
  }
}

// A block file that takes no bytes says "Write error" and nothing else.
TEST_F(BlockCopyTest, AFailedWriteSaysWriteError) {
  view(patterned(200000));
  putRange(w, "/dev/full", 0, 0, 199999);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::WriteError});
  EXPECT_TRUE(notices.notes.empty());
  expectWindowMatchesFile();
}

TEST_F(BlockCopyTest, GetRefusedLeavesTheViewedFileUntouched) {
  view(patterned(100));
  writeOther(patterned(20));
  // The name no longer leads to the file shown: it cannot be made writable.
  getRange(w, viewed->dir() + "/gone.bin", other(), 0, 0, 9, 0);
  EXPECT_EQ(notices.messages, (std::vector<MessageCode>{msg::ReadOnlyMode, msg::OpenError}));
  EXPECT_EQ(w.openMode(), OpenMode::ReadOnly);
  // A missing source is reported before the viewed file is ever reopened.
  notices.messages.clear();
  getRange(w, viewed->path(), viewed->dir() + "/missing.bin", 0, 0, 9, 0);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::OpenError});
  EXPECT_EQ(w.openMode(), OpenMode::ReadOnly);
  EXPECT_EQ(viewed->read(), viewedBytes);
}

// A read that cannot write a byte is refused before the viewed file is made
// writable: a directory as the source cannot be opened as a file, a source
// without a byte at the offset has nothing to give, and a destination past
// the end of the file (cut meanwhile, or a cursor no pane shows) would
// lengthen it with zeros.
TEST_F(BlockCopyTest, GetThatWouldWriteNothingLeavesTheViewedFileAsItWas) {
  struct Case {
    const char* what;
    std::string source;
    FileOffset offset, destination;
    MessageCode shown;
  };
  view(patterned(100));
  writeOther(patterned(20));
  const Case cases[] = {
      {"directory", viewed->dir(), 0, 0, msg::OpenError},
      {"source too short", other(), 20, 0, msg::EndOfInputFile},
      {"beyond the end", other(), 0, 101, msg::FoundEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::chmod(viewed->path().c_str(), 0444);
    notices.messages.clear();
    getRange(w, viewed->path(), c.source, c.offset, 0, 9, c.destination);
    EXPECT_EQ(notices.messages, std::vector<MessageCode>{c.shown});
    EXPECT_EQ(w.openMode(), OpenMode::ReadOnly);
    struct stat st;
    ::stat(viewed->path().c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(viewed->read(), viewedBytes);
  }
  // At the very end the read lengthens the file.
  getRange(w, viewed->path(), other(), 0, 0, 9, 100);
  EXPECT_EQ(viewed->read().size(), 110u);
}

TEST_F(BlockCopyTest, CopyStopsAtAFailedReadWithReadError) {
  view(patterned(100));
  // A directory opens but cannot be read.
  const int dir = ::open(viewed->dir().c_str(), O_RDONLY);
  ASSERT_GE(dir, 0);
  ASSERT_EQ(reopenForWriting(viewed->path(), w), OpenMode::ReadWrite);
  ::lseek(w.handle(), 0, SEEK_SET);
  EXPECT_EQ(copyRange(w, dir, w.handle(), 0, 10), 0u);
  ::close(dir);
  EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::ReadError});
  EXPECT_EQ(viewed->read(), viewedBytes);
}

// A block written to a full disk: a file the write made is gone again, and
// one that was there keeps its length and the bytes it held, however far the
// write got. A block inside the window goes out in one write, a longer one
// in pieces.
TEST_F(BlockCopyTest, AWriteThatFindsTheDiskFullLeavesTheTargetAsItWas) {
  struct Case {
    const char* name;
    std::size_t viewedLength;
    bool existing;
  };
  const Case cases[] = {
      {"new file, block in the window", 300, false},
      {"new file, block in pieces", 300 << 10, false},
      {"existing file, block in the window", 9000, true},
      {"existing file, block in pieces", 300 << 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::SmallFileSystem fs(64, 16);
    if (!fs.mounted()) GTEST_SKIP() << fs.reason();
    const std::string target = fs.file("target.bin");
    const std::string held = "ten bytes!";
    if (c.existing) std::ofstream(target, std::ios::binary) << held;
    fs.fill("filler");
    view(patterned(c.viewedLength));
    notices.messages.clear();
    putRange(w, target, kAppendOffset, 0, static_cast<FileOffset>(c.viewedLength - 1));
    EXPECT_EQ(notices.messages, std::vector<MessageCode>{msg::WriteError});
    if (c.existing) {
      std::ifstream in(target, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), held);
      EXPECT_EQ(fs.names(), (std::vector<std::string>{"filler", "target.bin"}));
    } else {
      EXPECT_EQ(fs.names(), std::vector<std::string>{"filler"});
    }
    EXPECT_EQ(viewed->read(), viewedBytes);
    closeFileWindow(w);
  }
}

}  // namespace
}  // namespace bwx
