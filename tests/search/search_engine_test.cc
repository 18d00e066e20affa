// The scan over window loads, checked against std::search and against the
// Horspool scan on the same bytes.

#include "search/search_engine.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/text_helpers.h"
#include "horspool_oracle.h"
#include "search/byte_scan.h"

namespace bwx {
namespace {

// Bytes in memory, handed out in a small first load and reads of a few
// times its size so that matches straddle loads; counts loads, and can
// ask to stop at the nth question. With parallel set, reads come from two
// threads.
class MemorySource : public SearchSource {
 public:
  MemorySource(std::vector<std::uint8_t> bytes, std::uint32_t window, bool parallel = false)
      : bytes_(std::move(bytes)), window_(window), parallel_(parallel) {}
  Stretch bringIn(FileOffset offset, std::uint32_t count) override {
    FileOffset start = offset > window_ / 2 ? offset - window_ / 2 : 0;
    if (std::uint64_t{start} + window_ > bytes_.size())
      start = bytes_.size() > window_ ? static_cast<FileOffset>(bytes_.size() - window_) : 0;
    (void)count;
    ++loads;
    FileOffset end = static_cast<FileOffset>(
        std::min<std::uint64_t>(bytes_.size(), std::uint64_t{start} + window_));
    return {start, end, bytes_.data() + start};
  }
  std::uint32_t windowSize() const override { return window_; }
  bool abortRequested() override {
    if (++asked_ == throwAt) throw std::runtime_error("the program ends");
    return asked_ == abortAt;
  }
  std::uint32_t loadSize() const override { return 2 * window_ + 3; }
  std::int64_t readAt(FileOffset offset, std::uint8_t* to, std::size_t count) override {
    ++loads;
    if (std::this_thread::get_id() != owner_) {
      ++readsElsewhere;
      readElsewhere = true;
    } else if (offset == holdBackAt) {
      // Lets the helper run ahead: waits (at most 2 s) for its reads.
      for (int i = 0; i < 2000 && readsElsewhere < holdBackFor; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
    std::copy_n(bytes_.data() + offset, n, to);
    return static_cast<std::int64_t>(n);
  }
  bool readsInParallel() const override { return parallel_; }
  void readFailed(int) override { ADD_FAILURE() << "no read fails"; }
  void holdHit(FileOffset, std::uint32_t) override { ++held; }

  std::atomic<int> loads = 0;
  std::atomic<bool> readElsewhere = false;
  std::atomic<int> readsElsewhere = 0;
  // This thread's read at this offset waits for that many of the helper's.
  FileOffset holdBackAt = ~FileOffset{0};
  int holdBackFor = 0;
  int held = 0;
  int abortAt = -1;
  int throwAt = -1;

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t window_;
  bool parallel_;
  std::thread::id owner_ = std::this_thread::get_id();
  int asked_ = 0;
};

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// The processors this test may run on.
int processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
}

// A scan reads from two threads only where there are two processors.
#define BWX_NEED_TWO_PROCESSORS() \
  if (processors() < 2) GTEST_SKIP() << "the test runs on one processor"

ScanPattern patternOf(const std::vector<std::uint8_t>& p, CaseRule rule) {
  return {p.data(), static_cast<int>(p.size()), rule};
}

// Independent answer: the first match at or after from (forward) or the
// last one beginning at or before from (backward), inside area.
long oracle(const std::vector<std::uint8_t>& hay, const std::vector<std::uint8_t>& needle,
            SearchArea area, long from, bool backward) {
  long best = -1;
  for (auto it = hay.begin() + area.begin;; ++it) {
    it = std::search(it, hay.begin() + area.end, needle.begin(), needle.end());
    if (it == hay.begin() + area.end) break;
    long at = it - hay.begin();
    if (!backward && at >= from) return at;
    if (backward && at <= from) best = at;
    if (backward && at > from) break;
  }
  return best;
}

struct Case {
  const char* name;
  std::string hay;
  std::string needle;
  CaseRule rule;
  bool backward;
  SearchArea area;  // end 0: the whole text
  FileOffset from;
  long expected;  // -1: not found
};

TEST(SearchEngine, CasesOverSmallWindows) {
  const std::string abc = "xxABCxxaBcxxabc";
  const std::vector<Case> cases = {
      {"text ignores case", abc, "ABC", CaseRule::IgnoreCase, false, {}, 0, 2},
      {"exact keeps case", abc, "abc", CaseRule::Exact, false, {}, 0, 12},
      {"exact upper", abc, "aBc", CaseRule::Exact, false, {}, 0, 7},
      {"match at the start offset", abc, "ABC", CaseRule::IgnoreCase, false, {}, 7, 7},
      {"overlapping forward", "aaaa", "aa", CaseRule::Exact, false, {}, 1, 1},
      {"backward from the end", abc, "ABC", CaseRule::IgnoreCase, true, {}, 100, 12},
      {"backward before a hit", abc, "ABC", CaseRule::IgnoreCase, true, {}, 11, 7},
      {"backward at offset 0", "abcd", "ab", CaseRule::Exact, true, {}, 0, 0},
      {"not found", abc, "abd", CaseRule::Exact, false, {}, 0, -1},
      {"pattern longer than the rest", "abcdef", "ef", CaseRule::Exact, false, {}, 5, -1},
      {"pattern longer than the file", "ab", "abc", CaseRule::Exact, true, {}, 0, -1},
      {"block may not run past its end", "..abcab", "abc", CaseRule::Exact, false, {0, 4}, 0, -1},
      {"block end holds the match", "..abcab", "abc", CaseRule::Exact, false, {0, 5}, 0, 2},
      {"backward stops at block begin", "abc..abc", "abc", CaseRule::Exact, true, {1, 8}, 4, -1},
      {"backward clamps to block end", "abc..abc", "abc", CaseRule::Exact, true, {0, 7}, 7, 0},
      {"forward starts at block begin", "abc..abc", "abc", CaseRule::Exact, false, {1, 8}, 0, 5},
  };
  for (const Case& c : cases) {
    for (std::uint32_t window : {21u, 23u, 64u}) {
      std::vector<std::uint8_t> hay = bytesOf(c.hay);
      std::vector<std::uint8_t> needle = bytesOf(c.needle);
      if (c.rule == CaseRule::IgnoreCase)
        for (auto& b : needle) b = upperCase(b);
      SearchArea area = c.area.end ? c.area : SearchArea{0, static_cast<FileOffset>(hay.size())};
      MemorySource src(hay, window);
      ScanOutcome out = c.backward ? scanBackward(patternOf(needle, c.rule), area, c.from, src)
                                   : scanForward(patternOf(needle, c.rule), area, c.from, src);
      SCOPED_TRACE(std::string(c.name) + " window " + std::to_string(window));
      if (c.expected < 0) {
        EXPECT_EQ(out.result, search::NotFound);
      } else {
        EXPECT_EQ(out.result, search::Found);
        EXPECT_EQ(out.hit, static_cast<FileOffset>(c.expected));
      }
    }
  }
}

TEST(SearchEngine, NothingIsLoadedWhenThePatternCannotFit) {
  MemorySource src(bytesOf("abcdef"), 32);
  std::vector<std::uint8_t> p = bytesOf("def");
  EXPECT_EQ(scanForward(patternOf(p, CaseRule::Exact), {0, 6}, 4, src).result, search::NotFound);
  EXPECT_EQ(scanBackward(patternOf(p, CaseRule::Exact), {0, 2}, 0, src).result, search::NotFound);
  EXPECT_EQ(src.loads, 0);
}

// Random bytes from a small alphabet give many near misses and matches that
// straddle every load boundary; every hit is chained as search-next would.
TEST(SearchEngine, AgreesWithStdSearchOnRandomBuffers) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 60; ++round) {
    const std::size_t size = 200 + rng() % 3000;
    std::vector<std::uint8_t> hay(size);
    for (auto& b : hay) b = static_cast<std::uint8_t>('a' + rng() % 3);
    std::vector<std::uint8_t> needle(1 + rng() % kMaxPattern);
    for (auto& b : needle) b = static_cast<std::uint8_t>('a' + rng() % 3);
    if (needle.size() > 4) needle.resize(1 + rng() % 4);
    const auto window = static_cast<std::uint32_t>(kMaxPattern + rng() % 100);
    const bool backward = round % 2 == 1;
    SearchArea area{static_cast<FileOffset>(rng() % 50),
                    static_cast<FileOffset>(size - rng() % 50)};
    SCOPED_TRACE("round " + std::to_string(round));
    MemorySource src(hay, window);
    long from = backward ? area.end : area.begin;
    int hits = 0;
    for (;;) {
      long want = oracle(hay, needle, area, from, backward);
      ScanOutcome out = backward ? scanBackward(patternOf(needle, CaseRule::Exact), area,
                                                static_cast<FileOffset>(from), src)
                                 : scanForward(patternOf(needle, CaseRule::Exact), area,
                                               static_cast<FileOffset>(from), src);
      if (want < 0) {
        ASSERT_EQ(out.result, search::NotFound);
        break;
      }
      ASSERT_EQ(out.result, search::Found);
      ASSERT_EQ(out.hit, static_cast<FileOffset>(want));
      ++hits;
      if (backward && want == 0) break;
      from = backward ? want - 1 : want + 1;
    }
    EXPECT_GT(hits, 0);
  }
}

// Bytes that fold onto each other (Latin and code page 866 letters in both
// cases) and bytes that do not, so folded and exact scans differ.
constexpr std::uint8_t kAlphabet[] = {'a', 'A', 'b', 'B', 0xA0, 0x80, 0xE5, 0x95, 0x00, 0xFF, '1'};

std::uint8_t randomByte(std::mt19937& rng) { return kAlphabet[rng() % sizeof kAlphabet]; }

// Against the Horspool scan: random buffers with copies of the pattern
// planted in random letter case, loads far wider than a vector and narrow
// ones, every pattern length, both rules and directions, block areas.
// Every hit is chained as search-next chains them, so each load boundary
// and vector edge is crossed by some candidate.
TEST(SearchEngine, AgreesWithTheHorspoolScanHitForHit) {
  std::mt19937 rng(777);
  for (int round = 0; round < 420; ++round) {
    const int length = 1 + round % kMaxPattern;
    const CaseRule rule = (round / kMaxPattern) % 2 ? CaseRule::IgnoreCase : CaseRule::Exact;
    const bool backward = (round / (2 * kMaxPattern)) % 2 == 1;
    const std::size_t size = 300 + rng() % 5000;
    std::vector<std::uint8_t> hay(size);
    for (auto& b : hay) b = randomByte(rng);
    std::vector<std::uint8_t> typed(static_cast<std::size_t>(length));
    for (auto& b : typed) b = randomByte(rng);
    for (int k = 0; k < 6; ++k) {
      std::size_t at = rng() % (size - static_cast<std::size_t>(length) + 1);
      for (int i = 0; i < length; ++i) {
        std::uint8_t b = typed[static_cast<std::size_t>(i)];
        hay[at + static_cast<std::size_t>(i)] = rng() % 2 ? b : static_cast<std::uint8_t>(b ^ 0x20);
      }
    }
    std::vector<std::uint8_t> needle = typed;
    if (rule == CaseRule::IgnoreCase)
      for (auto& b : needle) b = upperCase(b);
    const auto window =
        static_cast<std::uint32_t>(rng() % 3 ? 100 + rng() % 900 : kMaxPattern + rng() % 60);
    const SearchArea area = rng() % 2 ? SearchArea{0, static_cast<FileOffset>(size)}
                                      : SearchArea{static_cast<FileOffset>(rng() % 40),
                                                   static_cast<FileOffset>(size - rng() % 40)};
    SCOPED_TRACE("round " + std::to_string(round) + " length " + std::to_string(length) +
                 " window " + std::to_string(window));
    MemorySource fast(hay, window, round % 3 != 0), slow(hay, window);
    const ScanPattern p = patternOf(needle, rule);
    long from = backward ? area.end : area.begin;
    for (int hits = 0;; ++hits) {
      const auto at = static_cast<FileOffset>(from);
      ScanOutcome want = backward ? horspool::scanBackward(p, area, at, slow)
                                  : horspool::scanForward(p, area, at, slow);
      ScanOutcome got = backward ? scanBackward(p, area, at, fast) : scanForward(p, area, at, fast);
      ASSERT_EQ(got.result, want.result) << "after " << hits << " hits";
      if (want.result != search::Found) break;
      ASSERT_EQ(got.hit, want.hit);
      if (backward && want.hit == 0) break;
      from = backward ? static_cast<long>(want.hit) - 1 : static_cast<long>(want.hit) + 1;
    }
  }
}

// The in-load scan at every vector width the processor has against a start-by-start compare,
// with hits placed at every offset of a vector and at both ends.
TEST(BytePattern, EveryWidthFindsTheFirstAndLastStart) {
  std::array<std::uint8_t, 256> fold;
  for (int b = 0; b < 256; ++b) fold[b] = upperCase(static_cast<std::uint8_t>(b));
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    const int length = 1 + round % kMaxPattern;
    std::vector<std::uint8_t> needle(static_cast<std::size_t>(length));
    for (auto& b : needle) b = upperCase(randomByte(rng));
    std::vector<std::uint8_t> hay(70 + rng() % 200, 'x');
    const std::size_t last = hay.size() - needle.size();
    for (int k = static_cast<int>(rng() % 3); k > 0; --k) {
      std::size_t at = k == 1 ? (rng() % 2 ? 0 : last) : rng() % (last + 1);
      for (std::size_t i = 0; i < needle.size(); ++i)
        hay[at + i] = rng() % 2 ? needle[i] : static_cast<std::uint8_t>(needle[i] | 0x20);
    }
    const BytePattern bp(needle.data(), length, fold);
    std::int64_t first = -1, lastHit = -1;
    for (std::size_t i = 0; i <= last; ++i) {
      if (!bp.matchesAt(hay.data() + i)) continue;
      if (first < 0) first = static_cast<std::int64_t>(i);
      lastHit = static_cast<std::int64_t>(i);
    }
    for (int width : {16, 32, 64}) {
      if (width > BytePattern::vectorWidth()) continue;
      SCOPED_TRACE("round " + std::to_string(round) + " width " + std::to_string(width));
      EXPECT_EQ(bp.findFirst(hay.data(), last, width), first);
      EXPECT_EQ(bp.findLast(hay.data(), last, width), lastHit);
    }
  }
}

