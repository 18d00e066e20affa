// Undo and redo of a long block read beside the floor of the same work in
// the same run: the undo writes the saved old bytes back over the file and
// commits them, and keeps the block's bytes for a redo; the floor is dd
// copying a file of the old bytes (not in the page cache, as the journal's
// are not) into the file with conv=notrunc,fsync, plus dd copying the block
// out of the file. Redo writes the kept block again; its floor is the first
// dd alone. Sizes of 256 MiB and 1 GiB show whether the time is linear.
//
// BM_UndoRedoBesideFloors times each beside its floor in the same round
// and gives the medians of the ratios, which a changing load disturbs less.
//
//   build/bin/bench_undo
//   taskset -c 0 build/bin/bench_undo      (one core)

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "blocks/block_copy.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"

namespace bwx {
namespace {

namespace fs = std::filesystem;

// A viewed file and a block file of size bytes each, different bytes.
struct Files {
  explicit Files(std::uint64_t size) {
    std::string tmpl = (fs::temp_directory_path() / "bwx-bench-undo-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    write(viewed(), size, 3);
    write(block(), size, 7);
  }
  ~Files() { fs::remove_all(dir); }
  std::string viewed() const { return (dir / "viewed.bin").string(); }
  std::string block() const { return (dir / "block.bin").string(); }
  std::string old() const { return (dir / "old.bin").string(); }
  std::string redo() const { return (dir / "redo.bin").string(); }
  static void write(const std::string& name, std::uint64_t size, unsigned seed) {
    const int fd = ::open(name.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    std::vector<std::uint8_t> piece(1 << 20);
    for (std::uint64_t done = 0; done < size; done += piece.size()) {
      for (std::size_t i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<std::uint8_t>((done + i) * seed + (done + i) / 4093);
      if (::write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
        std::abort();
    }
    ::fsync(fd);
    ::close(fd);
  }
  fs::path dir;
};

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

// The old bytes out of the page cache, as the journal keeps them.
void dropFromCache(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY);
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

struct Viewed {
  explicit Viewed(const Files& f) : journal(UndoJournal::kDefaultMemoryLimit, f.dir.string()) {
    initFileWindow(w, kViewedBufferSize, kViewedHalfWindow, nullptr);
    w.setJournal(&journal);
    openFileWindow(f.viewed(), w);
  }
  ~Viewed() { closeFileWindow(w); }
  void readBlock(const Files& f, std::uint64_t size) {
    JournalCommand entry(&journal, "Block read");
    entry.changes = 1;
    getRange(w, f.viewed(), f.block(), 0, 0, size - 1, 0);
  }
  UndoJournal journal;
  FileWindow w;
};

void BM_UndoBlockRead(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
  Files f(size);
  Viewed v(f);
  for (auto _ : state) {
    state.PauseTiming();
    v.readBlock(f, size);
    state.ResumeTiming();
    JournalFile target(v.w);
    if (v.journal.undo(target).outcome != JournalOutcome::Done) std::abort();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_RedoBlockRead(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
  Files f(size);
  Viewed v(f);
  for (auto _ : state) {
    state.PauseTiming();
    v.readBlock(f, size);
    JournalFile target(v.w);
    if (v.journal.undo(target).outcome != JournalOutcome::Done) std::abort();
    state.ResumeTiming();
    if (v.journal.redo(target).outcome != JournalOutcome::Done) std::abort();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The floor of an undo: the old bytes back into the file, committed, and
// the block's bytes copied out for a redo.
void BM_PeerDdUndo(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
  Files f(size);
  run("cp " + f.viewed() + " " + f.old());
  for (auto _ : state) {
    state.PauseTiming();
    dropFromCache(f.old());
    ::unlink(f.redo().c_str());
    state.ResumeTiming();
    run("dd if=" + f.viewed() + " of=" + f.redo() + " bs=1M status=none && dd if=" + f.old() +
        " of=" + f.viewed() + " bs=1M conv=notrunc,fsync status=none");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// The floor of a redo: the kept bytes back into the file, committed.
void BM_PeerDdRedo(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
  Files f(size);
  run("cp " + f.block() + " " + f.redo());
  for (auto _ : state) {
    state.PauseTiming();
    dropFromCache(f.redo());
    state.ResumeTiming();
    run("dd if=" + f.redo() + " of=" + f.viewed() + " bs=1M conv=notrunc,fsync status=none");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Undo and redo each beside its floor in the same iteration, so that a
// machine whose load changes from one benchmark to the next still gives a
// fair ratio: the counters are the medians of the iterations' times and
// of their ratios.
double medianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_UndoRedoBesideFloors(benchmark::State& state) {
  const auto size = static_cast<std::uint64_t>(state.range(0)) << 20;
  Files f(size);
  Viewed v(f);
  run("cp " + f.viewed() + " " + f.old());
  const auto seconds = [](auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> undo, undoFloor, redo, redoFloor, undoRatio, redoRatio;
  for (auto _ : state) {
    v.readBlock(f, size);
    JournalFile target(v.w);
    undo.push_back(seconds([&] {
      if (v.journal.undo(target).outcome != JournalOutcome::Done) std::abort();
    }));
    dropFromCache(f.old());
    ::unlink(f.redo().c_str());
    undoFloor.push_back(seconds([&] {
      run("dd if=" + f.viewed() + " of=" + f.redo() + " bs=1M status=none && dd if=" + f.old() +
          " of=" + f.viewed() + " bs=1M conv=notrunc,fsync status=none");
    }));
    // The floor put the old bytes back again: the file is as the undo left
    // it. The copy it wrote goes to the disk before the redo is timed.
    dropFromCache(f.redo());
    redo.push_back(seconds([&] {
      if (v.journal.redo(target).outcome != JournalOutcome::Done) std::abort();
    }));
    run("cp " + f.viewed() + " " + f.redo());
    dropFromCache(f.redo());
    redoFloor.push_back(seconds([&] {
      run("dd if=" + f.redo() + " of=" + f.viewed() + " bs=1M conv=notrunc,fsync status=none");
    }));
    undoRatio.push_back(undo.back() / undoFloor.back());
    redoRatio.push_back(redo.back() / redoFloor.back());
    // Back to the file before the block read for the next round.
    JournalFile again(v.w);
    if (v.journal.undo(again).outcome != JournalOutcome::Done) std::abort();
  }
  state.counters["undo_ms"] = 1000 * medianOf(undo);
  state.counters["undo_floor_ms"] = 1000 * medianOf(undoFloor);
  state.counters["undo_ratio"] = medianOf(undoRatio);
  state.counters["redo_ms"] = 1000 * medianOf(redo);
  state.counters["redo_floor_ms"] = 1000 * medianOf(redoFloor);
  state.counters["redo_ratio"] = medianOf(redoRatio);
}

BENCHMARK(BM_UndoBlockRead)
    ->Arg(256)
    ->Arg(1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PeerDdUndo)
    ->Arg(256)
    ->Arg(1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RedoBlockRead)
    ->Arg(256)
    ->Arg(1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PeerDdRedo)
    ->Arg(256)
    ->Arg(1024)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_UndoRedoBesideFloors)
    ->Arg(256)
    ->Arg(1024)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace bwx

BENCHMARK_MAIN();
