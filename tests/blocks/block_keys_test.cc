// The block keys as the running program's dump view receives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// A block across the 4 GiB line of a sparse file is written out whole and
// read back in beyond it.
TEST(BlockKeys, BlockAcrossFourGiBWrittenAndReadBack) {
  constexpr std::uint64_t k4G = 1ull << 32;
  test::ProgramRun r;
  const std::string viewed = r.dir.write("view.bin", "start");
  std::filesystem::resize_file(viewed, k4G + 4096);
  {
    std::fstream f(viewed, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(k4G - 5));
    f << "0123456789";
  }
  const std::string block = r.dir.file("block.bin");
  r.fake.keys("F5 'fffffffb' ENTER * F5 '100000004' ENTER * F2 '" + block + "' ENTER ENTER");
  r.fake.keys("F5 '100000064' ENTER CTRLF2 ENTER ENTER F10");
  EXPECT_EQ(r.run({viewed}), 0);
  std::ifstream in(block, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "0123456789");
  std::ifstream v(viewed, std::ios::binary);
  v.seekg(static_cast<std::streamoff>(k4G + 99));
  std::string back(12, '\0');
  v.read(back.data(), 12);
  EXPECT_EQ(back, std::string("\0"
                              "0123456789"
                              "\0",
                              12));
  EXPECT_EQ(std::filesystem::file_size(viewed), k4G + 4096);
}

}  // namespace
}  // namespace bwx