// A pattern byte no value folds to (a lower-case letter in a folded
// pattern) can never match; the scan still reads the whole area.
TEST(SearchEngine, AFoldedPatternWithALowerCaseByteNeverMatches) {
  std::vector<std::uint8_t> hay = bytesOf("ab AB ab");
  std::vector<std::uint8_t> p = bytesOf("aB");
  MemorySource src(hay, 32);
  EXPECT_EQ(scanForward(patternOf(p, CaseRule::IgnoreCase), {0, 8}, 0, src).result,
            search::NotFound);
  EXPECT_EQ(horspool::scanForward(patternOf(p, CaseRule::IgnoreCase), {0, 8}, 0, src).result,
            search::NotFound);
}

TEST(SearchEngine, EscapeIsAskedOnlyBetweenLoads) {
  std::vector<std::uint8_t> hay(1000, 'x');
  hay[990] = 'y';
  std::vector<std::uint8_t> p = bytesOf("y");
  MemorySource src(hay, 100);
  src.abortAt = 3;
  EXPECT_EQ(scanForward(patternOf(p, CaseRule::Exact), {0, 1000}, 0, src).result, search::Aborted);
  EXPECT_EQ(src.loads, 3);

  hay[990] = 'x';
  MemorySource back(hay, 100);
  back.abortAt = 2;
  EXPECT_EQ(scanBackward(patternOf(p, CaseRule::Exact), {0, 1000}, 999, back).result,
            search::Aborted);
  EXPECT_EQ(back.loads, 2);
}

