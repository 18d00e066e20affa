// Pasting through the real program: the terminal brackets the pasted text,
// which the search box takes whole, and a dump view, which takes no text,
// leaves alone.

#include <gtest/gtest.h>

#include <string>

#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

std::string pasted(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

TEST(Paste, TheSearchBoxTakesAPasteWholeAndADumpIgnoresIt) {
  SessionOptions o;
  o.args = {std::string(BWX_SOURCE_DIR) + "/samples/sample.bin",
            std::string(BWX_SOURCE_DIR) + "/data/bwx.DEF"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(1).find("80/0050") != std::string::npos; }))
      << t.screenText();
  EXPECT_NE(t.output().find("\x1b[?2004h"), std::string::npos) << "pastes are bracketed";

  // "+" and "-" change the line width in a dump; pasted, they do nothing.
  t.send(pasted("+++-"));
  t.sendKeys("RIGHT");
  EXPECT_TRUE(t.waitFor([&] { return t.rowText(0).find("00000001") != std::string::npos; }))
      << t.rowText(0);
  EXPECT_NE(t.rowText(1).find("80/0050"), std::string::npos) << t.rowText(1);

  t.sendKeys("F7");
  ASSERT_TRUE(t.waitForText("ASCII:"));
  t.send(pasted("world\r"));  // the line end is not an Enter
  EXPECT_TRUE(t.waitForText("77 6F 72 6C 64 ")) << t.screenText();
  EXPECT_NE(t.screenText().find("ASCII:\u25baworld"), std::string::npos) << t.screenText();
  t.sendKeys("ESCAPE F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
