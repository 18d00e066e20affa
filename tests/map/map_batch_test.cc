// bwx --map without the full screen: the lines, the JSON array and the
// picture, each read back.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../support/batch_run.h"
#include "../support/json_reader.h"
#include "../support/temp_files.h"
#include "batch/batch.h"
#include "core/command_line.h"
#include "map/map_colours.h"
#include "map/map_picture.h"
#include "map_support.h"

namespace bwx {
namespace {

using test::TempDir;

using Result = test::BatchRun;

// The words come without the program name, unlike the lists given to parseCommandLineOptions
// below, which begin with "bwx".
Result run(std::vector<std::string> words) { return test::runBatchWords(std::move(words)); }

// Returns what the command prints on standard output, without trailing newlines and blanks, so
// that it compares equal to a plain string. A command that cannot be started gives an empty
// string, which then fails the caller's comparison.
std::string shell(const std::string& command) {
  std::string s;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) s += buf;
    ::pclose(p);
  }
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// 64 KiB each of zeros, text, random bytes and 0xFF; the same with 1000
// bytes of a ramp after them.
class MapBatch : public ::testing::Test {
 protected:
  // Each block is 65536 bytes, so four cells fall exactly on the four kinds of data. The 1000
  // extra bytes make the size 263144, which does not divide evenly into 5 or 1000 cells.
  MapBatch() {
    const std::string four = test::repeated('\0', 65536) + test::text(65536) +
                             test::randomBytes(65536, 9) + test::repeated('\xFF', 65536);
    path = dir.write("four", four);
    tailed = dir.write("tailed", four + test::ramp(4).substr(0, 1000));
  }
  TempDir dir;
  std::string path, tailed;
};

TEST_F(MapBatch, LinesNameEachRangeOffsetLengthEntropyAndClass) {
  for (const char* cells : {"5", "8", "1000"}) {
    const Result r = run({"--map", "--cells", cells, tailed});
    ASSERT_EQ(r.status, 0) << r.err;
    // 263144 bytes in at most that many cells of equal size, the last shorter.
    const std::uint64_t size = 263144, n = std::stoull(cells);
    // Rounds up, so the count is never above the one asked for but may be below it. 5 cells get
    // 52629 bytes each, the last 52628; 1000 cells get 264 bytes each, which makes 997 ranges with
    // 200 bytes in the last.
    const std::uint64_t cellSize = (size + n - 1) / n;
    const std::vector<test::PythonCell> expected = test::pythonCells(tailed, cellSize);
    std::istringstream lines(r.out);
    std::string offset, cls;
    std::uint64_t length = 0, next = 0;
    double entropy = 0;
    std::size_t i = 0;
    // The class is read with getline because it can be two words, "high entropy". The loop stops
    // at the first line that does not fit the form, so the checks on i and next after it are what
    // catch missing ranges.
    for (; lines >> offset >> length >> entropy && std::getline(lines, cls); ++i) {
      // next is the sum of the lengths so far, which makes the ranges follow each other without
      // gap or overlap.
      EXPECT_EQ(std::stoull(offset, nullptr, 16), next);
      EXPECT_EQ(length, std::min(cellSize, size - next));
      ASSERT_LT(i, expected.size());
      // Leaves room for a value rounded to three decimals, which can be off by 0.0005.
      EXPECT_NEAR(entropy, expected[i].entropy, 0.0006);
      const std::string word = cls.substr(1);
      // The lines print two classes in words of their own; they are turned into the names that the
      // expected cells use.
      const std::string key = word == "high entropy" ? "random" : word == "0xFF" ? "ff" : word;
      EXPECT_EQ(key, expected[i].cls) << "range " << i << " of " << cells;
      next += length;
    }
    EXPECT_EQ(i, expected.size());
    EXPECT_EQ(next, size);
  }
}

// The JSON form names the classes "random" and "ff" where the lines say "high entropy" and "0xFF".
// The count is given as --cells=4 here, the other spelling of the option.
TEST_F(MapBatch, JsonIsAnArrayOfRanges) {
  const Result r = run({"--map", "--cells=4", "--json", path});
  ASSERT_EQ(r.status, 0) << r.err;
  const test::JsonValue v = test::JsonReader::parse(r.out);
  ASSERT_EQ(v.kind, test::JsonValue::Kind::Array);
  ASSERT_EQ(v.size(), 4u);
  const char* classes[] = {"zero", "text", "random", "ff"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i]["offset"].integer(), static_cast<std::int64_t>(i * 65536));
    EXPECT_EQ(v[i]["length"].integer(), 65536);
    EXPECT_EQ(v[i]["class"].text, classes[i]) << i;
    EXPECT_TRUE(v[i]["entropy"].isNumber());
  }
}

