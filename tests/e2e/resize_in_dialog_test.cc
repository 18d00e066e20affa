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
  // The line under the field is drawn after the box: the whole prompt.
  ASSERT_TRUE(t.waitForText("Read as hex"));
  t.settle();
  const std::string prompt = t.screenText();

  t.resize(20, 70);
  t.drawAsOther("\x1b[H\x1b[2J");  // what a terminal may do to its rows on the way
  t.resize(25, 80);
  EXPECT_TRUE(t.waitFor([&] { return t.screenText() == prompt; }, 10000)) << t.screenText();
  EXPECT_EQ(t.rowText(0), title);

  t.sendKeys("ESCAPE F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

// At a new size the open dialogs stay on screen over the views they were
// opened on, so nothing typed is lost from sight; the new layout follows
// once they are closed.
TEST(ResizeInDialog, AtANewSizeTheDialogsStayOnScreenAndTheLayoutFollows) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F5");
  ASSERT_TRUE(t.waitForText("Goto(Hex)"));
  t.sendKeys("'ab'");
  for (auto [rows, cols] : {std::pair{30, 100}, std::pair{24, 80}}) {
    t.drawAsOther("\x1b[H\x1b[2J");  // a terminal may clear on the way
    t.resize(rows, cols);
    EXPECT_TRUE(t.waitFor(
        [&] {
          return t.screenText().find("ab") != std::string::npos &&
                 t.screenText().find("\u2554") != std::string::npos;
        },
        3000))
        << rows << "x" << cols << "\n"
        << t.screenText();
  }
  t.sendKeys("ESCAPE");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(23).find("10Quit") != std::string::npos; }, 3000))
      << t.screenText();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
