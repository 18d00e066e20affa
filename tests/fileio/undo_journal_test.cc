#include "fileio/undo_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../support/temp_files.h"

namespace bwx {
namespace {

// The viewed file as bytes in memory; a write can be made to fail.
class MemoryFile : public JournalTarget {
 public:
  explicit MemoryFile(std::string contents) : bytes(std::move(contents)) {}
  bool read(FileOffset offset, std::uint8_t* to, std::size_t count) override {
    if (offset + count > bytes.size()) return false;
    std::memcpy(to, bytes.data() + offset, count);
    return true;
  }
  bool write(FileOffset offset, const std::uint8_t* from, std::size_t count) override {
    if (writesLeft == 0 || (failAt >= offset && failAt < offset + count)) return false;
    --writesLeft;
    writes.push_back(offset);
    if (offset > bytes.size()) return false;
    if (offset + count > bytes.size()) bytes.resize(offset + count);
    std::memcpy(bytes.data() + offset, from, count);
    return true;
  }
  std::uint64_t length() override { return bytes.size(); }
  bool cut(std::uint64_t length) override {
    if (length > bytes.size()) return false;
    bytes.resize(length);
    return true;
  }
  bool commit() override {
    ++commits;
    return true;
  }
  std::string bytes;
  int writesLeft = 1 << 30;
  FileOffset failAt = ~FileOffset{0};  // a place no write can reach
  int commits = 0;
  std::vector<FileOffset> writes;  // where each write began
};

const std::uint8_t* u8(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

// What a command does: records the range, then writes it.
void command(UndoJournal& j, MemoryFile& f, FileOffset at, const std::string& text) {
  j.record(at, u8(f.bytes.substr(at, text.size())), u8(text), text.size());
  f.bytes.replace(at, text.size(), text);
}

TEST(UndoJournal, TakesBackAndDoesAgainWholeCommandsInOrder) {
  MemoryFile f("0123456789abcdef");
  const std::string original = f.bytes;
  UndoJournal j;
  EXPECT_FALSE(j.canUndo());
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Nothing);

  j.begin("Replace All");
  command(j, f, 2, "XY");
  command(j, f, 10, "ZZ");
  j.finish(2);
  j.begin("Edit");
  command(j, f, 3, "Q");  // overlaps the first command's bytes
  j.finish(1);
  const std::string afterBoth = f.bytes;
  ASSERT_EQ(afterBoth, "01XQ456789ZZcdef");

  JournalReport r = j.undo(f);
  EXPECT_EQ(r.outcome, JournalOutcome::Done);
  EXPECT_EQ(r.command, "Edit");
  EXPECT_EQ(f.bytes, "01XY456789ZZcdef");
  r = j.undo(f);
  EXPECT_EQ(r.command, "Replace All");
  EXPECT_EQ(r.changes, 2u);
  EXPECT_EQ(r.firstOffset, 2u);
  EXPECT_EQ(f.bytes, original);
  EXPECT_FALSE(j.canUndo());
  EXPECT_EQ(f.commits, 2);

  EXPECT_EQ(j.redo(f).command, "Replace All");
  EXPECT_EQ(j.redo(f).command, "Edit");
  EXPECT_EQ(f.bytes, afterBoth);
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::Nothing);
}

TEST(UndoJournal, ANewCommandAfterAnUndoEndsTheRedo) {
  MemoryFile f("aaaa");
  UndoJournal j;
  j.begin("Edit");
  command(j, f, 0, "b");
  j.finish(1);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  j.begin("Edit");
  command(j, f, 1, "c");
  j.finish(1);
  EXPECT_FALSE(j.canRedo());
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "aaaa");
  EXPECT_FALSE(j.canUndo());
}

