// The next difference over a gigabyte of equal bytes against cmp, which
// stops at the first difference: two page-cached files of 1 GiB that
// differ only in their last byte, in the same run, also through a lined-up
// alignment as the view steps. Then the listing of
// many runs against cmp -l.
//
//   build/bin/bench_compare [--benchmark_repetitions=5]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_process.h"
#include "compare/aligned_compare.h"
#include "compare/compare_alignment.h"
#include "compare/file_compare.h"

namespace bwx {
namespace {

constexpr std::uint64_t kSize = 1ull << 30;

using bench::binDir;
using bench::runQuiet;

// The two files, made once and kept for the next run.
const std::string& file(int which) {
  static const std::string names[2] = {"/tmp/bwx_bench_compare_a.bin",
                                       "/tmp/bwx_bench_compare_b.bin"};
  static const bool made = [] {
    bench::makeRandomFile(names[0], kSize);
    bench::makeRandomFile(names[1], kSize, true);
    return true;
  }();
  (void)made;
  return names[which];
}

void warm() {
  runQuiet({"cat", file(0)});
  runQuiet({"cat", file(1)});
}

void BM_Cmp(benchmark::State& state) {
  warm();
  for (auto _ : state)
    if (runQuiet({"cmp", file(0), file(1)}) != 1) std::abort();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_Cmp)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step to the next difference, as the compare view's key makes it.
void BM_NextDifference(benchmark::State& state) {
  warm();
  const int a = ::open(file(0).c_str(), O_RDONLY), b = ::open(file(1).c_str(), O_RDONLY);
  for (auto _ : state) {
    FileCompare compare(a, kSize, b, kSize);
    const std::optional<DiffRun> run = compare.nextRun(0);
    if (!run || run->offset != kSize - 1) std::abort();
  }
  ::close(a);
  ::close(b);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_NextDifference)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same step as the view takes it once insertions are lined up: a gap
// of 4 bytes in each file near the start, and the gigabyte after them
// compared as one pairing of its own.
void BM_NextDifferenceLinedUp(benchmark::State& state) {
  warm();
  const int a = ::open(file(0).c_str(), O_RDONLY), b = ::open(file(1).c_str(), O_RDONLY);
  CompareAlignment alignment;
  if (!alignment.lineUp(0, 1000, 4) || !alignment.lineUp(2, 2000, 0)) std::abort();
  const std::uint64_t from = alignment.positionOf(0, 2000);
  const std::uint64_t last = alignment.positionOf(0, kSize - 1);
  for (auto _ : state) {
    AlignedCompare compare(alignment, a, kSize, b, kSize);
    const std::optional<DiffRun> run = compare.nextRun(from);
    if (!run || run->offset != last) std::abort();
  }
  ::close(a);
  ::close(b);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_NextDifferenceLinedUp)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole program: bwx --compare FILE OTHER, which also looks for more runs.
void BM_BwxCompare(benchmark::State& state) {
  warm();
  const std::string bwx = binDir() + "/bwx";
  for (auto _ : state)
    if (runQuiet({bwx, "--compare", file(0), file(1)}) != 1) std::abort();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_BwxCompare)->Unit(benchmark::kMillisecond)->UseRealTime();

// Many runs: 64 MiB files that differ in every 100th byte (671,089 runs),
// the listing of all of them beside cmp -l's listing of every byte. Both
// write into a file: cmp notices /dev/null and then lists nothing.
constexpr const char* kListing = "/tmp/bwx_bench_compare_listing.txt";
const std::string& manyRunsFile(int which) {
  static const std::string names[2] = {"/tmp/bwx_bench_compare_many_a.bin",
                                       "/tmp/bwx_bench_compare_many_b.bin"};
  static const bool made = [] {
    std::vector<char> bytes(64 << 20);
    std::mt19937 gen(2);
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    for (int f = 0; f < 2; ++f) {
      if (f == 1)
        for (std::size_t i = 0; i < bytes.size(); i += 100) bytes[i] = static_cast<char>(~bytes[i]);
      const int fd = ::open(names[f].c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) < 0) std::abort();
      ::close(fd);
    }
    return true;
  }();
  (void)made;
  return names[which];
}

void BM_CmpListManyRuns(benchmark::State& state) {
  for (auto _ : state)
    if (runQuiet({"cmp", "-l", manyRunsFile(0), manyRunsFile(1)}, kListing) != 1) std::abort();
}
BENCHMARK(BM_CmpListManyRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BwxCompareManyRuns(benchmark::State& state) {
  const std::string bwx = binDir() + "/bwx";
  for (auto _ : state)
    if (runQuiet({bwx, "--compare", manyRunsFile(0), manyRunsFile(1)}, kListing) != 1) std::abort();
}
BENCHMARK(BM_BwxCompareManyRuns)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
