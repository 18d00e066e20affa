// Laying out a structure of more rows than the table holds: the first
// 2048 rows are kept, and the layout walks on without rows to find where
// the record ends (a table of 200000 entries), or gives up when it cannot
// reach the end within its line budget (Ctrl-PgDn then has no size).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_text.h"
#include "fileio/file_window.h"
#include "structure/structure_layout.h"

namespace bwx {
namespace {

struct LayoutBench {
  LayoutBench(const std::string& defs, const std::vector<std::uint8_t>& bytes) {
    char name[] = "/tmp/bwx_bench_XXXXXX";
    const int fd = ::mkstemp(name);
    if (::write(fd, bytes.data(), bytes.size()) < 0) path.clear();
    ::close(fd);
    path = name;
    std::memcpy(dt.text.data(), defs.data(), defs.size());
    dt.length = static_cast<std::uint32_t>(defs.size());
    splitLines(dt, SplitMode::Load);
    static_cast<void>(compileDefinitions(dt));
    initFileWindow(file, kViewedBufferSize, kViewedHalfWindow, nullptr);
    openFileWindow(path, file);
  }
  ~LayoutBench() {
    closeFileWindow(file);
    ::unlink(path.c_str());
  }
  LayoutResult lay() {
    return layoutStructure(s, dt, *dt.compiled.structArray[0], 0, file, KeepPositions::No);
  }
  std::string path;
  DefText dt;
  FileWindow file;
  StructureLayout s;
};

// 200000 entries of a length byte, that many characters and a word.
void BM_LayoutCutTableToItsEnd(benchmark::State& state) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 200000; ++i) bytes.insert(bytes.end(), {2, 'a', 'b', 0x34, 0x12});
  LayoutBench b(
      "BWX 3.10\r\n/Table\r\n* 200000 Entry\r\n/Entry\r\nn: U8 1\r\nC n name\r\n"
      "W 1 word\r\n",
      bytes);
  for (auto _ : state) benchmark::DoNotOptimize(b.lay());
  if (!b.s.cut || !b.s.sizeKnown || b.s.end != bytes.size()) state.SkipWithError("wrong layout");
}
BENCHMARK(BM_LayoutCutTableToItsEnd)->Unit(benchmark::kMillisecond);

// A count read from the file that no walk within the budget can finish.
void BM_LayoutCutGivesUp(benchmark::State& state) {
  std::vector<std::uint8_t> bytes(1 << 22, 0);
  bytes[0] = bytes[1] = bytes[2] = 0xFF;
  LayoutBench b("BWX 3.10\r\n/Huge\r\nn: U32 1\r\n* n Rec\r\n/Rec\r\nU8 1\r\n+ 0\r\n", bytes);
  for (auto _ : state) benchmark::DoNotOptimize(b.lay());
  if (!b.s.cut || b.s.sizeKnown) state.SkipWithError("wrong layout");
}
BENCHMARK(BM_LayoutCutGivesUp)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
