// Changes another program makes to the viewed file without changing its
// length: seen from the file's times, and the map counted anew, whether
// they come alone, after a write of this program or before one.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "../fileio/file_fixture.h"
#include "../support/temp_files.h"
#include "fileio/file_window.h"
#include "map/file_map.h"
#include "map/map_refresh.h"
#include "map/map_scanner.h"
#include "map_support.h"

namespace bwx {
namespace {

using test::TempDir;

constexpr std::uint32_t kCells = 64;  // 16 KiB each of a MiB

// Writes bytes at offset through a descriptor of its own, as another
// program would; the length stays.
void writeAsAnotherProgram(const std::string& path, std::uint64_t offset,
                           const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)),
            static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

struct Watched {
  TempDir dir;
  std::string path = dir.write("image", test::repeated('\0', 1 << 20));
  test::RecordingNotices notices;
  FileWindow w;
  FileMap map;

  Watched() {
    initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(path, w);
    EXPECT_TRUE(refreshFileMap(map, kCells, w));
    EXPECT_EQ(scanFileMap(w.handle(), map).bytesRead, 1u << 20);
  }
  ~Watched() { closeFileWindow(w); }

  std::vector<std::uint32_t> unknownCells() const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < map.cellCount(); ++i)
      if (!map.known(i)) out.push_back(i);
    return out;
  }
  // Counts what is left; every cell then matches Python's count of the file.
  std::uint64_t countAndCheck() {
    const std::uint64_t read = scanFileMap(w.handle(), map).bytesRead;
    const std::vector<double> expected = test::pythonEntropies(path, 16384);
    EXPECT_EQ(expected.size(), map.cellCount());
    for (std::uint32_t i = 0; i < map.cellCount() && i < expected.size(); ++i)
      EXPECT_NEAR(map.cell(i).entropy, expected[i], 1e-4) << i;
    return read;
  }
  void writeOwn(std::uint64_t offset, const std::string& bytes) {
    ASSERT_EQ(changeFile(path, w, bytes.data(), offset, static_cast<std::uint32_t>(bytes.size()),
                         kNoStatusBox, WriteReach::InsideFile),
              ChangeResult::Written);
  }
};

std::vector<std::uint32_t> allCells() {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < kCells; ++i) out.push_back(i);
  return out;
}

TEST(MapWatch, AChangeByAnotherProgramOfTheSameLengthIsCountedAnew) {
  Watched f;
  EXPECT_FALSE(refreshFileMap(f.map, kCells, f.w));  // nothing changed: kept
  writeAsAnotherProgram(f.path, 30 * 16384 + 5, test::randomBytes(20000, 9));
  EXPECT_TRUE(refreshFileMap(f.map, kCells, f.w));
  EXPECT_EQ(f.unknownCells(), allCells());
  EXPECT_EQ(f.countAndCheck(), 1u << 20);
  EXPECT_EQ(f.map.cell(30).cls, MapClass::Random);  // all but 5 of its bytes random
  EXPECT_EQ(f.map.cell(31).cls, MapClass::Other);   // 3621 random bytes, then zeros
  // Seen once: the next look finds the file as the map has it.
  EXPECT_FALSE(refreshFileMap(f.map, kCells, f.w));
}

TEST(MapWatch, ThisProgramsOwnWritesStillCountOnlyTheirCells) {
  Watched f;
  f.writeOwn(3 * 16384, test::text(100));
  f.writeOwn(50 * 16384 + 16380, test::text(10));  // over the edge of 50 and 51
  EXPECT_TRUE(refreshFileMap(f.map, kCells, f.w));
  EXPECT_EQ(f.unknownCells(), (std::vector<std::uint32_t>{3, 50, 51}));
  EXPECT_EQ(f.countAndCheck(), 3u * 16384);
}

TEST(MapWatch, AChangeByAnotherProgramBeforeOrAfterAnOwnWriteIsSeen) {
  for (const bool othersFirst : {true, false}) {
    SCOPED_TRACE(othersFirst ? "another program, then this one" : "this program, then another");
    Watched f;
    if (othersFirst) writeAsAnotherProgram(f.path, 20 * 16384, test::text(5000));
    f.writeOwn(3 * 16384, test::text(100));
    if (!othersFirst) writeAsAnotherProgram(f.path, 20 * 16384, test::text(5000));
    EXPECT_TRUE(refreshFileMap(f.map, kCells, f.w));
    EXPECT_EQ(f.unknownCells(), allCells());
    f.countAndCheck();
    EXPECT_EQ(f.map.cell(20).cls, MapClass::Other);  // 5000 bytes of text in 16 KiB of zeros
    EXPECT_EQ(f.map.cell(3).cls, MapClass::Other);
  }
}

}  // namespace
}  // namespace bwx
