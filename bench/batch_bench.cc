// The batch mode's --layout: many small records printed as text or JSON,
// and one structure over a 10 GiB sparse file beside the same over 1 KiB
// (the file is read through the window, so its size must not matter).
//
//   cmake --build build --target batch_bench && build/bin/batch_bench
//
// rows/s is the figure to watch for the records: 100000 records of 16
// bytes, five rows each.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "batch/batch.h"

namespace bwx {
namespace {

// A file of its own in /tmp, removed at the end.
struct TempFile {
  explicit TempFile(const std::string& bytes, std::uint64_t sparseSize = 0) {
    char name[] = "/tmp/bwx_batch_bench_XXXXXX";
    const int fd = ::mkstemp(name);
    path = name;
    if (::write(fd, bytes.data(), bytes.size()) < 0) path.clear();
    if (sparseSize > 0 && ::ftruncate(fd, static_cast<off_t>(sparseSize)) != 0) path.clear();
    ::close(fd);
  }
  ~TempFile() { ::unlink(path.c_str()); }
  std::string path;
};

const char kDefinitions[] =
    "BWX 3.10\r\n"
    "/Record\r\n"
    "U32 1 id\r\n"
    "U16 1 kind\r\n"
    "W 1 flags\r\n"
    "D 1 value\r\n"
    "I32 1 delta\r\n"
    "/Header\r\n"
    "R --- a file header ---\r\n"
    "M32 1 magic\r\n"
    "U16 2 version\r\n"
    "T16 4C bits\r\n"
    "D 4 words\r\n"
    "C 16 name\r\n";

std::string randomBytes(std::size_t n) {
  std::mt19937 rng(7);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

int runLayout(const std::string& title, const std::string& file, const std::string& defs,
              std::uint64_t count, bool json, std::FILE* sink) {
  BatchRequest rq;
  rq.action = BatchAction::Layout;
  rq.title = title;
  rq.count = count;
  rq.json = json;
  rq.file = file;
  rq.defFile = defs;
  return runBatch(rq, FilePlaces{"/nonexistent/bwx", {}}, sink, sink, GlyphSet::Utf8);
}

void BM_Records(benchmark::State& state) {
  const TempFile defs(kDefinitions);
  const std::uint64_t records = 100000;
  const TempFile file(randomBytes(records * 16));
  std::FILE* sink = std::fopen("/dev/null", "w");
  const bool json = state.range(0) != 0;
  for (auto _ : state) {
    if (runLayout("Record", file.path, defs.path, records, json, sink) != 0)
      state.SkipWithError("failed");
  }
  std::fclose(sink);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(records * 5),
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Records)->Arg(0)->Arg(1)->ArgName("json")->Unit(benchmark::kMillisecond);

void BM_OneStructure(benchmark::State& state) {
  const TempFile defs(kDefinitions);
  const std::uint64_t size = static_cast<std::uint64_t>(state.range(0));
  const TempFile file(randomBytes(1024), size > 1024 ? size : 0);
  std::FILE* sink = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    if (runLayout("Header", file.path, defs.path, 1, true, sink) != 0)
      state.SkipWithError("failed");
  }
  std::fclose(sink);
}
// 1 KiB, and a sparse 10 GiB file of the same first kilobyte.
BENCHMARK(BM_OneStructure)
    ->Arg(1024)
    ->Arg(std::int64_t{10} << 30)
    ->ArgName("bytes")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
