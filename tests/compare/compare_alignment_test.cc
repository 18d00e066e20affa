// How the compare view pairs two files once an insertion is lined up: the
// pairing holds from the point where it was found, the inserted bytes
// stand against a gap, every byte of each file has one place, and the runs
// found over the pieces are those of the files as they differ.

#include "compare/compare_alignment.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "compare/aligned_compare.h"
#include "compare/compare_geometry.h"

namespace bwx {
namespace {

using test::TempDir;

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

struct Files {
  Files(const std::string& a, const std::string& b)
      : sizes{a.size(), b.size()},
        first(::open(dir.write("a", a).c_str(), O_RDONLY)),
        second(::open(dir.write("b", b).c_str(), O_RDONLY)) {}
  ~Files() {
    ::close(first);
    ::close(second);
  }
  TempDir dir;
  std::uint64_t sizes[2];
  int first, second;
};

std::vector<DiffRun> forwardRuns(AlignedCompare& c) {
  std::vector<DiffRun> runs;
  std::uint64_t at = 0;
  while (std::optional<DiffRun> r = c.nextRun(at)) {
    runs.push_back(*r);
    at = r->offset + r->length;
  }
  return runs;
}

std::vector<DiffRun> backwardRuns(AlignedCompare& c) {
  std::vector<DiffRun> runs;
  std::uint64_t before = c.end();
  while (std::optional<DiffRun> r = c.previousRun(before)) {
    runs.insert(runs.begin(), *r);
    before = r->offset;
  }
  return runs;
}

// Every byte of both files has exactly one position, and the position
// gives the byte back.
void expectEveryByteOnce(const CompareAlignment& a, std::uint64_t firstSize,
                         std::uint64_t secondSize) {
  const std::uint64_t sizes[2] = {firstSize, secondSize};
  for (CompareSide side : {0, 1}) {
    std::uint64_t last = 0;
    for (FileOffset o = 0; o < sizes[side]; ++o) {
      const std::uint64_t x = a.positionOf(side, o);
      ASSERT_EQ(a.offsetAt(side, x), o) << "side " << side << " offset " << o;
      if (o > 0) {
        ASSERT_GT(x, last) << "in file order";
      }
      last = x;
    }
  }
}

// Lines the files up at the first difference at or after from; the outcome.
LineUpResult lineUpAfter(AlignedCompare& c, std::uint64_t from) {
  const std::optional<DiffRun> run = c.nextRun(from);
  EXPECT_TRUE(run);
  return run ? c.lineUp(run->offset) : LineUpResult{};
}

TEST(AlignedCompare, AShiftHoldsFromWhereItWasFoundAndTheInsertionIsAGap) {
  const std::string a = randomBytes(100000, 11);
  std::string b = a;
  b[100] = static_cast<char>(~b[100]);  // before the insertion: paired as before
  b.insert(50000, "12345");
  b[80000 + 5] = static_cast<char>(~b[80000 + 5]);  // after it: found with the shift
  Files f(a, b);
  CompareAlignment alignment;
  AlignedCompare c(alignment, f.first, f.sizes[0], f.second, f.sizes[1]);
  const LineUpResult r = lineUpAfter(c, 101);
  EXPECT_EQ(r.outcome, LineUp::Shifted);
  EXPECT_EQ(r.by, 5);
  EXPECT_EQ(r.at, 50005u) << "the first byte that agrees again, past the gap";
  const std::vector<DiffRun> want = {{100, 1, ByteState::Differs},
                                     {50000, 5, ByteState::OnlySecond},
                                     {80005, 1, ByteState::Differs}};
  EXPECT_EQ(forwardRuns(c), want);
  EXPECT_EQ(backwardRuns(c), want);
  EXPECT_EQ(c.end(), 100005u);
  EXPECT_EQ(alignment.offsetAt(0, 50002), std::nullopt) << "the first file's side of the gap";
  EXPECT_EQ(alignment.offsetAt(1, 50002), 50002u);
  EXPECT_EQ(alignment.offsetAt(0, 90005), 90000u);
  EXPECT_EQ(alignment.offsetAt(1, 90005), 90005u);
  EXPECT_EQ(alignment.shiftAt(100), 0);
  EXPECT_EQ(alignment.shiftAt(90005), 5);
  expectEveryByteOnce(alignment, f.sizes[0], f.sizes[1]);
  // Dropping it pairs byte for byte again from the start.
  EXPECT_TRUE(alignment.dropAt(90005));
  EXPECT_FALSE(alignment.shifted());
  EXPECT_FALSE(alignment.dropAt(90005)) << "nothing left to drop";
}

TEST(AlignedCompare, TwoInsertionsEitherWayEachFromItsPlace) {
  const std::string base = randomBytes(200000, 12);
  std::string a = base, b = base;
  b.insert(30000, "abcde");     // the second file has 5 bytes more here
  a.insert(120000, "1234567");  // the first file has 7 bytes more here
  Files f(a, b);
  CompareAlignment alignment;
  AlignedCompare c(alignment, f.first, f.sizes[0], f.second, f.sizes[1]);
  ASSERT_EQ(lineUpAfter(c, 0).outcome, LineUp::Shifted);
  const LineUpResult second = lineUpAfter(c, 30005);
  ASSERT_EQ(second.outcome, LineUp::Shifted);
  EXPECT_EQ(second.by, -7);
  const std::vector<DiffRun> want = {{30000, 5, ByteState::OnlySecond},
                                     {120005, 7, ByteState::OnlyFirst}};
  EXPECT_EQ(forwardRuns(c), want);
  EXPECT_EQ(backwardRuns(c), want);
  EXPECT_EQ(c.end(), 200012u) << "both files end on the same position";
  expectEveryByteOnce(alignment, f.sizes[0], f.sizes[1]);
  EXPECT_EQ(alignment.shiftAt(130000), 5 - 7);
  // The last shift dropped: the first one still holds, and behind it the
  // files differ from the second insertion on.
  EXPECT_TRUE(alignment.dropAt(150000));
  EXPECT_EQ(alignment.shiftAt(150000), 5);
  const std::vector<DiffRun> runs = forwardRuns(c);
  ASSERT_GE(runs.size(), 2u);
  EXPECT_EQ(runs[0], want[0]);
  EXPECT_LE(runs[1].offset - 120005, 2u);
  EXPECT_EQ(runs.back().state, ByteState::OnlyFirst) << "the first file's 7 more bytes at the end";
  expectEveryByteOnce(alignment, f.sizes[0], f.sizes[1]);
}

TEST(AlignedCompare, AChangeInPlaceNeedsNoShift) {
  const std::string a = randomBytes(20000, 13);
  std::string b = a;
  for (int i = 0; i < 5; ++i) b[4000 + i] = static_cast<char>(~b[4000 + i]);
  Files f(a, b);
  CompareAlignment alignment;
  AlignedCompare c(alignment, f.first, f.sizes[0], f.second, f.sizes[1]);
  const LineUpResult r = lineUpAfter(c, 0);
  EXPECT_EQ(r.outcome, LineUp::InPlace);
  EXPECT_EQ(r.at, 4005u);
  EXPECT_FALSE(alignment.shifted());
}

TEST(CompareAlignment, AnInsertionRightAtAGapMakesItLonger) {
  CompareAlignment a;
  ASSERT_TRUE(a.lineUp(0, 1000, 4));  // 4 bytes of the second file at 1000
  ASSERT_TRUE(a.lineUp(2, 1000, 6));  // 2 more right behind them
  const std::vector<AlignedPiece> want = {
      {0, 0, 0, 1000, PieceKind::Both},
      {1000, 0, 1000, 6, PieceKind::OnlySecond},
      {1006, 1000, 1006, AlignedPiece::kEndless, PieceKind::Both}};
  EXPECT_EQ(a.pieces(), want);
  // An insertion of the first file longer than the pairing it is found in
  // is refused.
  EXPECT_FALSE(a.lineUp(2, 1003, 6 - 5));
  EXPECT_EQ(a.pieces(), want);
  EXPECT_TRUE(a.dropAt(5000));
  EXPECT_EQ(a.pieces(), std::vector<AlignedPiece>{AlignedPiece{}});
}

TEST(CompareGeometry, SideBySideOnceTwoLinesOfHexFit) {
  struct Case {
    int rows, cols;
    bool sideBySide, chars;
  } cases[] = {
      {25, 80, false, true},
      {25, kSideBySideColumns - 1, false, true},
      {25, kSideBySideColumns, true, false},
      {50, 132, true, false},
      {25, 153, true, true},
      {76, 240, true, true},
  };
  for (const Case& c : cases) {
    const CompareGeometry g = compareGeometry(c.rows, c.cols);
    EXPECT_EQ(g.sideBySide, c.sideBySide) << c.cols;
    for (const ComparePaneGeometry& p : g.panes) {
      EXPECT_EQ(p.chars, c.chars) << c.cols;
      const int rightmost = p.chars ? p.charColumn() + kCompareBytesPerLine
                                    : p.hexColumn + kCompareBytesPerLine * 3 - 1;
      EXPECT_LE(rightmost, p.column + p.width) << c.cols << " the pane holds its line";
      EXPECT_LE(p.column + p.width, c.cols);
      EXPECT_LE(p.firstRow + p.rows, c.rows - 1) << "the key bar stays free";
    }
    EXPECT_EQ(g.panes[0].rows, g.panes[1].rows);
    if (g.sideBySide) {
      EXPECT_GT(g.panes[1].column, g.panes[0].column + g.panes[0].width - 1);
      EXPECT_EQ(g.panes[0].firstRow, g.panes[1].firstRow);
    } else {
      EXPECT_GT(g.panes[1].titleRow, g.panes[0].firstRow + g.panes[0].rows - 1);
    }
  }
}

}  // namespace
}  // namespace bwx
