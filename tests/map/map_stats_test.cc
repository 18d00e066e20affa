// The entropy and class of stretches of known bytes, the cells a file is
// cut into, and the scan of whole files: zeros and holes, what a write
// makes count again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../fileio/file_fixture.h"
#include "../support/temp_files.h"
#include "fileio/file_window.h"
#include "map/byte_count_wide.h"
#include "map/byte_stats.h"
#include "map/file_map.h"
#include "map/map_geometry.h"
#include "map/map_refresh.h"
#include "map/map_scanner.h"
#include "map_support.h"

namespace bwx {
namespace {

using test::TempDir;

struct Fd {
  explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY)) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

FileMap scanned(const std::string& path, std::uint64_t size, std::uint32_t cells,
                std::uint64_t* bytesRead = nullptr) {
  FileMap map;
  map.reset(mapGeometry(size, cells));
  Fd f(path);
  const MapScanResult r = scanFileMap(f.fd, map);
  EXPECT_EQ(r.error, 0);
  if (bytesRead != nullptr) *bytesRead = r.bytesRead;
  return map;
}

TEST(MapStats, KnownStretchesHaveTheirClassAndPythonsEntropy) {
  struct Case {
    const char* name;
    std::string bytes;
    MapClass cls;
  } cases[] = {
      {"zeros", test::repeated('\0', 100000), MapClass::Zero},
      {"0xFF", test::repeated('\xFF', 70000), MapClass::Ones},
      {"text", test::text(50000), MapClass::Text},
      {"random", test::randomBytes(300000, 7), MapClass::Random},
      {"ramp", test::ramp(64), MapClass::Random},
      // Zeros with a few other bytes are no longer all zero.
      {"sparse ones", test::repeated('\0', 4096) + "\x01" + test::repeated('\0', 4095),
       MapClass::Other},
      // Printable but one byte in five a control byte: not text.
      {"binary words",
       [] {
         std::string s;
         for (int i = 0; i < 20000; ++i) s += i % 5 == 0 ? '\x02' : static_cast<char>('a' + i % 3);
         return s;
       }(),
       MapClass::Other},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.write(c.name, c.bytes);
    const std::vector<double> expected = test::pythonEntropies(path, c.bytes.size());
    ASSERT_EQ(expected.size(), 1u) << c.name;
    const FileMap map = scanned(path, c.bytes.size(), 1);
    ASSERT_EQ(map.cellCount(), 1u);
    EXPECT_EQ(map.cell(0).cls, c.cls) << c.name;
    EXPECT_NEAR(map.cell(0).entropy, expected[0], 1e-4) << c.name;
  }
  // A ramp holds every byte value equally often: exactly 8 bits per byte.
  ByteCounts counts;
  const std::string r = test::ramp(3);
  countBytes(reinterpret_cast<const std::uint8_t*>(r.data()), r.size(), counts);
  EXPECT_DOUBLE_EQ(entropyBits(counts), 8.0);
}

TEST(MapStats, CountsEveryByteWhateverTheBlockAndWordEdges) {
  // Blocks of one byte counted at once, the 512-byte blocks of the wide
  // counter, words, and tails of single bytes; both counters.
  const std::string random = test::randomBytes(70000, 3);
  std::string ramps;
  for (int i = 0; i < 40; ++i) ramps += test::ramp(1);
  const std::string cases[] = {
      "",
      "x",
      random.substr(0, 511),
      random.substr(0, 512),
      random.substr(0, 513),
      random.substr(0, 4095),
      test::repeated('\0', 4096 * 3) + random.substr(0, 5003) + test::repeated('\0', 4099) + "xyz",
      test::repeated('\xFF', 4096) + random.substr(0, 4096) + test::repeated('\xFF', 8192) + "\xFF",
      // One block of 0xFF but its last byte; one of zeros but its first.
      test::repeated('\xFF', 4095) + "\x01" + "\x01" + test::repeated('\0', 4095),
      // Every value in every bit position of a block, and one value only.
      ramps,
      test::repeated('\x5A', 9000),
      // Chunks of text (few high nibbles), then of all of them, then text.
      test::text(8192) + random.substr(0, 4096) + test::text(5000) + "\x80\xC3",
      random,
  };
  for (const std::string& s : cases) {
    ByteCounts expected;
    for (char ch : s) expected.addRun(static_cast<std::uint8_t>(ch), 1);
    for (ByteCounter how : {ByteCounter::Fastest, ByteCounter::Tables}) {
      ByteCounts counts;
      countBytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), counts, how);
      EXPECT_EQ(counts.total, s.size());
      EXPECT_EQ(counts.count, expected.count)
          << s.size() << " bytes, " << (how == ByteCounter::Fastest ? "fastest" : "tables");
    }
  }
}