// A replacement that makes the pattern again overlaps its own hits: each
// byte is judged by the range that wrote it last.
TEST(UndoJournal, OverlappingRangesOfOneCommandComeBackWhole) {
  MemoryFile f("aaaaaa");
  UndoJournal j;
  j.begin("Replace All");
  command(j, f, 0, "ba");
  command(j, f, 1, "ca");
  command(j, f, 2, "da");
  j.finish(3);
  ASSERT_EQ(f.bytes, "bcdaaa");
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "aaaaaa");
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "bcdaaa");
  f.bytes[1] = 'x';
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::ChangedOutside);
}

TEST(UndoJournal, ACommandThatWroteNothingLeavesNoEntry) {
  MemoryFile f("abc");
  UndoJournal j;
  j.begin("Replace All");
  j.finish(0);
  EXPECT_FALSE(j.canUndo());
  // Nor does it end what can be redone: a search that found nothing.
  j.begin("Edit");
  command(j, f, 0, "x");
  j.finish(1);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  j.begin("Replace");
  j.finish(0);
  EXPECT_FALSE(j.canUndo());
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "xbc");
  EXPECT_EQ(j.undo(f).command, "Edit");
}

TEST(UndoJournal, RefusesWhenAnotherProcessChangedTheBytes) {
  MemoryFile f("0123456789");
  UndoJournal j;
  j.begin("Replace");
  command(j, f, 4, "AB");
  j.finish(1);
  f.bytes[5] = '!';  // someone else wrote there since
  const std::string changed = f.bytes;
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::ChangedOutside);
  EXPECT_EQ(f.bytes, changed);
  EXPECT_EQ(f.commits, 0);
  EXPECT_TRUE(j.canUndo());

  f.bytes.resize(3);  // and then shortened the file
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::ReadFailed);
  EXPECT_EQ(f.bytes, "012");
}

TEST(UndoJournal, AFailedWriteKeepsTheEntryAndATryAgainFinishesIt) {
  MemoryFile f("0123456789");
  UndoJournal j;
  j.begin("Replace All");
  command(j, f, 1, "A");
  command(j, f, 7, "B");
  j.finish(2);
  f.writesLeft = 1;  // the newest range goes back, then the disk fails
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::WriteFailed);
  EXPECT_EQ(f.bytes, "0A23456789");
  EXPECT_TRUE(j.canUndo());
  f.writesLeft = 1 << 30;
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "0123456789");
}

// A redo whose write fails after some ranges went out takes them back: the
// file is as the undo left it, and the entry can be done again later.
TEST(UndoJournal, AFailedRedoTakesBackWhatItWrote) {
  MemoryFile f("0123456789");
  UndoJournal j;
  j.begin("Replace All");
  command(j, f, 1, "A");
  command(j, f, 4, "B");
  command(j, f, 7, "C");
  j.finish(3);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  f.writesLeft = 2;  // two ranges go out again, the third fails, so does the take-back
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::WriteFailed);
  EXPECT_EQ(f.bytes, "0A23B56789");
  f.writesLeft = 1 << 30;  // a try again finishes it
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "0A23B56C89");
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  f.failAt = 7;  // the third range cannot go out, the first two are taken back
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::WriteUndone);
  EXPECT_EQ(f.bytes, "0123456789");
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Nothing);
  f.failAt = ~FileOffset{0};
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "0A23B56C89");
}

TEST(UndoJournal, SpillsBeyondItsMemoryLimitAndStillTakesBack) {
  test::TempDir dir;
  std::string base(3 << 20, '\0');
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<char>(i * 7 + i / 251);
  MemoryFile f(base);
  UndoJournal j(1000, dir.file(""));
  j.begin("Block read");
  std::string block(base.size() - 10, 'R');  // crosses the journal's piece size several times
  command(j, f, 5, block);
  j.finish(1);
  j.begin("Edit");
  command(j, f, 100, std::string(400, 'E'));  // fits the memory left
  j.finish(1);
  EXPECT_TRUE(j.spilled());
  EXPECT_LE(j.bytesInMemory(), 1000u);
  // The temporary file is unlinked: nothing of the journal shows in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.file("")));

  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_TRUE(f.bytes == base);
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes.substr(5, 3), "RRR");
  EXPECT_EQ(f.bytes.substr(f.bytes.size() - 5), base.substr(base.size() - 5));
}

