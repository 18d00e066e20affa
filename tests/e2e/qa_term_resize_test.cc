// Resizes while a dialog waits for a key: the program lays the screen out
// again only after the dialog, but a terminal that is back at the old size
// by then shows the old screen whole, not what its reflow left of it.

#include <gtest/gtest.h>

#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

TEST(ResizeInDialog, BackAtTheOldSizeTheScreenIsWholeAgain) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  const std::string title = t.rowText(0);
  t.sendKeys("F5");
  ASSERT_TRUE(t.waitForText("Goto(Hex)"));
  const std::string prompt = t.screenText();

  t.resize(20, 70);
  t.drawAsOther("\x1b[H\x1b[2J");  // what a terminal may do to its rows on the way
  t.resize(25, 80);
  EXPECT_TRUE(t.waitFor([&] { return t.screenText() == prompt; }, 3000)) << t.screenText();
  EXPECT_EQ(t.rowText(0), title);

  t.sendKeys("ESCAPE F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
