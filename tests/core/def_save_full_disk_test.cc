// Saving the definitions on a full disk, through the whole program: the
// save must fail whole and leave the file on disk as it was.

#include <gtest/gtest.h>

#include <fstream>

#include "../support/small_file_system.h"
#include "program_runner.h"

namespace bwx {
namespace {

TEST(DefSaveFullDisk, AFailedSaveLeavesTheOldFileWhole) {
  test::SmallFileSystem fs(64, 16);
  if (!fs.mounted()) GTEST_SKIP() << fs.reason();
  test::ProgramRun run;
  // Nearly one page of text: in place, the longer new one would fill the
  // page and then find the disk full, cut off mid-line.
  std::vector<std::string> lines = {"BWX 3.10", "/A"};
  for (int i = 0; i < 60; ++i)
    lines.push_back("U8 1 field" + std::to_string(100 + i) + std::string(50, ' ') + ";");
  const std::string old = test::crlf(lines);
  ASSERT_LT(old.size(), 4096u);
  const std::string def = fs.file("t.DEF");
  std::ofstream(def, std::ios::binary) << old;
  fs.fill("filler");
  const std::string data = run.dir.write("d.bin", std::string(16, 'A'));
  bool toldWriteError = false, stillChanged = false;
  // Three new lines of 80 characters take the text past the page it fills.
  const std::string line = "'; " + std::string(77, 'z') + "' ENTER ";
  run.fake.keys("TAB DOWN INS " + line + line + line + "ESCAPE F9");
  run.fake.call([&] { toldWriteError = run.screen().find("Write error") != std::string::npos; });
  run.fake.keys("SPACE");
  run.fake.call([&] { stillChanged = run.program.defText().changed; });
  run.fake.keys("F10 N");
  ASSERT_EQ(run.run({data, def}), 0);
  EXPECT_TRUE(toldWriteError);
  EXPECT_TRUE(stillChanged);
  const std::string now = test::readFile(def);
  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(now, old);
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"filler", "t.DEF"}));
}

}  // namespace
}  // namespace bwx
