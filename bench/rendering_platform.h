#pragma once
// The pieces the screen benchmarks share: the fake platform with the real
// diffing renderer behind it (every frame the program would send turned
// into terminal bytes and counted: glyphs, moves, colours, and the cells
// that changed), CPU time, and a folder with a big file of noise.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cell_renderer.h"
#include "platform/fake_platform.h"

namespace bwx {

// Where the bytes of the frames went.
struct FrameBytes {
  std::size_t total = 0, glyphBytes = 0, glyphs = 0;
  std::size_t absoluteMoves = 0, forwardMoves = 0, moveBytes = 0;
  std::size_t colourChanges = 0, colourBytes = 0, otherBytes = 0;
  std::size_t changedCells = 0;
  std::size_t changedCellBytes = 0;  // the glyph bytes of the cells that changed
  std::size_t floorBytes = 0;        // the least that sends them (countRow)

  void add(const std::string& out) {
    total += out.size();
    for (std::size_t i = 0; i < out.size();) {
      if (out[i] != '\x1b') {
        unsigned char b = static_cast<unsigned char>(out[i]);
        if ((b & 0xC0) != 0x80) ++glyphs;
        ++glyphBytes;
        ++i;
        continue;
      }
      std::size_t j = i + 2;  // ESC [ parameters final
      while (j < out.size() && (out[j] < 0x40 || out[j] > 0x7E)) ++j;
      const std::size_t len = j + 1 - i;
      const char final = j < out.size() ? out[j] : 0;
      if (final == 'H') {
        ++absoluteMoves;
        moveBytes += len;
      } else if (final == 'C') {
        ++forwardMoves;
        moveBytes += len;
      } else if (final == 'm') {
        ++colourChanges;
        colourBytes += len;
      } else {
        otherBytes += len;
      }
      i = j + 1;
    }
  }
};

// The fake platform with a terminal behind it: every frame the program
// would send is rendered as the terminal platform renders it (when the
// program looks for a key), and counted while counting is on.
class RenderingPlatform : public FakePlatform {
 public:
  enum class Analysis { Off, On };
  RenderingPlatform(Analysis analysis, int rows, int cols)
      : FakePlatform(rows, cols), analysis_(analysis), rows_(rows), cols_(cols) {
    renderer.resize(rows, cols);
    shadow_.resize(static_cast<std::size_t>(rows) * cols);
  }

  void writeCells(int row, int col, const Cell* cells, int count) override {
    FakePlatform::writeCells(row, col, cells, count);
    renderer.write(row, col, cells, count);
  }
  void setCursor(int row, int col) override {
    FakePlatform::setCursor(row, col);
    renderer.setCursor(row, col);
  }
  void setCursorVisible(bool v) override {
    FakePlatform::setCursorVisible(v);
    renderer.setCursorVisible(v);
  }
  void setCursorShape(CursorShape s) override {
    FakePlatform::setCursorShape(s);
    renderer.setCursorShape(s);
  }
  void flush() override { render(); }
  InputEvent waitEvent(int ms) override {
    render();
    return FakePlatform::waitEvent(ms);
  }
  std::optional<InputEvent> pollEvent() override {
    render();
    return FakePlatform::pollEvent();
  }

  void render() {
    out_.clear();
    renderer.render(out_);
    if (out_.empty() || !counting) return;
    bytes += out_.size();
    if (analysis_ == Analysis::Off) return;
    counts.add(out_);
    for (int r = 0; r < rows_; ++r) countRow(r);
  }
  // The cells of row r that changed since the last frame, and the least a
  // cell-by-cell renderer must send for them: one move to the row's first
  // change, each gap between changes sent again or jumped (the cheaper),
  // the glyphs, and a colour change wherever the next changed cell's colour
  // differs from the last one's.
  void countRow(int r) {
    int gapStart = -1, gapBytes = 0;
    for (int c = 0; c < cols_; ++c) {
      const Cell now = cell(r, c);
      Cell& was = shadow_[static_cast<std::size_t>(r) * cols_ + c];
      const std::size_t glyph = glyphBytes(now.ch, GlyphSet::Utf8).size();
      if (now == was) {
        if (gapStart >= 0) gapBytes += static_cast<int>(glyph);
        continue;
      }
      ++counts.changedCells;
      counts.changedCellBytes += glyph;
      if (gapStart < 0) {
        counts.floorBytes += 4 + std::to_string(r + 1).size() + std::to_string(c + 1).size();
      } else if (gapStart < c) {
        const int gap = c - gapStart;
        const int jump = gap == 1 ? 3 : 3 + static_cast<int>(std::to_string(gap).size());
        counts.floorBytes += static_cast<std::size_t>(std::min(gapBytes, jump));
      }
      if (!floorAttrKnown_ || floorAttr_ != now.attr)
        counts.floorBytes += sgrFor(now.attr, ColourDepth::Indexed16).size();
      floorAttr_ = now.attr;
      floorAttrKnown_ = true;
      counts.floorBytes += glyph;
      gapStart = c + 1;
      gapBytes = 0;
      was = now;
    }
  }
  void startCounting() {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) shadow_[static_cast<std::size_t>(r) * cols_ + c] = cell(r, c);
    counting = true;
  }

  CellRenderer renderer;
  bool counting = false;
  std::size_t bytes = 0;
  FrameBytes counts;

 private:
  Analysis analysis_;
  int rows_, cols_;
  std::uint8_t floorAttr_ = 0;
  bool floorAttrKnown_ = false;
  std::string out_;
  std::vector<Cell> shadow_;
};

inline double cpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A folder with the program's definition file and a file of pseudo-random
// bytes long enough that kKeys pages never reach its end.
struct Fixture {
  Fixture() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bwx-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    std::ofstream(dir / "bwx.DEF", std::ios::binary) << "BWX 3.10\r\n";
    std::ofstream data(dir / "random.bin", std::ios::binary);
    std::vector<char> chunk(1 << 16);
    std::uint32_t x = 2463534242u;
    for (int n = 0; n < 256; ++n) {  // 16 MiB
      for (char& b : chunk) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<char>(x);
      }
      data.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

}  // namespace bwx
