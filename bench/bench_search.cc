// Searching a 256 MiB file through the viewed file's window for a pattern
// that is not there: once over a sparse file (all zero bytes, read from the
// page cache) and once over random bytes, forwards and backwards, text
// (case folded) and hex (exact). Reports MB/s.
//
//   build/bin/bench_search

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "fileio/file_window.h"
#include "search/search_engine.h"

namespace bwx {
namespace {

constexpr std::uint64_t kSize = 256ull << 20;

// The two files, made once for the whole run and removed at its end.
struct Files {
  std::string sparse = "/tmp/bwx_bench_search_sparse.bin";
  std::string random = "/tmp/bwx_bench_search_random.bin";
  Files() {
    int fd = ::open(sparse.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(kSize)) != 0) std::abort();
    ::close(fd);
    fd = ::open(random.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) std::abort();
    std::mt19937_64 rng(7);
    std::vector<std::uint64_t> chunk(1 << 17);
    for (std::uint64_t done = 0; done < kSize; done += chunk.size() * 8) {
      for (auto& v : chunk) v = rng();
      if (::write(fd, chunk.data(), chunk.size() * 8) != static_cast<ssize_t>(chunk.size() * 8))
        std::abort();
    }
    ::close(fd);
  }
  ~Files() {
    ::unlink(sparse.c_str());
    ::unlink(random.c_str());
  }
};

const Files& files() {
  static const Files f;
  return f;
}

void searchFile(benchmark::State& state, const std::string& name, bool backward, CaseRule rule) {
  FileWindow w;
  initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, nullptr);
  openFileWindow(name, w);
  const std::uint8_t pattern[] = "NOT IN THIS FILE 123";  // 20 bytes
  ScanPattern p{pattern, 20, rule};
  SearchArea area{0, w.fileSize};
  for (auto _ : state) {
    FileWindowSource src(w, nullptr);
    ScanOutcome out = backward ? scanBackward(p, area, w.lastOffset, src)
                               : scanForward(p, area, 0, src);
    if (out.result != search::NotFound) state.SkipWithError("unexpected hit");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.fileSize));
  closeFileWindow(w);
}

void BM_SparseForwardText(benchmark::State& s) {
  searchFile(s, files().sparse, false, CaseRule::IgnoreCase);
}
void BM_SparseBackwardHex(benchmark::State& s) { searchFile(s, files().sparse, true, CaseRule::Exact); }
void BM_RandomForwardText(benchmark::State& s) {
  searchFile(s, files().random, false, CaseRule::IgnoreCase);
}
void BM_RandomForwardHex(benchmark::State& s) { searchFile(s, files().random, false, CaseRule::Exact); }
void BM_RandomBackwardText(benchmark::State& s) {
  searchFile(s, files().random, true, CaseRule::IgnoreCase);
}

BENCHMARK(BM_SparseForwardText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseBackwardHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomForwardText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomForwardHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomBackwardText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
