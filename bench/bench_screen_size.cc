// The screen from 80 x 24 to 1024 x 512, through the whole program on the
// fake platform with the real diffing renderer: what PgDn in the zoomed hex
// dump, a click that moves the cursor and a drag that marks a block cost
// in bytes sent to the terminal, beside the floor of each (the glyph bytes
// of the cells that changed), and the CPU time per key or report.
//
//   build/bin/bench_screen_size --benchmark_counters_tabular=true

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "core/program.h"
#include "rendering_platform.h"

namespace bwx {
namespace {

struct Sized {
  int rows, cols;
};

struct Run {
  FrameBytes counts;
  double cpu = 0;
  int events = 0;
};

// The hex dump (Backspace) of a big file of noise, zoomed to the whole
// screen (Alt-F9) when asked, then what script puts on the fake platform
// (events of them), counted from its first event to its last.
Run runScript(const Fixture& fx, Sized size, bool zoom, int events,
              const std::function<void(RenderingPlatform&)>& script) {
  RenderingPlatform fake(RenderingPlatform::Analysis::On, size.rows, size.cols);
  Program program(fake);
  Run result;
  result.events = events;
  double start = 0;
  fake.keys(zoom ? "BACKSPACE ALTF9" : "BACKSPACE");
  fake.call([&] {
    fake.startCounting();
    start = cpuSeconds();
  });
  script(fake);
  fake.call([&] {
    result.cpu = cpuSeconds() - start;
    fake.counting = false;
  });
  fake.keys("F10");
  program.run({"bwx", (fx.dir / "random.bin").string()}, (fx.dir / "bwx").string());
  result.counts = fake.counts;
  return result;
}

void report(benchmark::State& st, const Run& r) {
  const double n = r.events;
  const FrameBytes& c = r.counts;
  st.counters["bytes"] = static_cast<double>(c.total) / n;
  st.counters["changed_cells"] = static_cast<double>(c.changedCells) / n;
  st.counters["cell_bytes"] = static_cast<double>(c.changedCellBytes) / n;
  st.counters["glyphs"] = static_cast<double>(c.glyphs) / n;
  st.counters["floor_bytes"] = static_cast<double>(c.floorBytes) / n;
  st.counters["over_floor"] =
      c.floorBytes ? static_cast<double>(c.total) / static_cast<double>(c.floorBytes) : 0;
  st.counters["cpu_us"] = r.cpu * 1e6 / n;
}

Sized sizeOf(const benchmark::State& st) {
  return Sized{static_cast<int>(st.range(0)), static_cast<int>(st.range(1))};
}

void sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "cols"});
  for (const auto& [rows, cols] : {std::pair{24, 80}, std::pair{76, 132}, std::pair{50, 200},
                                   std::pair{100, 300}, std::pair{256, 512}, std::pair{512, 1024}})
    b->Args({rows, cols});
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

// PgDn in the zoomed hex dump: every row changes.
void BM_PgDn(benchmark::State& st) {
  Fixture fx;
  constexpr int kKeys = 100;
  for (auto _ : st)
    report(st, runScript(fx, sizeOf(st), true, kKeys, [](RenderingPlatform& f) {
             for (int i = 0; i < kKeys; ++i) f.keys("PGDOWN");
           }));
}
BENCHMARK(BM_PgDn)->Apply(sizes);

// Clicks (press and release) that move the cursor between bytes on rows
// and columns far apart: the old and the new cursor cells (hex and
// character), the title line's offset.
void BM_Click(benchmark::State& st) {
  Fixture fx;
  constexpr int kClicks = 200;
  const Sized size = sizeOf(st);
  for (auto _ : st)
    report(st, runScript(fx, size, false, kClicks, [&](RenderingPlatform& f) {
             for (int i = 0; i < kClicks; ++i) {
               const int row = 2 + (i % 2) * 5, col = 1 + (i % 2) * 3 * 7;
               f.mouse(MouseReport{MouseAction::Press, MouseButton::Left, row, col, 0});
               f.mouse(MouseReport{MouseAction::Release, MouseButton::Left, row, col, 0});
             }
           }));
}
BENCHMARK(BM_Click)->Apply(sizes);

// A drag over one row of the dump, one byte a report, there and back: each
// report marks one more (or one fewer) byte of the block.
void BM_Drag(benchmark::State& st) {
  Fixture fx;
  const Sized size = sizeOf(st);
  const int bytes = (size.cols - 1) / 4 / 8 * 8;  // a hex line with its characters
  const int reports = 2 * (bytes - 1);
  for (auto _ : st)
    report(st, runScript(fx, size, false, reports + 2, [&](RenderingPlatform& f) {
             f.mouse(MouseReport{MouseAction::Press, MouseButton::Left, 3, 1, 0});
             for (int i = 1; i < bytes; ++i)
               f.mouse(MouseReport{MouseAction::Drag, MouseButton::Left, 3, 1 + 3 * i, 0});
             for (int i = bytes - 2; i >= 0; --i)
               f.mouse(MouseReport{MouseAction::Drag, MouseButton::Left, 3, 1 + 3 * i, 0});
             f.mouse(MouseReport{MouseAction::Release, MouseButton::Left, 3, 1, 0});
           }));
}
BENCHMARK(BM_Drag)->Apply(sizes);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
