// Ctrl-Ins: a file's bytes inserted at the dump cursor, through the whole
// program on the fake screen, with the files read back from the disk.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../core/program_runner.h"

namespace bwx {
namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(InsertFile, TheFilesBytesGoInAtTheCursorAndUndoAndRedoFollow) {
  test::ProgramRun r;
  const std::string viewed = r.dir.write("v.bin", "ABCDEF");
  const std::string source = r.dir.write("s.bin", "xyz");
  std::string inserted, undone, redone, undoneTitle, redoneTitle;
  r.fake.keys("RIGHT RIGHT CTRLINS '" + source + "' ENTER ENTER");
  r.fake.call([&] { inserted = readAll(viewed); });
  // The undo's report stands on the title row and waits for no key: the
  // redo typed next acts.
  r.fake.keys("ALTBACKSPACE");
  r.fake.call([&] {
    undone = readAll(viewed);
    undoneTitle = r.fake.row(0);
    // The redo inserts the bytes it kept, not what the file holds now.
    r.dir.write("s.bin", "QQQ");
  });
  r.fake.keys("CTRLY");
  r.fake.call([&] {
    redone = readAll(viewed);
    redoneTitle = r.fake.row(0);
  });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({viewed}), 0);
  EXPECT_EQ(inserted, "ABxyzCDEF");
  EXPECT_EQ(undone, "ABCDEF");
  EXPECT_NE(undoneTitle.find("Undone: Insert, 3 bytes"), std::string::npos) << undoneTitle;
  EXPECT_EQ(redone, "ABxyzCDEF");
  EXPECT_NE(redoneTitle.find("Redone: Insert, 3 bytes"), std::string::npos) << redoneTitle;
}

TEST(InsertFile, FromAnOffsetOfTheFileToItsEnd) {
  test::ProgramRun r;
  const std::string viewed = r.dir.write("v.bin", "ABCDEF");
  const std::string source = r.dir.write("s.bin", "0123456789");
  // Offset 7 (hexadecimal) of the source: "789", in front of the last byte.
  r.fake.keys("CTRLEND CTRLINS '" + source + "' ENTER '7' ENTER F10");
  EXPECT_EQ(r.run({viewed}), 0);
  EXPECT_EQ(readAll(viewed), "ABCDE789F");
}

TEST(InsertFile, TheViewedFileItselfAndAnOffsetPastTheEndAreRefused) {
  test::ProgramRun r;
  const std::string viewed = r.dir.write("v.bin", "ABCDEF");
  const std::string source = r.dir.write("s.bin", "xy");
  bool self = false, past = false;
  r.fake.keys("CTRLINS '" + viewed + "' ENTER ENTER");
  r.fake.call([&] { self = r.screen().find("the viewed file itself") != std::string::npos; });
  r.fake.keys("ESCAPE CTRLINS '" + source + "' ENTER '2' ENTER");
  r.fake.call([&] { past = r.screen().find("End of inputfile") != std::string::npos; });
  r.fake.keys("ESCAPE F10");
  EXPECT_EQ(r.run({viewed}), 0);
  EXPECT_TRUE(self);
  EXPECT_TRUE(past);
  EXPECT_EQ(readAll(viewed), "ABCDEF");
}

}  // namespace
}  // namespace bwx