TEST(MapStats, TheWideCounterAddsToWhatIsCountedAlready) {
  if (!wideCountAvailable()) GTEST_SKIP() << "no AVX-512 counting on this processor";
  const std::string s = test::randomBytes(512 * 19 + 77, 11);
  std::uint64_t count[256];
  for (int v = 0; v < 256; ++v) count[v] = static_cast<std::uint64_t>(v) * 1000;
  countBytesWide(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), count);
  std::uint64_t expected[256];
  for (int v = 0; v < 256; ++v) expected[v] = static_cast<std::uint64_t>(v) * 1000;
  for (char ch : s) ++expected[static_cast<std::uint8_t>(ch)];
  for (int v = 0; v < 256; ++v) EXPECT_EQ(count[v], expected[v]) << v;
}

TEST(MapGeometry, EveryByteLiesInExactlyOneCell) {
  struct Case {
    std::uint64_t size;
    std::uint32_t cells;
  } cases[] = {{1, 1},
               {1, 10},
               {10, 3},
               {10, 4},
               {9, 4},
               {1000, 7},
               {4096, 4096},
               {4097, 4096},
               {1ull << 40, 1000},
               {(1ull << 40) + 13, 999},
               {12345678901ull, 2000}};
  for (const Case& c : cases) {
    const MapGeometry g = mapGeometry(c.size, c.cells);
    ASSERT_GE(g.cellCount, 1u);
    EXPECT_LE(g.cellCount, c.cells) << c.size;
    std::uint64_t next = 0;
    for (std::uint32_t i = 0; i < g.cellCount; ++i) {
      EXPECT_EQ(g.cellStart(i), next);
      EXPECT_GT(g.cellLength(i), 0u);
      // Equal ranges but the last.
      if (i + 1 < g.cellCount) {
        EXPECT_EQ(g.cellLength(i), g.cellSize);
      }
      next += g.cellLength(i);
    }
    EXPECT_EQ(next, c.size) << c.size << " in " << c.cells;
    // The smallest cell that does it: one byte less would need more cells.
    if (g.cellSize > 1) {
      EXPECT_GT((c.size + g.cellSize - 2) / (g.cellSize - 1), c.cells);
    }
    EXPECT_EQ(g.cellOf(c.size - 1), g.cellCount - 1);
    EXPECT_EQ(g.cellOf(g.cellStart(g.cellCount - 1)), g.cellCount - 1);
  }
  EXPECT_EQ(mapGeometry(0, 100).cellCount, 0u);
}

TEST(MapScan, CellsOfAFileOfStretchesMatchPython) {
  // Stretches that do not fall on cell edges, a size that is no multiple
  // of the cell count, and more than one piece a cell.
  const std::string bytes = test::text(300000) + test::repeated('\0', 700001) +
                            test::randomBytes(900000, 11) + test::repeated('\xFF', 333333) +
                            test::ramp(1000);
  TempDir dir;
  const std::string path = dir.write("mix", bytes);
  for (std::uint32_t cells : {1u, 7u, 100u, 997u}) {
    const FileMap map = scanned(path, bytes.size(), cells);
    const std::vector<double> expected = test::pythonEntropies(path, map.geometry().cellSize);
    ASSERT_EQ(expected.size(), map.cellCount());
    ASSERT_TRUE(map.complete());
    for (std::uint32_t i = 0; i < map.cellCount(); ++i)
      EXPECT_NEAR(map.cell(i).entropy, expected[i], 1e-4) << "cell " << i << " of " << cells;
  }
  const FileMap map = scanned(path, bytes.size(), 100);
  const MapGeometry& g = map.geometry();
  EXPECT_EQ(map.cell(g.cellOf(100000)).cls, MapClass::Text);
  EXPECT_EQ(map.cell(g.cellOf(700000)).cls, MapClass::Zero);
  EXPECT_EQ(map.cell(g.cellOf(1500000)).cls, MapClass::Random);
  EXPECT_EQ(map.cell(g.cellOf(2100000)).cls, MapClass::Ones);
  EXPECT_EQ(map.cell(g.cellOf(bytes.size() - 1)).cls, MapClass::Random);
}