// The picture is one pixel wide per cell, so columns 0 to 3 are zeros, text, random bytes and
// 0xFF. ImageMagick's identify and convert have to be installed, since they decode the picture
// independently of the code that wrote it.
TEST_F(MapBatch, PictureDecodesToItsSizeAndKnownPixels) {
  const std::string png = dir.file("map.png");
  const Result r = run({"--map", "--cells", "4", "--png", png, path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(shell("identify -format '%m %w %h' '" + png + "'"), "PNG 4 172");
  // Each pixel as ImageMagick reads it: "#RRGGBB".
  const auto pixel = [&](int x, int y) {
    // Cuts out a single pixel, prints it as text at 8 bits per channel and keeps only the
    // six-digit colour.
    const std::string t = shell("convert '" + png + "' -crop 1x1+" + std::to_string(x) + "+" +
                                std::to_string(y) + " -depth 8 txt:- | grep -o '#[0-9A-F]\\{6\\}'");
    return t;
  };
  const auto hex = [](Rgb c) {
    // Room for '#', six hex digits and the closing null.
    char s[8];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", c.r, c.g, c.b);
    return std::string(s);
  };
  // Built from default MapColours, since the command line sets no colours.
  const MapPictureColours colours = mapPictureColours(MapColours{});
  using L = MapPictureLayout;
  // A few rows below the band's top edge, inside the coloured area.
  const int band = L::kBandTop + 5;
  EXPECT_EQ(pixel(0, band), hex(colours.cls[static_cast<int>(MapClass::Zero)]));
  EXPECT_EQ(pixel(1, band), hex(colours.cls[static_cast<int>(MapClass::Text)]));
  EXPECT_EQ(pixel(2, band), hex(colours.cls[static_cast<int>(MapClass::Random)]));
  EXPECT_EQ(pixel(3, band), hex(colours.cls[static_cast<int>(MapClass::Ones)]));
  // The curve: zeros at the foot of the scale, random bytes at its top (8 bits).
  EXPECT_EQ(pixel(0, L::kCurveTop + L::kCurveHeight - 1), hex(colours.curve));
  EXPECT_EQ(pixel(2, L::kCurveTop), hex(colours.curve));
  // The curve of the zeros runs at the foot, so the top of the same column has to show plain
  // background.
  EXPECT_EQ(pixel(0, L::kCurveTop), hex(colours.background));
  // The axis line under the band.
  EXPECT_EQ(pixel(1, L::kAxisTop + 1), hex(colours.axis));
}

TEST_F(MapBatch, FaultsEndWithOneLineAndStatusTwo) {
  // These two runs fail on the file system, one on a file that cannot be read and one on a picture
  // in a folder that does not exist.
  const Result missing = run({"--map", dir.file("nothing")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
  const Result folder = run({"--map", "--png", dir.file("no/such/dir/x.png"), path});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("x.png"), std::string::npos) << folder.err;
  // Misuse is found while parsing, so these need no run and write no x.png: zero cells, JSON
  // together with a picture, --cells without --map, and --map without a file.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"bwx", "--map", "--cells", "0", path},
        {"bwx", "--map", "--json", "--png", "x.png", path},
        {"bwx", "--cells", "4", path},
        {"bwx", "--map"}}) {
    const CommandLine cl = parseCommandLineOptions(words);
    EXPECT_EQ(cl.action, StartAction::Misuse) << words[2];
  }
}

}  // namespace
}  // namespace bwx
