// The block keys as the running program's dump view receives them.

#include <gtest/gtest.h>

#include "../core/program_runner.h"

namespace bwx {
namespace {

TEST(BlockKeys, MarkWriteAndReadBackThroughTheDumpView) {
  test::ProgramRun r;
  const std::string viewed = r.dir.write("view.bin", "0123456789ABCDEFGHIJ");
  const std::string block = r.dir.file("block.bin");
  // Mark 2..5, write it to a new file, then read it over the viewed file at 12.
  r.fake.keys("RIGHT RIGHT * RIGHT RIGHT RIGHT * F2 '" + block + "' ENTER ENTER");
  r.fake.keys("] RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT CTRLF2 ENTER ENTER F10");
  EXPECT_EQ(r.run({viewed}), 0);
  std::ifstream in(block, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "2345");
  std::ifstream v(viewed, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "0123456789AB2345GHIJ");
}

}  // namespace
}  // namespace bwx
