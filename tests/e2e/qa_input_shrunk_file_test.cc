// A viewed file that another process shortens while the structure view
// shows it: editing a field the file no longer holds, in the real program,
// must leave the file as short as it now is.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ShrunkFile, AnEditPastTheNewEndWritesNothing) {
  char tmpl[] = "/tmp/bwx-e2e-XXXXXX";
  const std::string dir = ::mkdtemp(tmpl);
  const std::string def = dir + "/s.DEF", data = dir + "/data.bin";
  writeFile(def, "BWX 3.10\r\n/Record\r\nU8 4 head\r\nU32 1 tail\r\n");
  writeFile(data, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  {
    SessionOptions o;
    o.args = {"data.bin", "s.DEF"};
    o.cwd = dir;
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("[s.DEF]")) << t.screenText();
    t.sendKeys("ENTER ENTER");  // compile, take the only structure
    ASSERT_TRUE(t.waitForText("tail")) << t.screenText();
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
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace bwx::e2e