// Saved bytes in the temporary file are read back front to back where
// that gives the same file: the pieces of a long block read are taken back
// in file order, and so are the copies a redo writes; ranges that overlap
// are still taken back newest first, so the oldest bytes win.
TEST(UndoJournal, SpilledRangesGoBackInFileOrderUnlessTheyOverlap) {
  test::TempDir dir;
  std::string base(5 << 20, '\0');
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<char>(i * 13 + i / 509);
  MemoryFile f(base);
  UndoJournal j(1000, dir.file(""));
  j.begin("Block read");
  const std::size_t piece = 1 << 20;
  for (std::size_t at = 0; at < 4 * piece; at += piece)
    command(j, f, at + 3, std::string(piece, 'R'));
  j.finish(1);
  const std::string read = f.bytes;
  ASSERT_TRUE(j.spilled());
  f.writes.clear();
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_TRUE(f.bytes == base);
  ASSERT_GE(f.writes.size(), 4u);
  EXPECT_TRUE(std::is_sorted(f.writes.begin(), f.writes.end()));
  f.writes.clear();
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_TRUE(f.bytes == read);
  EXPECT_TRUE(std::is_sorted(f.writes.begin(), f.writes.end()));

  // Two ranges over some of the same bytes, both kept in the file.
  MemoryFile g(base);
  UndoJournal k(1000, dir.file(""));
  k.begin("Replace All");
  command(k, g, 0, std::string(32 << 10, 'A'));
  command(k, g, 16 << 10, std::string(32 << 10, 'B'));
  k.finish(2);
  ASSERT_TRUE(k.spilled());
  ASSERT_EQ(k.undo(g).outcome, JournalOutcome::Done);
  EXPECT_TRUE(g.bytes == base);
  EXPECT_FALSE(std::is_sorted(g.writes.begin(), g.writes.end()));
}

// A large range keeps only a hash of what it wrote: a change by another
// process is still seen, and the bytes found at undo serve the redo.
TEST(UndoJournal, ALargeRangeIsCheckedByItsHash) {
  std::string base(300000, 'o');
  MemoryFile f(base);
  UndoJournal j;
  j.begin("Block read");
  command(j, f, 1000, std::string(200000, 'n'));
  j.finish(1);
  EXPECT_LT(j.bytesInMemory(), 250000u);  // the old bytes, not the new ones too
  f.bytes[150000] = 'x';
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::ChangedOutside);
  f.bytes[150000] = 'n';
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_TRUE(f.bytes == base);
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes.substr(1000, 200000), std::string(200000, 'n'));
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_TRUE(f.bytes == base);
}

// The hits of a dense Replace All follow one another: they join into one
// range, so the journal's bookkeeping does not grow with the hits.
TEST(UndoJournal, NeighbouringRangesJoin) {
  MemoryFile f(std::string(5000, 'a'));
  UndoJournal j;
  j.begin("Replace All");
  for (FileOffset at = 0; at < 3000; ++at) command(j, f, at, "b");
  command(j, f, 4000, "cc");
  command(j, f, 3999, "dd");  // overlaps the one before: a range of its own
  j.finish(3002);
  EXPECT_EQ(j.rangeCount(), 3u);
  EXPECT_EQ(j.bytesInMemory(), 2u * 3004u);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, std::string(5000, 'a'));
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes.substr(2998, 4), "bbaa");
  EXPECT_EQ(f.bytes.substr(3998, 4), "addc");
}

