// Memory that runs out at one allocation of the real program and stays
// short, through a preloaded operator new: at every allocation of start-up
// (the terminal platform's own included) the program ends with the
// terminal given back and "Sorry, no free memory" (status 4, or 6 for a
// window), never with an abort.

#include <gtest/gtest.h>

#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

// Under the sanitizers the program's own operator new is the sanitizer's,
// which a preloaded one cannot replace.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// What the terminal saw after the program left the alternate screen (all
// of it when it never entered one).
std::string afterTheScreen(const std::string& out) {
  const auto left = out.rfind("\x1b[?1049l");
  return left == std::string::npos ? out : out.substr(left + 8);
}

bool showsKeyBar(const TerminalSession& t) {
  return t.rowText(24).find("Quit") != std::string::npos;
}

TEST(OutOfMemoryE2E, EveryAllocationOfStartUpEndsWithTheLineAndStatusFour) {
  if (kSanitized) GTEST_SKIP() << "operator new cannot be preloaded under the sanitizers";
  test::TempDir dir;
  const std::string data = dir.write("d.bin", std::string(3000, 'x'));
  int reachedScreen = 0;
  // Past start-up a few runs reach the screen; each of them then quits.
  for (long after = 0; reachedScreen < 3 && after < 5000; ++after) {
    SCOPED_TRACE("allocations before the first failure: " + std::to_string(after));
    SessionOptions o;
    o.args = {data};
    o.env = {std::string("LD_PRELOAD=") + BWX_FAIL_NEW_LIB,
             "BWX_FAIL_NEW_AFTER=" + std::to_string(after)};
    TerminalSession t(o);
    ASSERT_TRUE(t.waitFor([&] { return t.outputEnded() || showsKeyBar(t); }, 10000))
        << t.screenText();
    if (!t.outputEnded()) {
      ++reachedScreen;
      t.sendKeys("F10");
    }
    const ExitStatus s = t.waitExit(10000);
    ASSERT_TRUE(s.exited) << "signal " << s.signal << "\n" << t.output();
    const std::string line = afterTheScreen(t.output());
    if (s.code == 0) {
      EXPECT_GT(reachedScreen, 0);
      continue;
    }
    ASSERT_TRUE(s.code == 4 || s.code == 6) << s.code << "\n" << t.output();
    EXPECT_EQ(line,
              std::string(s.code == 4 ? "Sorry, no free memory" : "Sorry, no free memory in heap") +
                  "\r\n");
    EXPECT_FALSE(t.altScreen());
    EXPECT_TRUE(t.cursorVisible()) << testing::PrintToString(t.output());
  }
  EXPECT_EQ(reachedScreen, 3);
}

}  // namespace
}  // namespace bwx::e2e