TEST(MapScan, HolesOfASparseFileCountAsZerosUnread) {
  TempDir dir;
  const std::string path = dir.file("sparse");
  const std::uint64_t size = 1ull << 40;  // a terabyte
  const std::string data = test::randomBytes(1 << 20, 5), words = test::text(1 << 20);
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), 300ll << 30),
              static_cast<ssize_t>(data.size()));
    ASSERT_EQ(::pwrite(fd, words.data(), words.size(), 700ll << 30),
              static_cast<ssize_t>(words.size()));
    ::close(fd);
  }
  {
    Fd f(path);
    if (::lseek(f.fd, 0, SEEK_DATA) < (1ll << 30)) GTEST_SKIP() << "no holes on this file system";
  }
  std::uint64_t read = 0;
  const FileMap map = scanned(path, size, 1024, &read);  // cells of a GiB
  ASSERT_TRUE(map.complete());
  // Only the data is read, give or take the file system's blocks.
  EXPECT_LE(read, 4u << 20);
  EXPECT_GE(read, 2u << 20);
  const MapGeometry& g = map.geometry();
  for (std::uint32_t i = 0; i < map.cellCount(); ++i) {
    const MapClass expected = i == 300   ? MapClass::Other  // a MiB of random in a GiB of zeros
                              : i == 700 ? MapClass::Other
                                         : MapClass::Zero;
    EXPECT_EQ(map.cell(i).cls, expected) << i;
  }
  // One cell that is all data: the holes around it do not leak in.
  const FileMap fine = scanned(path, size, 1u << 20);  // cells of a MiB
  EXPECT_EQ(fine.cell(fine.geometry().cellOf(300ull << 30)).cls, MapClass::Random);
  EXPECT_EQ(fine.cell(fine.geometry().cellOf(700ull << 30)).cls, MapClass::Text);
  EXPECT_EQ(fine.cell(fine.geometry().cellOf((300ull << 30) - 1)).cls, MapClass::Zero);
  (void)g;
}

TEST(MapScan, AfterAWriteOnlyTheWrittenCellsAreCountedAgain) {
  TempDir dir;
  const std::string bytes = test::repeated('\0', 1 << 20);
  const std::string path = dir.write("image", bytes);
  test::RecordingNotices notices;
  FileWindow w;
  initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices);
  openFileWindow(path, w);
  constexpr std::uint32_t kCells = 64;  // 16 KiB each
  FileMap map;
  EXPECT_TRUE(refreshFileMap(map, kCells, w));
  {
    const MapScanResult r = scanFileMap(w.handle(), map);
    EXPECT_EQ(r.bytesRead, bytes.size());
  }
  EXPECT_FALSE(refreshFileMap(map, kCells, w));  // nothing changed: kept whole

  // Text from inside cell 5 over the whole of 6 into 7, and one byte in cell 40.
  const std::string words = test::text(30000);
  const std::uint64_t at = 5 * 16384 + 10000;
  ASSERT_EQ(changeFile(path, w, words.data(), at, static_cast<std::uint32_t>(words.size()),
                       kNoStatusBox, WriteReach::InsideFile),
            ChangeResult::Written);
  const std::uint8_t ff = 0xFF;
  ASSERT_EQ(changeFile(path, w, &ff, 40 * 16384 + 3, 1, kNoStatusBox, WriteReach::InsideFile),
            ChangeResult::Written);
  EXPECT_TRUE(refreshFileMap(map, kCells, w));
  std::vector<std::uint32_t> forgotten;
  for (std::uint32_t i = 0; i < map.cellCount(); ++i)
    if (!map.known(i)) forgotten.push_back(i);
  EXPECT_EQ(forgotten, (std::vector<std::uint32_t>{5, 6, 7, 40}));
  const MapScanResult r = scanFileMap(w.handle(), map);
  EXPECT_EQ(r.bytesRead, 4u * 16384);
  const std::vector<double> expected = test::pythonEntropies(path, 16384);
  for (std::uint32_t i : forgotten) EXPECT_NEAR(map.cell(i).entropy, expected[i], 1e-4) << i;
  EXPECT_EQ(map.cell(6).cls, MapClass::Text);
  EXPECT_EQ(map.cell(40).cls, MapClass::Other);
  EXPECT_EQ(map.cell(8).cls, MapClass::Zero);
  closeFileWindow(w);
}

TEST(WrittenRanges, OlderResultsAreToldWhenWritesWereForgotten) {
  WrittenRanges log;
  log.note(100, 10, 1);
  log.note(105, 10, 2);  // joins the first
  log.note(500, 1, 3);
  auto since1 = log.since(1);
  ASSERT_TRUE(since1);
  ASSERT_EQ(since1->size(), 2u);
  EXPECT_EQ((*since1)[0].begin, 100u);
  EXPECT_EQ((*since1)[0].end, 115u);
  EXPECT_EQ(log.since(3)->size(), 0u);
  for (std::uint32_t i = 0; i < WrittenRanges::kKept; ++i) log.note(1000 + 10 * i, 1, 4 + i);
  EXPECT_FALSE(log.since(1));  // the first range is gone
  EXPECT_TRUE(log.since(4 + WrittenRanges::kKept / 2));
}

}  // namespace
}  // namespace bwx
