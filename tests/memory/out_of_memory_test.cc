// What the program does when memory runs out at one allocation: start-up
// buffers end it with status 4, a window's memory with status 6, the
// structure menu says so and the program goes on. Never an abort.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "../core/program_runner.h"
#include "../definitions/def_fixture.h"
#include "base/exit.h"
#include "console/console.h"
#include "definitions/def_compiler.h"
#include "definitions/structure_menu.h"
#include "failing_allocator.h"
#include "search/search_engine.h"

namespace bwx {
namespace {

using test::AllocationFault;
using test::FailAllocations;

// Each start-up buffer, found by its size, and how to tell that it was the
// one refused: the buffers are had in order, so it is the first one empty.
TEST(OutOfMemory, EachStartupBufferEndsTheRunWithStatusFour) {
  struct Case {
    const char* name;
    std::size_t bytes;
    bool (*refused)(const Program&);
  };
  const Case cases[] = {
      {"screen copy", 80 * 25 * sizeof(Cell),
       [](const Program& p) {
         return !p.consoleInitialised() && p.viewedFile().file.storage().empty();
       }},
      {"viewed-file buffer", kViewedBufferSize + 16u,
       [](const Program& p) { return p.viewedFile().file.storage().empty(); }},
      {"definition text", kDefTextCapacity + 16u,
       [](const Program& p) {
         return !p.viewedFile().file.storage().empty() && p.defText().text.empty();
       }},
      {"line table", (kMaxDefLines + 1u) * sizeof(std::uint32_t),
       [](const Program& p) {
         return !p.defText().text.empty() && p.defText().lineStarts.empty();
       }},
      {"layout table", kMaxLayoutRows * sizeof(LayoutRow),
       [](const Program& p) {
         return !p.defText().lineStarts.empty() && p.structure().rows.empty();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ProgramRun run;
    run.fake.keys("F10");
    int status = -2;
    int failed = 0;
    {
      FailAllocations fault(AllocationFault{c.bytes, 1});
      status = run.run();
      failed = fault.failed();
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(run.lastLine(), "Sorry, no free memory");
    EXPECT_TRUE(c.refused(run.program));
    EXPECT_FALSE(run.fake.consoleSaved());  // given back, or never taken
  }
}

// A terminal too small is told as such even when the big buffers could not
// be had: they are asked for only after the screen check.
TEST(OutOfMemory, TheScreenCheckComesBeforeTheBuffers) {
  for (std::size_t bytes : {std::size_t{kDefTextCapacity + 16u},
                            std::size_t{(kMaxDefLines + 1u) * sizeof(std::uint32_t)},
                            std::size_t{kMaxLayoutRows * sizeof(LayoutRow)}}) {
    SCOPED_TRACE(bytes);
    FakePlatform fake(24, 79);
    std::optional<int> status;
    {
      FailAllocations fault(AllocationFault{bytes, -1});
      Program program(fake);
      status = program.run({"bwx"}, "/nowhere/bwx");
    }
    EXPECT_EQ(status, 3);
  }
}

// A window whose memory cannot be had ends the run with status 6, before
// anything of it is drawn.
TEST(OutOfMemory, AWindowsMemoryEndsTheRunWithStatusSix) {
  FakePlatform fake(25, 80);
  Console console(fake);
  ASSERT_TRUE(console.screen.consoleStart());
  const std::string_view lines[] = {"line"};
  std::vector<std::uint8_t> image =
      console.screen.buildBox(1, 20, " T ", 'C', "", 'C', 1, lines, 'L');
  for (int step : {0, 1}) {
    SCOPED_TRACE(step == 0 ? "the image" : "the save-under");
    std::optional<int> code;
    std::vector<std::uint8_t> copy = image;
    try {
      FailAllocations fault(AllocationFault{0, 1});
      if (step == 0) console.screen.buildBox(1, 20, " T ", 'C', "", 'C', 1, lines, 'L');
      else console.screen.openWindow(1, 20, std::move(copy), 0x1F, 0);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 6);
    EXPECT_EQ(console.screen.windowCount(), 0);
  }
}

// The structure menu's list: the shortage is told and the menu not shown.
TEST(OutOfMemory, TheStructureMenuSaysSoAndReturns) {
  DefText dt;
  test::setText(dt, test::crlf({"BWX 3.10", "/One", "U8 1", "/Two", "U8 1"}));
  ASSERT_EQ(compileDefinitions(dt).structures(), 2);
  FakePlatform fake(25, 80);
  Console console(fake);
  ASSERT_TRUE(console.screen.consoleStart());
  bool told = false;
  fake.call([&] {
    told = fake.screenText().find("Sorry, no free memory for menu") != std::string::npos;
  });
  fake.keys("SPACE");
  int result = 0;
  {
    FailAllocations fault(AllocationFault{sizeof(ListItem), 1});
    result = showStructureMenu(dt, console, 2);
    EXPECT_EQ(fault.failed(), 1);
  }
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(told);
}

// Memory that runs out at any one allocation and stays short: at each
// allocation of start-up, and at allocations taken at random from the
// commands after it (help, go-to, a search, the definition editor, the
// title line's text as views switch). The run never aborts: it ends with
// the terminal given back and the line of its status, or, where a command
// gave up with a message, goes on to the end.
TEST(OutOfMemory, MemoryRunningOutAtAnyAllocationEndsTheRunCleanly) {
  const std::string keys =
      "F1 ESCAPE F5 '100' ENTER F7 'ab' ENTER ESCAPE TAB DOWN F3 'x' ENTER "
      "ESCAPE TAB ALTF4 ESCAPE F10 N";
  const auto run = [&](long after, long& startup) {
    test::ProgramRun r;
    const std::string data = r.dir.write("d.bin", std::string(5000, 'a'));
    r.fake.call([&] { startup = FailAllocations::seenNow(); });
    r.fake.keys(keys);
    const std::vector<std::string> args{"bwx", data};
    const std::string path = r.dir.file("bwx");
    int status = 0;
    {
      FailAllocations fault(AllocationFault{0, after < 0 ? 0 : -1, after < 0 ? 0 : after});
      status = r.program.run(args, path);
    }
    struct Outcome {
      int status;
      std::string line;
      bool consoleSaved;
    };
    return Outcome{status, r.lastLine(), r.fake.consoleSaved()};
  };
  long startup = 0;
  // A run without a failure: how many allocations it takes, start-up first.
  const auto whole = run(-1, startup);
  ASSERT_EQ(whole.status, 0);
  const long total = FailAllocations::seenNow();
  ASSERT_GT(startup, 0);
  ASSERT_GT(total, startup);
  std::vector<long> at;
  for (long k = 0; k < startup; ++k) at.push_back(k);
  std::mt19937 pick(29);
  for (int i = 0; i < 60; ++i)
    at.push_back(std::uniform_int_distribution<long>(startup, total - 1)(pick));
  const std::map<int, std::string> lines = {{0, std::string(bannerText())},
                                            {4, "Sorry, no free memory"},
                                            {6, "Sorry, no free memory in heap"}};
  for (long after : at) {
    SCOPED_TRACE("allocations before the first failure: " + std::to_string(after));
    long ignored = 0;
    const auto o = run(after, ignored);
    ASSERT_TRUE(lines.count(o.status)) << o.status;
    EXPECT_EQ(o.line, lines.at(o.status));
    EXPECT_FALSE(o.consoleSaved);
    if (after < startup) {
      EXPECT_NE(o.status, 0);
    }
  }
}

// Bytes in memory read from two threads, with pieces of one size; the
// main thread asks about Esc only once the helper's piece buffer has been
// refused, so that the helper meets the shortage first.
class TwoThreadSource : public SearchSource {
 public:
  static constexpr std::uint32_t kWindow = 1000;
  explicit TwoThreadSource(const FailAllocations& fault) : bytes_(200000, 'x'), fault_(fault) {}
  Stretch bringIn(FileOffset offset, std::uint32_t) override {
    const FileOffset start = std::min<FileOffset>(offset, bytes_.size() - kWindow);
    return {start, start + kWindow, bytes_.data() + start};
  }
  std::uint32_t windowSize() const override { return kWindow; }
  std::uint32_t loadSize() const override { return 4 * kWindow; }
  bool abortRequested() override {
    // The first question comes from the short first scan, on one thread.
    if (++asked_ == 1) return false;
    for (int i = 0; i < 2000 && fault_.failed() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
  }
  std::int64_t readAt(FileOffset offset, std::uint8_t* to, std::size_t count) override {
    const std::size_t n = offset < bytes_.size() ? std::min(count, bytes_.size() - offset) : 0;
    std::copy_n(bytes_.data() + offset, n, to);
    return static_cast<std::int64_t>(n);
  }
  bool readsInParallel() const override { return true; }
  void readFailed(int) override {}
  void holdHit(FileOffset, std::uint32_t) override {}

 private:
  std::vector<std::uint8_t> bytes_;
  const FailAllocations& fault_;
  int asked_ = 0;
};

// A search whose second thread cannot have its buffer ends as memory
// running out does anywhere (the run ends with status 4), not with an abort.
TEST(OutOfMemory, ASearchsHelperThreadThatRunsOutEndsTheSearchAsTheMainOneWould) {
  const std::uint8_t needle[] = {'n', 'o', 'n', 'e'};
  // A piece of the long reads holds loadSize starts and the pattern's
  // length - 1 bytes more.
  FailAllocations fault(AllocationFault{4 * TwoThreadSource::kWindow + 3, -1});
  TwoThreadSource src(fault);
  bool outOfMemory = false;
  try {
    (void)scanForward({needle, 4, CaseRule::Exact}, {0, 200000}, 0, src);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  EXPECT_TRUE(outOfMemory);
  EXPECT_GE(fault.failed(), 1);
}

}  // namespace
}  // namespace bwx
