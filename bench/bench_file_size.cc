// The cost of the end of a file against its size: the same keys and the
// same search, at the end of a 1 MiB file and of a 100 GiB sparse one
// (which takes no disk). Opening the file, Ctrl-End, a screen of PgUp and
// PgDn drawn row by row, and a backward search of the last 1 MiB; each
// should cost the same in both files.
//
//   build/bin/bench_file_size

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "dump/dump_engine.h"
#include "dump/dump_navigation.h"
#include "fileio/file_window.h"
#include "search/search_engine.h"

namespace bwx {
namespace {

constexpr std::uint64_t kSizes[] = {1ull << 20, 100ull << 30};
constexpr std::uint64_t kSearched = 1ull << 20;

std::string sizedFile(std::uint64_t size) {
  const std::string name = "/tmp/bwx_bench_file_size_" + std::to_string(size) + ".bin";
  const int fd = ::open(name.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) std::abort();
  ::close(fd);
  return name;
}

struct Opened {
  explicit Opened(std::uint64_t size) : name(sizedFile(size)) {
    initFileWindow(file.file, kViewedBufferSize, kViewedHalfWindow, nullptr);
    openFileWindow(name, file.file);
    state.lineWidth = 16;
    view.cellsPerByte = 3;
    view.showOffsets = true;
  }
  ~Opened() {
    closeFileWindow(file.file);
    ::unlink(name.c_str());
  }
  DumpContext context() { return DumpContext{file, state, view, 60, 132}; }
  void drawScreen() {
    DumpContext c = context();
    refreshGeometry(c);
    DumpRow row;
    for (int r = 0; r < 60; ++r) {
      formatDumpRow(c, state.topOffset + static_cast<FileOffset>(r) * state.lineWidth,
                    DumpColours{}, row);
      benchmark::DoNotOptimize(row);
    }
  }
  std::string name;
  ViewedFile file;
  DumpState state;
  DumpView view;
};

void BM_OpenFile(benchmark::State& st) {
  const std::string name = sizedFile(kSizes[st.range(0)]);
  FileWindow w;
  initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, nullptr);
  for (auto _ : st) {
    openFileWindow(name, w);
    benchmark::DoNotOptimize(w.size());
    closeFileWindow(w);
  }
  ::unlink(name.c_str());
}

// Ctrl-End, then PgUp and PgDn in turn, every screen drawn.
void BM_KeysAtTheEnd(benchmark::State& st) {
  Opened o(kSizes[st.range(0)]);
  FileOffset hit = 0;
  for (auto _ : st) {
    DumpContext c = o.context();
    o.drawScreen();
    navigateDump(c, key::CTRLEND, hit);
    o.drawScreen();
    navigateDump(c, key::PGUP, hit);
    o.drawScreen();
    navigateDump(c, key::PGDOWN, hit);
    o.drawScreen();
  }
}

// A backward search for a pattern that is not there, over the file's last MiB.
void BM_SearchTheLastMiB(benchmark::State& st) {
  Opened o(kSizes[st.range(0)]);
  const std::uint8_t text[] = "NOT THERE";
  const ScanPattern p{text, 9, CaseRule::Exact};
  const SearchArea area{o.file.size() - kSearched, o.file.size()};
  for (auto _ : st) {
    FileWindowSource src(o.file.file, nullptr);
    ScanOutcome out = scanBackward(p, area, o.file.lastOffset(), src);
    if (out.result != search::NotFound) st.SkipWithError("unexpected hit");
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * kSearched));
}

BENCHMARK(BM_OpenFile)->ArgName("100GiB")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeysAtTheEnd)->ArgName("100GiB")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchTheLastMiB)->ArgName("100GiB")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
