// The terminal side of every key: diffing the screen into bytes, and
// decoding what the terminal sends.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/cell_renderer.h"
#include "platform/key_decoder.h"

namespace {

// Every cell of a 132 x 76 screen changes: the worst frame there is.
void BM_RenderFullScreen(benchmark::State& state) {
  bwx::CellRenderer r;
  r.resize(76, 132);
  std::vector<bwx::Cell> row(132);
  std::string out;
  int frame = 0;
  for (auto _ : state) {
    for (int y = 0; y < 76; ++y) {
      for (int x = 0; x < 132; ++x)
        row[x] = {static_cast<std::uint8_t>(x + y + frame),
                  static_cast<std::uint8_t>(0x17 + (x / 8) % 3)};
      r.write(y, 0, row.data(), 132);
    }
    out.clear();
    r.render(out);
    benchmark::DoNotOptimize(out.data());
    ++frame;
  }
  state.counters["bytes/frame"] = static_cast<double>(out.size());
}
BENCHMARK(BM_RenderFullScreen);

// What waitKey's poll costs: the key bar row rewritten unchanged.
void BM_RenderUnchanged(benchmark::State& state) {
  bwx::CellRenderer r;
  r.resize(76, 132);
  std::string out;
  r.render(out);
  std::vector<bwx::Cell> bar(132, bwx::Cell{0xB1, 0x07});
  for (auto _ : state) {
    r.write(75, 0, bar.data(), 132);
    out.clear();
    r.render(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_RenderUnchanged);

void BM_DecodeKeys(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < 100; ++i) input += "a\x1b[21~\x1b[1;5C\xc3\xa9\x1b[97;2;65u\r";
  for (auto _ : state) {
    bwx::KeyDecoder d;
    d.feed(input, 0);
    while (d.hasEvent()) benchmark::DoNotOptimize(d.takeKey());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecodeKeys);

// A terminal (or a paste) that sends one endless run of parameter bytes, in
// the 4 KiB pieces a read delivers: the cost must grow with the bytes, not
// with their square.
void BM_DecodeParameterFlood(benchmark::State& state) {
  const std::string piece(4096, '5');
  const auto pieces = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    bwx::KeyDecoder d;
    d.feed("\x1bO", 0);
    for (std::size_t i = 0; i < pieces; ++i) d.feed(piece, 0);
    d.feed("Px", 0);
    while (d.hasEvent()) benchmark::DoNotOptimize(d.takeKey());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pieces * piece.size()));
}
BENCHMARK(BM_DecodeParameterFlood)->Arg(256)->Arg(1024);

}  // namespace
BENCHMARK_MAIN();
