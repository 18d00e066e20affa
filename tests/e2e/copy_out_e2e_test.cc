// Copying out through the real program: the block's bytes reach the
// terminal as an OSC 52 clipboard sequence, which decodes back to them.

#include <gtest/gtest.h>

#include <string>

#include "../support/base64_decode.h"
#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::unbase64;

// The text of the last clipboard sequence the program sent.
std::string lastClipboardText(const std::string& output) {
  const std::string start = "\x1b]52;c;";
  const std::size_t at = output.rfind(start);
  if (at == std::string::npos) return "<none>";
  const std::size_t end = output.find("\x1b\\", at);
  if (end == std::string::npos) return "<unended>";
  return unbase64(output.substr(at + start.size(), end - at - start.size()));
}

TEST(CopyOutE2E, TheBlockReachesTheTerminalsClipboardAsOsc52) {
  test::TempDir dir;
  const std::string file = dir.write("c.bin", std::string("\x7f"
                                                          "ELF\x02\x01",
                                                          6) +
                                                  std::string(58, 'z'));
  SessionOptions o;
  o.args = {file, std::string(BWX_SOURCE_DIR) + "/data/bwx.DEF"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(0).find("00000000") != std::string::npos; }))
      << t.screenText();
  t.sendKeys("* RIGHT RIGHT RIGHT * CTRLF9");
  ASSERT_TRUE(t.waitForText("Hex text")) << t.screenText();
  t.sendKeys("ENTER");
  // The report stands on the title row and waits for no key.
  ASSERT_TRUE(t.waitFor([&] {
    return t.rowText(0).find("Copied to the clipboard: 4 bytes") != std::string::npos;
  })) << t.screenText();
  EXPECT_EQ(lastClipboardText(t.output()), "7F 45 4C 46");
  t.sendKeys("CTRLF9");
  ASSERT_TRUE(t.waitForText("Base64")) << t.screenText();
  t.sendKeys("DOWN DOWN ENTER");
  ASSERT_TRUE(t.waitForText("as Base64")) << t.screenText();
  // The base64 form's text is itself the block's bytes in base64.
  EXPECT_EQ(unbase64(lastClipboardText(t.output())),
            "\x7f"
            "ELF");
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
