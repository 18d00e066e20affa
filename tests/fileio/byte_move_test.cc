#include "fileio/byte_move.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/small_file_system.h"
#include "../support/temp_files.h"

namespace bwx {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::TempDir;

Bytes noise(std::size_t n) {
  Bytes v(n);
  std::uint32_t x = 12345;
  for (auto& b : v) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return v;
}

Bytes readAll(const std::string& name) {
  const std::string s = test::readFile(name);
  return Bytes(s.begin(), s.end());
}

void writeAll(const std::string& name, const Bytes& b) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// What the file must hold after r, worked out on a copy in memory.
Bytes expected(Bytes b, const MoveRequest& r) {
  if (r.kind == MoveKind::Insert)
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(r.at), r.count, r.fill);
  else
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(r.at),
            b.begin() + static_cast<std::ptrdiff_t>(r.at + r.count));
  return b;
}

MoveOutcome run(const std::string& name, const MoveRequest& r, MoveWatch* watch = nullptr) {
  const int fd = ::open(name.c_str(), O_RDWR);
  const MoveOutcome out = moveBytes(fd, name, r, watch);
  ::close(fd);
  return out;
}

Recovery recover(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDWR);
  const Recovery out = recoverMove(fd, name);
  ::close(fd);
  return out;
}

constexpr std::size_t kOdd = 3 * 61440 + 7;

TEST(ByteMove, InsertsAndDeletesAtEveryKindOfPlace) {
  struct Case {
    std::size_t length;
    MoveKind kind;
    FileOffset at, count;
    std::uint32_t piece;
  };
  const MoveKind I = MoveKind::Insert, D = MoveKind::Delete;
  const Case cases[] = {
      {0, I, 0, 1, 4096},
      {0, I, 0, 70000, 4096},
      {1, I, 0, 1, 4096},
      {1, I, 1, 3, 4096},
      {1, D, 0, 1, 4096},
      {kOdd, I, 0, 4, 4096},
      {kOdd, I, kOdd, 4, 4096},
      {kOdd, I, 61440, 4, 4096},
      {kOdd, I, 4095, 4097, 4096},
      {kOdd, I, 100, 70000, 8192},
      {kOdd, D, 0, 4, 4096},
      {kOdd, D, kOdd - 4, 4, 4096},
      {kOdd, D, 61439, 2, 4096},
      {kOdd, D, 7, 70000, 4096},
      {kOdd, D, 0, kOdd, 4096},
      {kOdd, I, 5, 1, 8u << 20},
      {kOdd, D, 5, 61441, 8u << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.kind == I ? " insert " : " delete ")
                                    << c.count << " at " << c.at << " piece " << c.piece);
    TempDir dir;
    const std::string name = dir.file("f.bin");
    const Bytes before = noise(c.length);
    writeAll(name, before);
    const MoveRequest r{c.kind, c.at, c.count, 0xA5, c.piece};
    ASSERT_EQ(run(name, r), MoveOutcome::Done);
    EXPECT_EQ(readAll(name), expected(before, r));
    EXPECT_FALSE(moveJournalExists(name));
  }
}

TEST(ByteMove, RefusesWhatItCannotDoAndChangesNothing) {
  struct Case {
    MoveKind kind;
    FileOffset at, count;
    MoveOutcome want;
  };
  const Case cases[] = {
      {MoveKind::Insert, 101, 1, MoveOutcome::OutOfRange},
      {MoveKind::Delete, 90, 11, MoveOutcome::OutOfRange},
      {MoveKind::Insert, 10, 0, MoveOutcome::NothingToDo},
      {MoveKind::Delete, 10, 0, MoveOutcome::NothingToDo},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string name = dir.file("f.bin");
    const Bytes before = noise(100);
    writeAll(name, before);
    EXPECT_EQ(run(name, {c.kind, c.at, c.count}), c.want) << c.at << " " << c.count;
    EXPECT_EQ(readAll(name), before);
    EXPECT_FALSE(moveJournalExists(name));
  }
}