// Two threads read: a hit in the helper's piece ahead of where Esc was
// seen is not reported, one behind it is, and the window is then moved to
// hold it.
TEST(SearchEngine, AParallelScanReportsOnlyHitsBeforeTheEscape) {
  BWX_NEED_TWO_PROCESSORS();
  std::vector<std::uint8_t> hay(5000, 'x');
  hay[4000] = 'y';
  std::vector<std::uint8_t> p = bytesOf("y");
  MemorySource late(hay, 100, true);
  late.abortAt = 2;  // before the first of the large loads
  EXPECT_EQ(scanForward(patternOf(p, CaseRule::Exact), {0, 5000}, 0, late).result, search::Aborted);
  EXPECT_EQ(late.held, 0);

  MemorySource found(hay, 100, true);
  ScanOutcome out = scanForward(patternOf(p, CaseRule::Exact), {0, 5000}, 0, found);
  EXPECT_EQ(out.result, search::Found);
  EXPECT_EQ(out.hit, 4000u);
  EXPECT_EQ(found.held, 1);
  EXPECT_TRUE(found.readElsewhere);
}

// The question about Esc may end the program with an exception: the helper
// thread is stopped and joined on the way out, not left running.
TEST(SearchEngine, AnExceptionFromTheQuestionStopsTheHelper) {
  std::vector<std::uint8_t> hay(2000000, 'x');
  std::vector<std::uint8_t> p = bytesOf("y");
  MemorySource src(hay, 100, true);
  src.throwAt = 3;
  EXPECT_THROW(scanForward(patternOf(p, CaseRule::Exact), {0, 2000000}, 0, src),
               std::runtime_error);
  const int loads = src.loads;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(src.loads, loads) << "nothing reads after the scan ended";
}

