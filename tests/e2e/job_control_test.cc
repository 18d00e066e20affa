// Job control: a stopped bwx leaves the terminal to the shell, and a
// continued one takes it back and paints its screen again.

#include <gtest/gtest.h>
#include <signal.h>

#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

bool showsKeyRuler(const TerminalSession& t) {
  return t.rowText(t.rows() - 1).find("10Quit") != std::string::npos;
}

TEST(JobControl, ContinuedProgramTakesTheTerminalBackAndRepaints) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t); })) << t.screenText();
  ASSERT_FALSE(t.cookedInput());

  // SIGSTOP cannot be caught; the shell then puts its own modes back and
  // draws its prompt over the program's screen.
  t.signal(SIGSTOP);
  ASSERT_TRUE(t.waitStopped());
  t.setCookedInput();
  ASSERT_TRUE(t.cookedInput());
  t.drawAsOther("\x1b[2J\x1b[Hshell$ ");
  ASSERT_FALSE(showsKeyRuler(t));

  t.signal(SIGCONT);
  EXPECT_TRUE(t.waitFor([&] { return showsKeyRuler(t); }, 3000)) << t.screenText();
  EXPECT_EQ(t.screenText().find("shell$"), std::string::npos) << t.screenText();
  EXPECT_FALSE(t.cookedInput());
  t.sendKeys("TAB");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(t.rows() - 1).find("List") != std::string::npos; }))
      << "keys are read again: " << t.rowText(t.rows() - 1);
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  EXPECT_FALSE(t.altScreen());
}

TEST(JobControl, StopRequestGivesTheTerminalBackFirst) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t); })) << t.screenText();
  const std::size_t before = t.output().size();
  t.signal(SIGTSTP);
  // The session leader's group is orphaned, so the kernel drops the stop
  // itself; what shows is that the terminal was given back and taken again.
  ASSERT_TRUE(t.waitFor([&] {
    std::string tail = t.output().substr(before);
    auto left = tail.find("\x1b[?1049l");
    return left != std::string::npos && tail.find("\x1b[?1049h", left) != std::string::npos;
  })) << "no hand-over seen";
  EXPECT_TRUE(t.waitFor([&] { return showsKeyRuler(t) && t.altScreen(); }));
  EXPECT_FALSE(t.cookedInput());
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  EXPECT_FALSE(t.altScreen());
}

}  // namespace
}  // namespace bwx::e2e
