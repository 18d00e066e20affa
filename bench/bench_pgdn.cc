// PgDn through the hex dump zoomed to a full 132 x 76 screen: the dump
// engine draws every content row as the key loop does, the cell renderer
// turns the changes into terminal bytes. Reports the bytes sent and the CPU
// time per key.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "dump/dump_engine.h"
#include "dump/dump_navigation.h"
#include "platform/cell_renderer.h"

namespace bwx {
namespace {

constexpr int kRows = 76, kCols = 132;
constexpr int kContentRows = kRows - 3;  // zoomed: title line, pane title, key bar

// A file of pseudo-random bytes long enough that 1,000 pages never reach its end.
std::string makeFile(std::size_t size) {
  char path[] = "/tmp/bwx_bench_XXXXXX";
  int fd = ::mkstemp(path);
  std::vector<std::uint8_t> chunk(1 << 16);
  std::uint32_t x = 2463534242u;
  for (std::size_t done = 0; done < size; done += chunk.size()) {
    for (auto& b : chunk) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      b = static_cast<std::uint8_t>(x);
    }
    if (::write(fd, chunk.data(), chunk.size()) < 0) break;
  }
  ::close(fd);
  return path;
}

// Draws the pane into the renderer; returns how many cells changed.
std::size_t drawPane(DumpContext& c, CellRenderer& renderer, std::vector<Cell>& screen) {
  refreshGeometry(c);
  DumpRow row;
  std::size_t changed = 0;
  for (int r = 0; r < c.rows; ++r) {
    formatDumpRow(c, c.state.topOffset + static_cast<FileOffset>(r) * c.state.lineWidth, {}, row);
    Cell* cells = &screen[static_cast<std::size_t>(r) * kCols];
    for (int i = 0; i < kCols; ++i) {
      Cell now{row.ch[i], row.attr[i]};
      changed += !(cells[i] == now);
      cells[i] = now;
    }
    renderer.write(2 + r, 0, cells, kCols);
  }
  return changed;
}

void BM_HexDumpPgDn(benchmark::State& st) {
  std::string path = makeFile(std::size_t{16} << 20);
  FileWindow file;
  initFileWindow(file, kViewedBufferSize, kViewedHalfWindow, nullptr);
  openFileWindow(path, file);
  DumpState state;
  state.lineWidth = kCols;  // the width a zero setting becomes at start
  DumpView view;
  view.cellsPerByte = 3;
  view.showOffsets = ~0;
  DumpContext c{file, state, view, kContentRows, kCols};
  CellRenderer renderer;
  renderer.resize(kRows, kCols);
  std::string out;
  std::vector<Cell> screen(static_cast<std::size_t>(kContentRows) * kCols);
  drawPane(c, renderer, screen);
  renderer.render(out);

  std::size_t bytes = 0, changed = 0;
  FileOffset hit = 0;
  for (auto _ : st) {
    navigateDump(c, key::PGDOWN, hit);
    changed += drawPane(c, renderer, screen);
    out.clear();
    renderer.render(out);
    bytes += out.size();
    benchmark::DoNotOptimize(out.data());
  }
  st.counters["bytes_per_key"] = benchmark::Counter(static_cast<double>(bytes),
                                                   benchmark::Counter::kAvgIterations);
  st.counters["changed_cells_per_key"] = benchmark::Counter(static_cast<double>(changed),
                                                           benchmark::Counter::kAvgIterations);
  closeFileWindow(file);
  ::unlink(path.c_str());
}
BENCHMARK(BM_HexDumpPgDn)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