// The helper finds a hit further on before this thread reads the piece
// that holds the first one: the first one is the answer.
TEST(SearchEngine, TheFirstHitWinsWhenTheHelperFindsALaterOneFirst) {
  BWX_NEED_TWO_PROCESSORS();
  // A window of 100 serves starts 0-99, the first read 100-199, then come
  // pieces of 203 starts from 200: this thread's first, the helper's
  // second and fourth (403-605, 809-1011).
  std::vector<std::uint8_t> hay(5000, 'x');
  hay[300] = hay[900] = 'y';
  std::vector<std::uint8_t> p = bytesOf("y");
  MemorySource src(hay, 100, true);
  src.holdBackAt = 200;
  src.holdBackFor = 2;
  ScanOutcome out = scanForward(patternOf(p, CaseRule::Exact), {0, 5000}, 0, src);
  EXPECT_EQ(out.result, search::Found);
  EXPECT_EQ(out.hit, 300u);
  EXPECT_GE(src.readsElsewhere, 2);

  // The same backward from the end, over the bytes in reverse: this
  // thread's first piece, read from 4597, holds 4699; the helper's second
  // holds 4099.
  std::reverse(hay.begin(), hay.end());
  MemorySource back(hay, 100, true);
  back.holdBackAt = 4597;
  back.holdBackFor = 2;
  out = scanBackward(patternOf(p, CaseRule::Exact), {0, 5000}, 4999, back);
  EXPECT_EQ(out.result, search::Found);
  EXPECT_EQ(out.hit, 4699u);
  EXPECT_GE(back.readsElsewhere, 2);
}

// On one processor a second thread would only take turns with the first
// over the same caches: the scan reads every piece itself, and finds what
// two threads find.
TEST(SearchEngine, OnOneProcessorTheScanReadsInOneThread) {
  cpu_set_t all, one;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  const int cpu = ::sched_getcpu();
  CPU_SET(cpu >= 0 ? cpu : 0, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  std::vector<std::uint8_t> hay(200000, 'x');
  hay[150000] = 'y';
  std::vector<std::uint8_t> p = bytesOf("y");
  MemorySource src(hay, 100, true);
  const ScanOutcome out = scanForward(patternOf(p, CaseRule::Exact), {0, 200000}, 0, src);
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(out.result, search::Found);
  EXPECT_EQ(out.hit, 150000u);
  EXPECT_FALSE(src.readElsewhere);
  EXPECT_GT(src.loads, 4);
}

}  // namespace
}  // namespace bwx