// The same file and inode before and after: its mode, its other names
// and its extended attributes go with it.
TEST(ByteMove, KeepsTheInodeAndItsLinksAndMode) {
  TempDir dir;
  const std::string name = dir.file("f.bin");
  writeAll(name, noise(50000));
  ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
  ASSERT_EQ(::link(name.c_str(), dir.file("g.bin").c_str()), 0);
  struct stat before, after;
  ASSERT_EQ(::stat(name.c_str(), &before), 0);
  ASSERT_EQ(run(name, {MoveKind::Insert, 10, 4, 0, 4096}), MoveOutcome::Done);
  ASSERT_EQ(::stat(name.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(readAll(dir.file("g.bin")), readAll(name));
}

// Stops the move dead at one point, as a kill there would.
struct CutAt : MoveWatch {
  CutAt(MoveStep s, std::uint64_t p) : step(s), piece(p) {}
  bool cutAt(MoveStep s, std::uint64_t p) override { return s == step && p == piece; }
  MoveStep step;
  std::uint64_t piece;
};

// Counts the points a whole move passes.
struct Points : MoveWatch {
  bool cutAt(MoveStep s, std::uint64_t p) override {
    seen.emplace_back(s, p);
    return false;
  }
  std::vector<std::pair<MoveStep, std::uint64_t>> seen;
};

// A cut at every boundary of a move, then the next start's recovery: the
// file is the new one, whole, and the journal is gone. A piece written
// half way is shown by garbage over its destination; a slot written half
// way by a slot that does not check.
TEST(ByteMove, ACutAtEveryPieceBoundaryIsFinishedByTheNextStart) {
  enum class Damage { None, TornPiece, TornSlot };
  struct Case {
    MoveKind kind;
    FileOffset at, count;
    bool fromSource;  // the inserted bytes come from another file
  };
  const Case cases[] = {
      {MoveKind::Insert, 1000, 4, false},     // a shift shorter than a piece: saved pieces
      {MoveKind::Insert, 1000, 5000, false},  // longer: pieces that can be read again
      {MoveKind::Delete, 1000, 4, false},    {MoveKind::Delete, 1000, 5000, false},
      {MoveKind::Insert, 1000, 4, true},     {MoveKind::Insert, 1000, 5000, true},
  };
  const std::uint32_t piece = 4096;
  TempDir sources;
  const Bytes inserted = noise(6000);
  const std::string sourceName = sources.file("source.bin");
  writeAll(sourceName, Bytes(inserted.rbegin(), inserted.rend()));
  const int source = ::open(sourceName.c_str(), O_RDONLY);
  for (const Case& c : cases) {
    const Bytes before = noise(9 * 4096 + 123);
    MoveRequest r{c.kind, c.at, c.count, 0x5A, piece};
    Bytes after = expected(before, r);
    if (c.fromSource) {
      r.sourceFd = source;
      r.sourceAt = 7;
      const Bytes s = readAll(sourceName);
      std::copy(s.begin() + 7, s.begin() + 7 + static_cast<std::ptrdiff_t>(c.count),
                after.begin() + static_cast<std::ptrdiff_t>(c.at));
    }
    Points all;
    {
      TempDir dir;
      writeAll(dir.file("f.bin"), before);
      ASSERT_EQ(run(dir.file("f.bin"), r, &all), MoveOutcome::Done);
    }
    ASSERT_GT(all.seen.size(), 12u);
    for (const auto& [step, k] : all.seen) {
      for (Damage damage : {Damage::None, Damage::TornPiece, Damage::TornSlot}) {
        if (damage == Damage::TornPiece && step != MoveStep::PieceWritten) continue;
        if (damage == Damage::TornSlot && step != MoveStep::SlotCommitted) continue;
        SCOPED_TRACE(testing::Message()
                     << (c.kind == MoveKind::Insert ? "insert " : "delete ") << c.count << " step "
                     << static_cast<int>(step) << " piece " << k << " damage "
                     << static_cast<int>(damage));
        TempDir dir;
        const std::string name = dir.file("f.bin");
        writeAll(name, before);
        CutAt watch(step, k);
        EXPECT_THROW((void)run(name, r, &watch), MoveCut);
        ASSERT_TRUE(moveJournalExists(name));
        const int fd = ::open(name.c_str(), O_RDWR);
        if (damage == Damage::TornPiece) {
          // The piece's destination only partly written: its first half
          // holds bytes that are neither old nor new.
          std::uint64_t to = 0, length = 0;
          if (c.kind == MoveKind::Insert) {
            const std::uint64_t end = before.size() - k * piece;
            const std::uint64_t from = end - std::min<std::uint64_t>(piece, end - c.at);
            to = from + c.count;
            length = end - from;
          } else {
            const std::uint64_t from = c.at + c.count + k * piece;
            to = from - c.count;
            length = std::min<std::uint64_t>(piece, before.size() - from);
          }
          const Bytes junk((length + 1) / 2, 0xEE);
          ASSERT_EQ(::pwrite(fd, junk.data(), junk.size(), static_cast<off_t>(to)),
                    static_cast<ssize_t>(junk.size()));
        }
        if (damage == Damage::TornSlot) {
          // The slot of piece k never reached the disk whole; piece k had
          // not begun.
          const int j = ::open(moveJournalName(name).c_str(), O_RDWR);
          const std::uint64_t zero = 0;
          const std::uint64_t slotSize = c.count < piece ? 8192 : 4096;  // as the journal lays them
          ASSERT_EQ(
              ::pwrite(j, &zero, sizeof zero, static_cast<off_t>(4096 + (k % 2) * slotSize + 8)),
              8);
          ::close(j);
        }
        ::close(fd);
        EXPECT_EQ(recover(name), Recovery::Finished);
        EXPECT_EQ(readAll(name), after);
        EXPECT_FALSE(moveJournalExists(name));
      }
    }
  }
  ::close(source);
}

// Esc after a given number of pieces, and, optionally, a cut at the n-th
// point the move passes from then on (the taking back's points).
struct EscAfter : MoveWatch {
  explicit EscAfter(std::uint64_t p, std::size_t c = SIZE_MAX) : pieces(p), cutCall(c) {}
  void progress(std::uint64_t done, std::uint64_t) override { escaped = escaped || done >= pieces; }
  bool takeBack() override { return escaped; }
  bool cutAt(MoveStep s, std::uint64_t) override {
    if (!escaped) return false;
    steps.push_back(s);
    return steps.size() - 1 == cutCall;
  }
  std::uint64_t pieces;
  std::size_t cutCall;
  bool escaped = false;
  std::vector<MoveStep> steps;  // the points passed after Esc
};

struct TakeBackCase {
  MoveKind kind;
  FileOffset at, count;
  bool fromSource;
};

// The moves of the cut test: shifts shorter and longer than a piece, with
// inserted bytes from another file too.
const TakeBackCase kTakeBackCases[] = {
    {MoveKind::Insert, 1000, 4, false}, {MoveKind::Insert, 1000, 5000, false},
    {MoveKind::Delete, 1000, 4, false}, {MoveKind::Delete, 1000, 5000, false},
    {MoveKind::Insert, 1000, 4, true},  {MoveKind::Delete, 0, 9 * 4096, false},
};

// A file with a move of it set up as a caller of moveBytes does: a delete's
// bytes kept in a file of their own, inserted bytes read from another.
struct TakeBackRun {
  TakeBackRun(const TakeBackCase& c, const Bytes& before) {
    writeAll(name, before);
    r = {c.kind, c.at, c.count, 0x5A, 4096};
    if (c.kind == MoveKind::Delete) {
      writeAll(kept, Bytes(before.begin() + static_cast<std::ptrdiff_t>(c.at),
                           before.begin() + static_cast<std::ptrdiff_t>(c.at + c.count)));
      keptFd = ::open(kept.c_str(), O_RDONLY);
      r.keptFd = keptFd;
    }
    if (c.fromSource) {
      writeAll(source, noise(c.count + 7));
      sourceFd = ::open(source.c_str(), O_RDONLY);
      r.sourceFd = sourceFd;
      r.sourceAt = 7;
    }
  }
  ~TakeBackRun() {
    if (keptFd >= 0) ::close(keptFd);
    if (sourceFd >= 0) ::close(sourceFd);
  }
  TakeBackRun(const TakeBackRun&) = delete;
  TakeBackRun& operator=(const TakeBackRun&) = delete;
  TempDir dir;
  std::string name = dir.file("f.bin"), kept = dir.file("kept.bin"), source = dir.file("s.bin");
  int keptFd = -1, sourceFd = -1;
  MoveRequest r;
};

// Esc after any piece but the last takes the move back: the file is as it
// was, no journal is left. After the last piece the move is done.
TEST(ByteMove, EscAtEveryPieceBoundaryTakesTheMoveBack) {
  const Bytes before = noise(9 * 4096 + 123);
  for (const TakeBackCase& c : kTakeBackCases) {
    for (std::uint64_t k = 1; k <= 10; ++k) {
      SCOPED_TRACE(testing::Message() << (c.kind == MoveKind::Insert ? "insert " : "delete ")
                                      << c.count << " at " << c.at << " Esc after " << k);
      TakeBackRun t(c, before);
      EscAfter watch(k);
      const std::uint64_t pieces = (bytesToMove(t.r, before.size()) + 4095) / 4096;
      const MoveOutcome out = run(t.name, t.r, &watch);
      if (k < pieces) {
        EXPECT_EQ(out, MoveOutcome::TakenBack);
        EXPECT_EQ(readAll(t.name), before);
      } else {
        EXPECT_EQ(out, MoveOutcome::Done);
        if (c.fromSource) EXPECT_EQ(readAll(t.name).size(), expected(before, t.r).size());
        else EXPECT_EQ(readAll(t.name), expected(before, t.r));
      }
      EXPECT_FALSE(moveJournalExists(t.name));
      EXPECT_FALSE(std::filesystem::exists(moveJournalName(t.name) + ".back"));
    }
  }
}

// A delete whose bytes the caller did not keep cannot be taken back: Esc
// lets it finish.
TEST(ByteMove, ADeleteWithoutItsBytesKeptFinishesAtEsc) {
  TempDir dir;
  const std::string name = dir.file("f.bin");
  const Bytes before = noise(9 * 4096 + 123);
  writeAll(name, before);
  const MoveRequest r{MoveKind::Delete, 1000, 4, 0, 4096};
  EscAfter watch(2);
  EXPECT_EQ(run(name, r, &watch), MoveOutcome::Done);
  EXPECT_EQ(readAll(name), expected(before, r));
}

// A cut at every point of a taking back (its journal put in the move's
// place, each of its slots and pieces, its fill or cut), then the next
// start: the file is as it was before the move, and the start says it was
// taken back.
TEST(ByteMove, ACutWhileTakingBackIsTakenBackByTheNextStart) {
  const Bytes before = noise(9 * 4096 + 123);
  for (const TakeBackCase& c : kTakeBackCases) {
    for (std::uint64_t k : {1u, 4u}) {
      // Only a move with pieces left after Esc is taken back.
      if (k * 4096 >= bytesToMove(MoveRequest{c.kind, c.at, c.count}, before.size())) continue;
      EscAfter all(k);
      {
        TakeBackRun t(c, before);
        ASSERT_EQ(run(t.name, t.r, &all), MoveOutcome::TakenBack);
      }
      ASSERT_GT(all.steps.size(), 3u);
      ASSERT_EQ(all.steps.front(), MoveStep::TakeBackCommitted);
      for (std::size_t n = 0; n < all.steps.size(); ++n) {
        SCOPED_TRACE(testing::Message()
                     << (c.kind == MoveKind::Insert ? "insert " : "delete ") << c.count << " at "
                     << c.at << " Esc after " << k << " cut at point " << n << " (step "
                     << static_cast<int>(all.steps[n]) << ")");
        TakeBackRun t(c, before);
        EscAfter watch(k, n);
        EXPECT_THROW((void)run(t.name, t.r, &watch), MoveCut);
        ASSERT_TRUE(moveJournalExists(t.name));
        EXPECT_EQ(recover(t.name), Recovery::TakenBack);
        EXPECT_EQ(readAll(t.name), before);
        EXPECT_FALSE(moveJournalExists(t.name));
      }
    }
  }
}

// A short tail takes a piece no longer than itself: the journal of a
// byte typed into a small file asks for a few pages, not for two slots of
// the usual piece size.
TEST(ByteMove, AShortMovesJournalIsSmall) {
  struct AtCommit : MoveWatch {
    explicit AtCommit(std::string n) : name(std::move(n)) {}
    bool cutAt(MoveStep s, std::uint64_t) override {
      if (s == MoveStep::JournalCommitted) size = std::filesystem::file_size(moveJournalName(name));
      return false;
    }
    std::string name;
    std::uintmax_t size = 0;
  };
  TempDir dir;
  const std::string name = dir.file("f.bin");
  const Bytes before = noise(5000);
  writeAll(name, before);
  const MoveRequest r{MoveKind::Insert, 10, 1, 0x41};  // the program's piece size
  AtCommit watch(name);
  ASSERT_EQ(run(name, r, &watch), MoveOutcome::Done);
  EXPECT_GT(watch.size, 0u);
  EXPECT_LE(watch.size, 4u * 4096 + 2 * 8192);
  EXPECT_EQ(readAll(name), expected(before, r));
}

TEST(ByteMove, WithoutAJournalNothingIsRecoveredAndATornOneIsDropped) {
  TempDir dir;
  const std::string name = dir.file("f.bin");
  const Bytes before = noise(1000);
  writeAll(name, before);
  EXPECT_EQ(recover(name), Recovery::None);
  const std::string torn = "BWXMOVE1 but cut short";
  writeAll(moveJournalName(name), Bytes(torn.begin(), torn.end()));
  EXPECT_EQ(recover(name), Recovery::Dropped);
  EXPECT_FALSE(moveJournalExists(name));
  EXPECT_EQ(readAll(name), before);
}

// The move run by a child process that is killed with SIGKILL at some
// point of it; whatever that point, the next start's recovery leaves the
// new file (or, with no journal made yet, the old one).
TEST(ByteMove, AMoveKilledAnywhereIsFinishedByTheNextStart) {
  const Bytes before = noise(16u << 20);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    TempDir dir;
    const std::string name = dir.file("f.bin");
    writeAll(name, before);
    const MoveRequest r{round % 2 ? MoveKind::Delete : MoveKind::Insert, 1000, 4, 0x33, 1u << 20};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      (void)run(name, r);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(1000 + round * 4000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool journal = moveJournalExists(name);
    const Recovery recovered = recover(name);
    const Bytes got = readAll(name);
    // Killed before the journal's record was committed, the start drops
    // it: nothing had moved. Killed once it was, the start finishes the
    // move. Without a journal, the move had not begun or was over.
    if (journal) {
      EXPECT_TRUE(recovered == Recovery::Finished || recovered == Recovery::Dropped)
          << static_cast<int>(recovered);
      EXPECT_EQ(got, recovered == Recovery::Dropped ? before : expected(before, r));
    } else {
      EXPECT_EQ(recovered, Recovery::None);
      if (got != before) {
        EXPECT_EQ(got, expected(before, r));
      }
    }
    EXPECT_FALSE(moveJournalExists(name));
  }
}

// A disk too full for the insert says so before anything moves.
TEST(ByteMove, AFullDiskRefusesAnInsertAndLeavesTheFileAsItWas) {
  test::SmallFileSystem fs(256, 16);
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  const std::string name = fs.file("f.bin");
  const Bytes before = noise(100000);
  writeAll(name, before);
  fs.fill("filler");
  EXPECT_EQ(run(name, {MoveKind::Insert, 10, 200000, 0, 4096}), MoveOutcome::NoRoom);
  EXPECT_EQ(readAll(name), before);
  EXPECT_FALSE(moveJournalExists(name));
}

// The result matches what dd makes of the same file.
TEST(ByteMove, MatchesACopyMadeByDd) {
  TempDir dir;
  const std::string name = dir.file("f.bin"), want = dir.file("want.bin");
  writeAll(name, noise(kOdd));
  const std::string dd = "dd if=" + name + " of=" + want + " bs=1 status=none ";
  // Delete 5000 bytes at 70000: the head, then the tail after the cut.
  ASSERT_EQ(std::system((dd + "count=70000").c_str()), 0);
  ASSERT_EQ(std::system((dd + "skip=75000 seek=70000 conv=notrunc").c_str()), 0);
  ASSERT_EQ(run(name, {MoveKind::Delete, 70000, 5000, 0, 4096}), MoveOutcome::Done);
  EXPECT_EQ(readAll(name), readAll(want));
}

}  // namespace
}  // namespace bwx
