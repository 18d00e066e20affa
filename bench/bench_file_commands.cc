// The commands that change files, driven through the whole program on the
// fake platform, each beside the stream tool that does the same work in the
// same run:
//   Replace All of 100,000 hits in 256 MiB   vs  perl -pe 's/.../.../g' writing a copy
//   F2 (write a 1 GiB block to a file)        vs  dd bs=1M conv=fsync
//   Ctrl-F2 (read a 1 GiB block over the file) vs  dd bs=1M conv=notrunc,fsync
// Every bwx run ends with its bytes committed, as the peers' do.
//
//   build/bin/bench_file_commands

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kReplaceSize = 256ull << 20;
constexpr std::uint64_t kBlockSize = 1ull << 30;
constexpr int kHits = 100000;

// Random lower-case lines with kHits copies of "needle" spread over them,
// a 1 GiB file of random bytes, and the program's definition file.
struct Fixture {
  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "bwx-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    std::ofstream(dir / "bwx.DEF", std::ios::binary) << "BWX 3.10\r\n";
    std::mt19937_64 rng(3);
    std::string text(kReplaceSize, 'x');
    for (auto& c : text) c = static_cast<char>('a' + rng() % 26);
    for (std::size_t i = 80; i < text.size(); i += 81) text[i] = '\n';
    const std::uint64_t gap = kReplaceSize / kHits;
    for (int k = 0; k < kHits; ++k) text.replace(k * gap + 10, 6, "needle");
    std::ofstream(replaceSource(), std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    std::ofstream big(dir / "big.bin", std::ios::binary);
    std::vector<std::uint64_t> chunk(1 << 17);
    for (std::uint64_t done = 0; done < kBlockSize; done += chunk.size() * 8) {
      for (auto& v : chunk) v = rng();
      big.write(reinterpret_cast<const char*>(chunk.data()),
                static_cast<std::streamsize>(chunk.size() * 8));
    }
  }
  ~Fixture() { fs::remove_all(dir); }
  fs::path replaceSource() const { return dir / "text.src"; }
  fs::path dir;
};

const Fixture& fixture() {
  static const Fixture f;
  return f;
}

// Runs the program on file with the key script; F10 leaves it.
void runProgram(const fs::path& file, const std::string& keys) {
  FakePlatform fake(25, 80);
  Program program(fake);
  fake.keys(keys + " F10");
  program.run({"bwx", file.string()}, (fixture().dir / "bwx").string());
}

void shell(benchmark::State& state, const std::string& command) {
  if (std::system(command.c_str()) != 0) state.SkipWithError(command.c_str());
}

void BM_ReplaceAll(benchmark::State& state) {
  const fs::path work = fixture().dir / "replace.bin";
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(fixture().replaceSource(), work, fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    runProgram(work, "CTRLF3 'needle' ENTER 'NEEDLE' ENTER A SPACE");
  }
}

void BM_PeerPerlReplace(benchmark::State& state) {
  const std::string cmd = "perl -pe 's/needle/NEEDLE/g' " + fixture().replaceSource().string() +
                          " > " + (fixture().dir / "perl.out").string() + " && sync -d " +
                          (fixture().dir / "perl.out").string();
  for (auto _ : state) shell(state, cmd);
}

// The whole 1 GiB file marked as the block (* Ctrl-End *) and written to a
// new file.
void BM_BlockWrite(benchmark::State& state) {
  const fs::path out = fixture().dir / "block.out";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    runProgram(fixture().dir / "big.bin", "* CTRLEND * F2 '" + out.string() + "' ENTER ENTER");
  }
}

void BM_PeerDdWrite(benchmark::State& state) {
  const fs::path out = fixture().dir / "dd.out";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(out);
    state.ResumeTiming();
    shell(state, "dd if=" + (fixture().dir / "big.bin").string() + " of=" + out.string() +
                     " bs=1M conv=fsync status=none");
  }
}

// A 1 GiB block read from a file over a viewed file of the same length.
void BM_BlockRead(benchmark::State& state) {
  const fs::path target = fixture().dir / "target.bin";
  if (!fs::exists(target)) fs::copy_file(fixture().dir / "big.bin", target);
  for (auto _ : state)
    runProgram(target, "* CTRLEND * CTRLHOME CTRLF2 '" + (fixture().dir / "big.bin").string() +
                           "' ENTER ENTER");
}

void BM_PeerDdRead(benchmark::State& state) {
  const fs::path target = fixture().dir / "target.bin";
  if (!fs::exists(target)) fs::copy_file(fixture().dir / "big.bin", target);
  for (auto _ : state)
    shell(state, "dd if=" + (fixture().dir / "big.bin").string() + " of=" + target.string() +
                     " bs=1M conv=notrunc,fsync status=none");
}

BENCHMARK(BM_ReplaceAll)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerPerlReplace)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlockWrite)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerDdWrite)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlockRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerDdRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
