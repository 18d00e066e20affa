// Searching a 256 MiB file through the viewed file's window for a pattern
// that is not there: once over a sparse file (all zero bytes, read from the
// page cache) and once over random bytes, forwards and backwards, text
// (case folded) and hex (exact), for several pattern lengths; and a 1-byte
// search over a file where that byte never occurs. Reports MB/s, beside the
// same file read as cat reads it.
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
  std::string noZero = "/tmp/bwx_bench_search_nozero.bin";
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
    fd = ::open(noZero.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0) std::abort();
    std::vector<std::uint8_t> bytes(1 << 20);
    for (std::uint64_t done = 0; done < kSize; done += bytes.size()) {
      for (auto& b : bytes) b = static_cast<std::uint8_t>(1 + rng() % 255);
      if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    }
    ::close(fd);
  }
  ~Files() {
    ::unlink(sparse.c_str());
    ::unlink(random.c_str());
    ::unlink(noZero.c_str());
  }
};

const Files& files() {
  static const Files f;
  return f;
}

// The pattern: the first length bytes of a text that is in neither file
// (with length 1 a byte absent from the random file is not guaranteed, so
// the 1-byte search looks for a zero byte in a file without one).
void searchFile(benchmark::State& state, const std::string& name, bool backward, CaseRule rule,
                const std::uint8_t* pattern, int length) {
  FileWindow w;
  initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, nullptr);
  openFileWindow(name, w);
  ScanPattern p{pattern, length, rule};
  SearchArea area{0, w.size()};
  for (auto _ : state) {
    FileWindowSource src(w, nullptr);
    ScanOutcome out =
        backward ? scanBackward(p, area, w.lastOffset(), src) : scanForward(p, area, 0, src);
    if (out.result != search::NotFound) state.SkipWithError("unexpected hit");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.size()));
  closeFileWindow(w);
}

const std::uint8_t kText[] = "NOT IN THIS FILE 123";

void textSearch(benchmark::State& s, const std::string& name, bool backward, CaseRule rule) {
  searchFile(s, name, backward, rule, kText, static_cast<int>(s.range(0)));
}

void BM_SparseForwardText(benchmark::State& s) {
  textSearch(s, files().sparse, false, CaseRule::IgnoreCase);
}
void BM_SparseBackwardHex(benchmark::State& s) {
  textSearch(s, files().sparse, true, CaseRule::Exact);
}
void BM_RandomForwardText(benchmark::State& s) {
  textSearch(s, files().random, false, CaseRule::IgnoreCase);
}
void BM_RandomForwardHex(benchmark::State& s) {
  textSearch(s, files().random, false, CaseRule::Exact);
}
void BM_RandomBackwardText(benchmark::State& s) {
  textSearch(s, files().random, true, CaseRule::IgnoreCase);
}

// The worst case for a scan that skips: one byte, looked for everywhere.
void BM_NoZeroForwardHex00(benchmark::State& s) {
  const std::uint8_t zero[] = {0};
  searchFile(s, files().noZero, false, CaseRule::Exact, zero, 1);
}
void BM_NoZeroBackwardHex00(benchmark::State& s) {
  const std::uint8_t zero[] = {0};
  searchFile(s, files().noZero, true, CaseRule::Exact, zero, 1);
}

// The read limit the search is held to: the same file read in 128 KiB
// pieces into one buffer, as cat reads it.
void BM_ReadLikeCat(benchmark::State& state) {
  std::vector<std::uint8_t> buf(128 << 10);
  std::uint64_t total = 0;
  const std::string& name = files().random;
  for (auto _ : state) {
    int fd = ::open(name.c_str(), O_RDONLY);
    ssize_t got;
    while ((got = ::read(fd, buf.data(), buf.size())) > 0) total += static_cast<std::uint64_t>(got);
    ::close(fd);
  }
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}

BENCHMARK(BM_SparseForwardText)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SparseBackwardHex)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomForwardText)->Arg(6)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomForwardHex)->Arg(6)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomBackwardText)->Arg(6)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoZeroForwardHex00)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoZeroBackwardHex00)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLikeCat)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
