// PgDn through the hex dump zoomed to a full 132 x 76 screen, driven through
// the whole program on the fake platform, with every frame turned into
// terminal bytes by the real diffing renderer. Reports the bytes sent per
// key, what they are spent on (glyphs, cursor moves, colour changes), the
// cells that changed, and the CPU time per key.
//
//   build/bin/bench_pgdn --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program.h"
#include "rendering_platform.h"

namespace bwx {
namespace {

constexpr int kRows = 76, kCols = 132;
constexpr int kKeys = 1000;

struct RunResult {
  std::size_t bytes = 0;
  FrameBytes counts;
  double cpu = 0;
};

// Hex dump (Backspace), zoomed (Alt-F9), offsets shown or not, then kKeys
// of key (PgDn, or Down with the cursor on the last row: a one-line scroll).
RunResult runPgDn(const Fixture& fx, RenderingPlatform::Analysis analysis, bool offsets,
                  const char* key = "PGDOWN") {
  RenderingPlatform fake(analysis, kRows, kCols);
  Program program(fake);
  double start = 0;
  RunResult result;
  fake.keys(offsets ? "BACKSPACE ALTF9 CTRLF1" : "BACKSPACE ALTF9");
  // The cursor to the pane's last row, so that every Down scrolls.
  if (std::string(key) == "DOWN") fake.keys("PGDOWN CTRLPGDOWN");
  fake.call([&] {
    fake.startCounting();
    start = cpuSeconds();
  });
  for (int i = 0; i < kKeys; ++i) fake.keys(key);
  fake.call([&] {
    result.cpu = cpuSeconds() - start;
    fake.counting = false;
  });
  fake.keys("F10");
  program.run({"bwx", (fx.dir / "random.bin").string()}, (fx.dir / "bwx").string());
  result.bytes = fake.bytes;
  result.counts = fake.counts;
  return result;
}

void perKey(benchmark::State& st, const char* name, double value) {
  st.counters[name] = benchmark::Counter(value / kKeys, benchmark::Counter::kAvgIterations);
}

// Where the bytes go, cell by cell.
void BM_HexDumpPgDnBytes(benchmark::State& st) {
  Fixture fx;
  FrameBytes sum;
  for (auto _ : st) {
    RunResult r = runPgDn(fx, RenderingPlatform::Analysis::On, st.range(0) != 0);
    const FrameBytes& c = r.counts;
    sum.total += c.total, sum.glyphBytes += c.glyphBytes, sum.glyphs += c.glyphs;
    sum.absoluteMoves += c.absoluteMoves, sum.forwardMoves += c.forwardMoves;
    sum.moveBytes += c.moveBytes, sum.colourChanges += c.colourChanges;
    sum.colourBytes += c.colourBytes, sum.otherBytes += c.otherBytes;
    sum.changedCells += c.changedCells;
  }
  perKey(st, "bytes", static_cast<double>(sum.total));
  perKey(st, "changed_cells", static_cast<double>(sum.changedCells));
  perKey(st, "glyphs", static_cast<double>(sum.glyphs));
  perKey(st, "glyph_bytes", static_cast<double>(sum.glyphBytes));
  perKey(st, "moves_abs", static_cast<double>(sum.absoluteMoves));
  perKey(st, "moves_fwd", static_cast<double>(sum.forwardMoves));
  perKey(st, "move_bytes", static_cast<double>(sum.moveBytes));
  perKey(st, "sgr", static_cast<double>(sum.colourChanges));
  perKey(st, "sgr_bytes", static_cast<double>(sum.colourBytes));
  perKey(st, "other_bytes", static_cast<double>(sum.otherBytes));
}
BENCHMARK(BM_HexDumpPgDnBytes)
    ->ArgName("offsets")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A one-line scroll: Down on the last row of the zoomed hex dump. The
// optimal is one new row and the scroll itself.
void BM_HexDumpOneLineScrollBytes(benchmark::State& st) {
  Fixture fx;
  FrameBytes sum;
  for (auto _ : st) {
    RunResult r = runPgDn(fx, RenderingPlatform::Analysis::On, st.range(0) != 0, "DOWN");
    sum.total += r.counts.total, sum.changedCells += r.counts.changedCells;
    sum.glyphBytes += r.counts.glyphBytes, sum.colourBytes += r.counts.colourBytes;
    sum.moveBytes += r.counts.moveBytes, sum.otherBytes += r.counts.otherBytes;
  }
  perKey(st, "bytes", static_cast<double>(sum.total));
  perKey(st, "glyph_bytes", static_cast<double>(sum.glyphBytes));
  perKey(st, "sgr_bytes", static_cast<double>(sum.colourBytes));
  perKey(st, "move_bytes", static_cast<double>(sum.moveBytes));
  perKey(st, "other_bytes", static_cast<double>(sum.otherBytes));
}
BENCHMARK(BM_HexDumpOneLineScrollBytes)
    ->ArgName("offsets")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// CPU per key of the whole key loop: refresh, full redraw, render.
void BM_HexDumpPgDnCpu(benchmark::State& st) {
  Fixture fx;
  double cpu = 0;
  std::size_t bytes = 0;
  for (auto _ : st) {
    RunResult r = runPgDn(fx, RenderingPlatform::Analysis::Off, st.range(0) != 0);
    cpu += r.cpu;
    bytes += r.bytes;
  }
  perKey(st, "cpu_us", cpu * 1e6);
  perKey(st, "bytes", static_cast<double>(bytes));
}
BENCHMARK(BM_HexDumpPgDnCpu)
    ->ArgName("offsets")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
