#include "structure/structure_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/startup.h"
#include "definitions/def_compiler.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// A program on the fake screen with compiled definitions and a viewed
// file; the commands' message boxes are read off the screen while they
// wait for their key.
class StructureCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.console().screen.consoleStart());
    program.allocateBuffers();
  }
  ~StructureCommandsTest() override {
    closeFileWindow(program.viewedFile().file);
    if (!path.empty()) ::unlink(path.c_str());
  }

  void define(const std::string& lines) {
    std::string text = "BWX 3.10\r\n" + lines;
    DefText& dt = program.defText();
    std::memcpy(dt.text.data(), text.data(), text.size());
    dt.length = static_cast<std::uint32_t>(text.size());
    dt.text[dt.length] = 0;
    ASSERT_TRUE(splitLines(dt, SplitMode::Load));
    ASSERT_GT(compileDefinitions(dt).structures(), 0);
  }

  void viewBytes(std::size_t n) {
    char name[] = "/tmp/bwx-commands-XXXXXX";
    int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    std::vector<char> bytes(n, 1);
    ASSERT_EQ(::write(fd, bytes.data(), n), static_cast<ssize_t>(n));
    ::close(fd);
    path = name;
    initFileWindow(program.viewedFile().file, kViewedBufferSize, kViewedHalfWindow, nullptr);
    openFileWindow(path, program.viewedFile().file);
  }

  // Notes the screen when the next message box waits, then answers it.
  void expectBox() {
    fake.call([this] { boxes.push_back(fake.screenText()); });
    fake.keys("ENTER");
  }
  bool boxShowed(std::size_t i, const std::string& text) const {
    return i < boxes.size() && boxes[i].find(text) != std::string::npos;
  }

  FakePlatform fake{25, 80};
  Program program{fake};
  std::string path;
  std::vector<std::string> boxes;
};

TEST_F(StructureCommandsTest, SelectShowsTheNoticesInOrder) {
  define("/Long\r\nU32 1\r\n/Var\r\nn: U8 1\r\nC n\r\n");
  viewBytes(8);

  program.viewedFile().cursor = 6;
  expectBox();
  expectBox();
  EXPECT_FALSE(selectStructure(program.structureViewer().context(), 0));
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxShowed(0, "Found end of file"));
  EXPECT_TRUE(boxShowed(1, "Empty structure"));
  EXPECT_EQ(program.layout().panes[index(ViewMode::StructureView)].title, "Long");
  EXPECT_TRUE(fake.scriptDone());

  EXPECT_FALSE(selectStructure(program.structureViewer().context(), -1));
  EXPECT_FALSE(selectStructure(program.structureViewer().context(), 2));
  EXPECT_EQ(program.structure().structIndex, 0);

  program.viewedFile().cursor = 0;
  EXPECT_TRUE(selectStructure(program.structureViewer().context(),
                              1));  // no box: the script has no key left
  EXPECT_EQ(program.structure().base, 0u);
  EXPECT_EQ(program.layout().panes[index(ViewMode::StructureView)].title, "Var");
}

TEST_F(StructureCommandsTest, NextAndPreviousRefuseWithBeepOrMessage) {
  define("/Var\r\nn: U8 1\r\nC n\r\n");
  viewBytes(4);  // 01 01 01 01: two records of two bytes

  ASSERT_TRUE(selectStructure(program.structureViewer().context(), 0));
  previousStructure(
      program.structureViewer().context());  // at 0 a record of two bytes does not fit before
  EXPECT_EQ(fake.bells(), 1);
  EXPECT_EQ(program.structure().base, 0u);

  nextStructure(program.structureViewer().context());
  EXPECT_EQ(program.structure().base, 2u);
  fake.advance(11);
  expectBox();
  previousStructure(
      program.structureViewer().context());  // it would fit, but its size came from the file
  EXPECT_TRUE(boxShowed(0, "Sorry, variable size of structure"));
  EXPECT_EQ(program.structure().base, 2u);

  fake.advance(11);
  nextStructure(
      program.structureViewer().context());  // the structure already ends at the end of the file
  EXPECT_EQ(fake.bells(), 3);                // the message's beep, then this one
  EXPECT_EQ(program.structure().base, 2u);
  EXPECT_TRUE(fake.scriptDone());
}

}  // namespace
}  // namespace bwx
