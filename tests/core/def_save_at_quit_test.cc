// Quitting with unsaved definitions that cannot be saved: the program says
// so and stays, so that the edits are not lost with the exit.

#include <gtest/gtest.h>

#include <filesystem>

#include "program_runner.h"

namespace bwx {
namespace {

TEST(DefSaveAtQuit, AFailedSaveKeepsTheProgramRunning) {
  test::ProgramRun run;
  std::filesystem::create_directory(run.dir.file("defs"));
  const std::string def = run.dir.write("defs/t.DEF", test::crlf({"BWX 3.10", "/A", "U8 1 x"}));
  const std::string data = run.dir.write("d.bin", std::string(16, 'A'));
  ViewMode afterFailedQuit = ViewMode::Quit;
  bool stillChanged = false;
  // Edit a line in the editor, then take the file's folder away so that
  // the save cannot open it for writing.
  run.fake.keys("TAB DOWN F3 END 'z' ENTER ESCAPE");
  run.fake.call([&] { std::filesystem::remove_all(run.dir.file("defs")); });
  run.fake.keys("F10 'y' SPACE");  // the question, then the refusal's box
  run.fake.call([&] {
    afterFailedQuit = run.program.modes().currentMode;
    stillChanged = run.program.defText().changed;
  });
  run.fake.keys("F10 'n'");
  ASSERT_EQ(run.run({data, def}), 0);
  EXPECT_EQ(afterFailedQuit, ViewMode::AsciiDump);
  EXPECT_TRUE(stillChanged);
  EXPECT_EQ(run.lastLine(), std::string(run.program.console().messages.text(msg::Banner)));
}

}  // namespace
}  // namespace bwx
