// A viewed file that another process shortens while the structure view
// shows it: editing a field the file no longer holds, in the real program,
// must leave the file as short as it now is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

TEST(ShrunkFile, AnEditPastTheNewEndWritesNothing) {
  const test::TempDir dir;
  dir.write("s.DEF", "BWX 3.10\r\n/Record\r\nU8 4 head\r\nU32 1 tail\r\n");
  const std::string data =
      dir.write("data.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  {
    SessionOptions o;
    o.args = {"data.bin", "s.DEF"};
    o.cwd = dir.dir();
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("[s.DEF]")) << t.screenText();
    t.sendKeys("ENTER ENTER");  // compile, take the only structure
    // The structure row, not the definition line that names it.
    ASSERT_TRUE(t.waitForText("tail\u2502")) << t.screenText();
    ASSERT_EQ(::truncate(data.c_str(), 4), 0);
    t.sendKeys("DOWN ENTER");
    EXPECT_TRUE(t.waitForText("Found end of file")) << t.screenText();
    t.sendKeys("ESCAPE");
    t.settle();
    // Laid out again over the four bytes left, the structure has no tail.
    EXPECT_EQ(t.screenText().find("tail\u2502"), std::string::npos) << t.screenText();
    t.sendKeys("F10");
    EXPECT_TRUE(t.waitExit().exited);
  }
  std::ifstream in(data, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("\x01\x02\x03\x04"));
}

}  // namespace
}  // namespace bwx::e2e
