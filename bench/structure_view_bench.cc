// Drawing the structure pane, as the view does before every key: a record
// of mixed fields, and a 32 MiB zero-terminated text shown at its far end
// (the view has to know that no 0 byte comes before the shown characters),
// with a count and with count 0.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "definitions/def_compiler.h"
#include "layout/layout.h"
#include "platform/fake_platform.h"
#include "structure/structure_commands.h"
#include "structure/structure_context.h"
#include "structure/structure_view.h"

namespace bwx {
namespace {

std::string writeFile(std::size_t size, std::uint8_t fill) {
  char path[] = "/tmp/bwx_bench_XXXXXX";
  int fd = ::mkstemp(path);
  std::vector<std::uint8_t> chunk(1 << 16, fill);
  for (std::size_t done = 0; done < size; done += chunk.size())
    if (::write(fd, chunk.data(), chunk.size()) < 0) break;
  ::close(fd);
  return path;
}

// A program with the structure view current over the file.
struct Bench {
  Bench(const std::string& defs, const std::string& file)
      : fake(25, 80), program(fake), path(file) {
    Program& p = program;
    p.console().screen.consoleStart();
    initLayout(p.layout(), p.console());
    p.allocateBuffers();
    p.viewedName() = file;
    openFileWindow(file, p.viewedFile().file);
    std::memcpy(p.defText().text.data(), defs.data(), defs.size());
    p.defText().length = static_cast<std::uint32_t>(defs.size());
    splitLines(p.defText(), SplitMode::Load);
    static_cast<void>(compileDefinitions(p.defText()));
    applyViewSettings(p.structView(), p.settings());
    p.modes().currentMode = ViewMode::StructureView;
    openStructureView(p.structureViewer().context(), 0);
  }
  ~Bench() {
    closeFileWindow(program.viewedFile().file);
    ::unlink(path.c_str());
  }
  FakePlatform fake;
  Program program;
  std::string path;
};

void BM_StructurePaneMixedRecord(benchmark::State& state) {
  Bench b(
      "BWX 3.10\r\n/Record\r\nU8 20 bytes\r\nR a remark\r\nW 4 words\r\nI32 3 ints\r\n"
      "F64 2 doubles\r\nT16 4C parts\r\nP32 2 pointers\r\nTU 1 time\r\nC 40 name\r\n",
      writeFile(1 << 16, 0x41));
  for (auto _ : state) b.program.structureViewer().drawPane(PaneState::Active);
  benchmark::DoNotOptimize(b.fake.cell(20, 40));
}
BENCHMARK(BM_StructurePaneMixedRecord);

void BM_StructurePaneFarEndOfLongText(benchmark::State& state) {
  Bench b("BWX 3.10\r\n/Text\r\nSC 0x2000000 text\r\n", writeFile((1 << 25) + 16, 0x41));
  LayoutRow& row = b.program.structure().rows[0];
  row.currentElement = row.count - 1;
  for (auto _ : state) b.program.structureViewer().drawPane(PaneState::Active);
  benchmark::DoNotOptimize(row.firstShown);
}
BENCHMARK(BM_StructurePaneFarEndOfLongText)->Unit(benchmark::kMillisecond);

// The same text with count 0: the row runs to the end of the file (no 0
// byte in it); the first draw measures it, every later one remembers.
void BM_StructurePaneFarEndOfCountZeroText(benchmark::State& state) {
  Bench b("BWX 3.10\r\n/Text\r\nSC 0 text\r\n", writeFile((1 << 25) + 16, 0x41));
  LayoutRow& row = b.program.structure().rows[0];
  row.currentElement = row.count - 1;
  for (auto _ : state) b.program.structureViewer().drawPane(PaneState::Active);
  benchmark::DoNotOptimize(row.firstShown);
}
BENCHMARK(BM_StructurePaneFarEndOfCountZeroText)->Unit(benchmark::kMillisecond);

// A structure of 2,000,000 elements, one step of the cursor at a time:
// moving over its elements in the structure view (the view's own speed),
// and the same structure pinned to the dump cursor, laid out again at
// each step and drawn.
constexpr const char* kBigStructure = "BWX 3.10\r\n/Big\r\nU32 2000000 values\r\n";

void BM_StructureViewStepsOverTwoMillionElements(benchmark::State& state) {
  Bench b(kBigStructure, writeFile(std::size_t{9} << 20, 0x41));
  LayoutRow& row = b.program.structure().rows[0];
  std::uint32_t element = 0;
  for (auto _ : state) {
    row.currentElement = element = (element + 1) % 1000;
    b.program.structureViewer().drawPane(PaneState::Active);
  }
  benchmark::DoNotOptimize(row.firstShown);
}
BENCHMARK(BM_StructureViewStepsOverTwoMillionElements);

void BM_PinnedTwoMillionElementsFollowTheCursor(benchmark::State& state) {
  Bench b(kBigStructure, writeFile(std::size_t{9} << 20, 0x41));
  b.program.structView().pinned = true;
  StructureContext& c = b.program.structureViewer().context();
  FileOffset cursor = 0;
  for (auto _ : state) {
    b.program.viewedFile().cursor = cursor = (cursor + 1) % 1000;
    followDumpCursor(c);
    b.program.structureViewer().drawPane(PaneState::Inactive);
  }
  benchmark::DoNotOptimize(b.program.structure().base);
}
BENCHMARK(BM_PinnedTwoMillionElementsFollowTheCursor);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
