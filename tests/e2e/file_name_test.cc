// The viewed file's name as the program meets it on the command line: bytes
// that are terminal controls are drawn as glyphs, and a name that cannot be
// viewed ends the program with its message, the banner and status -1.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"
#include "platform/glyphs.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

std::string glyphs(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) out += glyphUtf8(b);
  return out;
}

TEST(FileName, ControlBytesInTheNameReachTheTerminalAsGlyphs) {
  TempDir dir;
  // ESC [ 31 m would turn the screen red, BEL would ring, 0xFF is no UTF-8.
  const std::string name =
      "a\x1b[31mb\x07"
      "c\xff.bin";
  std::ofstream(dir.path() / name, std::ios::binary) << "hello";
  SessionOptions o;
  o.cwd = dir.dir();
  o.args = {name};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText(glyphs(name), 3000)) << t.screenText();
  const std::string& out = t.output();
  EXPECT_EQ(out.find('\a'), std::string::npos) << "the name rang the bell";
  EXPECT_EQ(out.find("\x1b[31m"), std::string::npos) << "the name reached the terminal raw";
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(FileName, ANameThatCannotBeViewedEndsWithItsMessageAndTheBanner) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"missing.bin", "Open error"}, {"folder", "Read error"}};
  for (const Case& c : cases) {
    SessionOptions o;
    o.cwd = dir.dir();
    o.args = {c.name};
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText(c.message, 3000)) << c.name << "\n" << t.screenText();
    t.sendKeys("SPACE");
    ExitStatus s = t.waitExit();
    EXPECT_TRUE(s.exited) << c.name;
    EXPECT_EQ(s.code, 255) << c.name;
    EXPECT_FALSE(t.altScreen());
    EXPECT_NE(t.screenText().find("bwx "), std::string::npos) << "the banner: " << t.screenText();
  }
}

}  // namespace
}  // namespace bwx::e2e