TEST(UndoJournal, DroppedRedoEntriesGiveTheirMemoryBack) {
  MemoryFile f(std::string(100, 'x'));
  UndoJournal j(60);
  j.begin("Edit");
  command(j, f, 0, std::string(20, 'a'));
  j.finish(1);
  EXPECT_EQ(j.bytesInMemory(), 40u);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  j.begin("Edit");
  command(j, f, 0, std::string(25, 'b'));
  j.finish(1);
  EXPECT_EQ(j.bytesInMemory(), 50u);
  EXPECT_FALSE(j.spilled());
}

// A block read near the end writes past it: part of the range overwrites,
// part lengthens the file.
TEST(UndoJournal, BytesAddedPastTheEndAreCutOffAgain) {
  MemoryFile f("0123456789");
  UndoJournal j;
  j.begin("Block read");
  j.record(8, u8("89"), u8("AB"), 2);
  j.recordGrowth(10, u8("CDE"), 3);
  f.bytes = "01234567ABCDE";
  j.finish(1);
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "0123456789");
  ASSERT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "01234567ABCDE");

  struct Outside {
    const char* what;
    std::string file;
  };
  for (const Outside& o : {Outside{"appended to since", "01234567ABCDEF"},
                           Outside{"its added bytes changed", "01234567ABCxE"},
                           Outside{"cut below its old end", "01234567A"}}) {
    f.bytes = o.file;
    EXPECT_NE(j.undo(f).outcome, JournalOutcome::Done) << o.what;
    EXPECT_EQ(f.bytes, o.file) << o.what;
  }
  f.bytes = "01234567ABC";  // the disk filled up half way past the end
  ASSERT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "0123456789");
  f.bytes += "Z";  // grown by someone else while undone
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::ChangedOutside);
  EXPECT_EQ(f.bytes, "0123456789Z");
}

