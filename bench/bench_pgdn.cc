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
#include "platform/cell_renderer.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

constexpr int kRows = 76, kCols = 132;
constexpr int kKeys = 1000;

// Where the bytes of the frames went.
struct ByteCounts {
  std::size_t total = 0, glyphBytes = 0, glyphs = 0;
  std::size_t absoluteMoves = 0, forwardMoves = 0, moveBytes = 0;
  std::size_t colourChanges = 0, colourBytes = 0, otherBytes = 0;
  std::size_t changedCells = 0;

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
  RenderingPlatform(Analysis analysis) : FakePlatform(kRows, kCols), analysis_(analysis) {
    renderer.resize(kRows, kCols);
    shadow_.resize(static_cast<std::size_t>(kRows) * kCols);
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
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        Cell now = cell(r, c);
        Cell& was = shadow_[static_cast<std::size_t>(r) * kCols + c];
        counts.changedCells += !(now == was);
        was = now;
      }
  }
  void startCounting() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) shadow_[static_cast<std::size_t>(r) * kCols + c] = cell(r, c);
    counting = true;
  }

  CellRenderer renderer;
  bool counting = false;
  std::size_t bytes = 0;
  ByteCounts counts;

 private:
  Analysis analysis_;
  std::string out_;
  std::vector<Cell> shadow_;
};

double cpuSeconds() {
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

struct RunResult {
  std::size_t bytes = 0;
  ByteCounts counts;
  double cpu = 0;
};

// Hex dump (Backspace), zoomed (Alt-F9), offsets shown or not, then kKeys
// of key (PgDn, or Down with the cursor on the last row: a one-line scroll).
RunResult runPgDn(const Fixture& fx, RenderingPlatform::Analysis analysis, bool offsets,
                  const char* key = "PGDOWN") {
  RenderingPlatform fake(analysis);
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
  ByteCounts sum;
  for (auto _ : st) {
    RunResult r = runPgDn(fx, RenderingPlatform::Analysis::On, st.range(0) != 0);
    const ByteCounts& c = r.counts;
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
  ByteCounts sum;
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
