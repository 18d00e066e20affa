// The map of a whole file against reading it: `bwx --map FILE` and
// `cat FILE >/dev/null` over the same gigabyte of random bytes (the
// slowest bytes to count: no block of zeros to skip), page-cached, in the
// same run; then the map of a terabyte sparse file with 4 MiB of data.
//
//   build/bin/bench_map [--benchmark_repetitions=5]
//   taskset -c 0,1 build/bin/bench_map     (what a machine of two cores sees)
//   BWX_MAP_BENCH_FILE=/path/to/image build/bin/bench_map   (a file of your own)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_process.h"
#include "map/byte_stats.h"
#include "map/file_map.h"
#include "map/map_scanner.h"

namespace bwx {
namespace {

constexpr std::uint64_t kSize = 1ull << 30;

using bench::binDir;

// The gigabyte, made once and kept for the next run; read once so that it
// is in the page cache.
const std::string& bigFile() {
  static const std::string name = [] {
    if (const char* own = std::getenv("BWX_MAP_BENCH_FILE")) return std::string(own);
    const std::string n = "/tmp/bwx_bench_map_1g.bin";
    bench::makeRandomFile(n, kSize);
    return n;
  }();
  return name;
}

const std::string& sparseFile() {
  static const std::string name = [] {
    const std::string n = "/tmp/bwx_bench_map_sparse.bin";
    const int fd = ::open(n.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(1ull << 40)) != 0) std::abort();
    std::vector<char> data(4 << 20, 'x');
    if (::pwrite(fd, data.data(), data.size(), 500ll << 30) < 0) std::abort();
    ::close(fd);
    return n;
  }();
  return name;
}

// Runs the program with its output thrown away; aborts unless it ends with 0.
void runQuiet(const std::vector<std::string>& args) {
  if (bench::runQuiet(args) != 0) std::abort();
}

void warm(const std::string& file) { runQuiet({"cat", file}); }

void BM_Cat(benchmark::State& state) {
  warm(bigFile());
  for (auto _ : state) runQuiet({"cat", bigFile()});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole program: start, map in 1024 ranges, print them, end.
void BM_BwxMap(benchmark::State& state) {
  warm(bigFile());
  const std::string bwx = binDir() + "/bwx";
  for (auto _ : state) runQuiet({bwx, "--map", "--cells", "1024", bigFile()});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_BwxMap)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan alone on one thread: what a machine of one core would see.
void BM_ScanOneThread(benchmark::State& state) {
  warm(bigFile());
  const int fd = ::open(bigFile().c_str(), O_RDONLY);
  for (auto _ : state) {
    FileMap map;
    map.reset(mapGeometry(kSize, 1024));
    benchmark::DoNotOptimize(scanFileMap(fd, map, 1));
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_ScanOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan on two threads: what a machine of two cores sees (run the
// whole bench under `taskset -c 0,1` to see the program and cat there too).
void BM_ScanTwoThreads(benchmark::State& state) {
  warm(bigFile());
  const int fd = ::open(bigFile().c_str(), O_RDONLY);
  for (auto _ : state) {
    FileMap map;
    map.reset(mapGeometry(kSize, 1024));
    benchmark::DoNotOptimize(scanFileMap(fd, map, 2));
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_ScanTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counting alone, 16 MiB in memory on one thread: random bytes, text, and
// an image of zeros and 0xFF with some code between (blocks of one byte are
// counted at once), by both counters (0: the fastest, 1: tables).
void BM_Count(benchmark::State& state) {
  constexpr std::size_t n = 16 << 20;
  std::vector<std::uint8_t> bytes(n);
  std::mt19937_64 gen(3);
  for (std::size_t i = 0; i < n; ++i) {
    const auto r = static_cast<std::uint8_t>(gen());
    switch (state.range(0)) {
      case 0: bytes[i] = r; break;
      case 1: bytes[i] = static_cast<std::uint8_t>('a' + r % 26); break;
      default: bytes[i] = (i >> 16) % 4 == 0 ? r : (i >> 16) % 4 == 1 ? 0xFF : 0; break;
    }
  }
  const ByteCounter how = state.range(1) == 0 ? ByteCounter::Fastest : ByteCounter::Tables;
  for (auto _ : state) {
    ByteCounts counts;
    countBytes(bytes.data(), n, counts, how);
    benchmark::DoNotOptimize(counts);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * n));
}
BENCHMARK(BM_Count)
    ->ArgNames({"random0_text1_image2", "fastest0_tables1"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_BwxMapSparseTerabyte(benchmark::State& state) {
  const std::string bwx = binDir() + "/bwx";
  for (auto _ : state) runQuiet({bwx, "--map", "--cells", "4096", sparseFile()});
}
BENCHMARK(BM_BwxMapSparseTerabyte)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