// The journal's own target over a real file, for the commands that record
// what they overwrite from the file itself.
class DiskFile : public JournalTarget {
 public:
  explicit DiskFile(int fd) : fd_(fd) {}
  bool read(FileOffset offset, std::uint8_t* to, std::size_t count) override {
    return ::pread(fd_, to, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }
  bool write(FileOffset offset, const std::uint8_t* from, std::size_t count) override {
    return ::pwrite(fd_, from, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
  }
  std::uint64_t length() override { return static_cast<std::uint64_t>(::lseek(fd_, 0, SEEK_END)); }
  bool cut(std::uint64_t length) override {
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
  }
  bool commit() override { return ::fsync(fd_) == 0; }

 private:
  int fd_;
};

// A block read of many pieces, each recorded from the file and written at
// once, as the program copies: with the old bytes saved ahead from other
// threads, each piece's old bytes are still the ones saved (zeros too, of
// which nothing is written), and the whole read comes back. Without the
// file's bytes to save (cut by another process) the command cannot be
// taken back at all.
TEST(UndoJournal, ALongBlockReadHasItsOldBytesSavedAhead) {
  test::TempDir dir;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  std::string base(9 * kMiB + 300, '\0');
  for (std::size_t i = 0; i < base.size(); ++i) base[i] = static_cast<char>(i * 13 + i / 4093);
  // Two pieces of zeros, which the journal need not write, and one that is
  // zero but for its last byte, which it must.
  std::fill(base.begin() + 100 + 2 * kMiB, base.begin() + 100 + 4 * kMiB, '\0');
  std::fill(base.begin() + 100 + 5 * kMiB, base.begin() + 100 + 6 * kMiB - 1, '\0');
  const std::string path = dir.file("viewed.bin");
  { std::ofstream(path, std::ios::binary) << base; }
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  DiskFile file(fd);
  UndoJournal j(1000, dir.file(""));
  j.begin("Block read");
  const FileOffset from = 100;
  const std::size_t count = 8 * kMiB + 77;
  j.expect(fd, from, count);
  std::string block(count, 'R');
  for (std::size_t i = 0; i < count; ++i) block[i] = static_cast<char>('A' + i % 23);
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(kMiB, count - done);
    ASSERT_TRUE(j.recordFromFile(fd, from + done, u8(block) + done, n));
    ASSERT_TRUE(file.write(from + done, u8(block) + done, n));
    done += n;
  }
  j.finish(1);
  EXPECT_TRUE(j.spilled());
  EXPECT_LE(j.bytesInMemory(), 1000u);
  ASSERT_EQ(j.undo(file).outcome, JournalOutcome::Done);
  EXPECT_TRUE(test::readFile(path) == base);
  ASSERT_EQ(j.redo(file).outcome, JournalOutcome::Done);
  EXPECT_TRUE(test::readFile(path).substr(from, count) == block);
  ASSERT_EQ(j.undo(file).outcome, JournalOutcome::Done);
  EXPECT_TRUE(test::readFile(path) == base);

  // Cut to 5 MiB before the copy: the bytes from there on cannot be saved.
  ASSERT_TRUE(file.cut(5 * kMiB));
  j.begin("Block read");
  j.expect(fd, 0, 8 * kMiB);
  bool recorded = true;
  for (std::size_t done = 0; done < 8 * kMiB && recorded; done += kMiB)
    recorded = j.recordFromFile(fd, done, u8(block) + done, kMiB);
  EXPECT_FALSE(recorded);
  // The pieces saved before stay: the command may stop there and be taken
  // back, or go on without undo, which lets the journal go.
  EXPECT_TRUE(j.recording());
  j.abandon();
  EXPECT_FALSE(j.recording());
  j.finish(1);
  EXPECT_FALSE(j.canUndo());
  ::close(fd);
}

// The temporary file goes where $TMPDIR says, when it names a folder by an
// absolute path.
TEST(UndoJournal, TheTemporaryFolderIsTmpdirWhenItNamesOne) {
  test::TempDir dir;
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  struct Case {
    std::string value;
    std::string expected;
  };
  for (const Case& c : {Case{dir.file(""), dir.file("")}, Case{"relative/dir", "/tmp"},
                        Case{dir.file("missing"), "/tmp"}, Case{"", "/tmp"}}) {
    ::setenv("TMPDIR", c.value.c_str(), 1);
    EXPECT_EQ(temporaryDirectory(), c.expected) << c.value;
  }
  if (before) ::setenv("TMPDIR", saved.c_str(), 1);
  else ::unsetenv("TMPDIR");
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

// A move stands in the journal's order: undo and redo stop at it, without
// writing, until its taking back is reported; the edits around it are
// taken back in turn.
TEST(UndoJournal, AMoveKeepsItsPlaceAmongTheEdits) {
  UndoJournal j;
  MemoryFile f("abcdefgh");
  j.begin("Edit");
  command(j, f, 0, "X");
  j.finish(1);
  j.recordMove("Insert, 2 bytes");
  j.begin("Edit");
  command(j, f, 4, "Y");
  j.finish(1);
  EXPECT_FALSE(j.undoIsMove());
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "Xbcdefgh");
  ASSERT_TRUE(j.undoIsMove());
  const JournalReport stop = j.undo(f);
  EXPECT_EQ(stop.outcome, JournalOutcome::IsMove);
  EXPECT_EQ(stop.command, "Insert, 2 bytes");
  EXPECT_EQ(f.bytes, "Xbcdefgh");
  j.moveUndone();
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "abcdefgh");
  EXPECT_FALSE(j.canUndo());
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::IsMove);
  j.moveRedone();
  EXPECT_EQ(j.redo(f).outcome, JournalOutcome::Done);
  EXPECT_EQ(f.bytes, "XbcdYfgh");
  // A move after an undo ends the redo, as an edit does.
  EXPECT_EQ(j.undo(f).outcome, JournalOutcome::Done);
  j.recordMove("Delete, 1 byte");
  EXPECT_FALSE(j.canRedo());
  EXPECT_TRUE(j.undoIsMove());
}

}  // namespace
}  // namespace bwx
