/*
 * Runs the whole program on a fake terminal and checks how it ends: the exit status, the last
 * line, the failure line, and what is left on the screen and on disk. Keys and calls are queued
 * before run() and worked off in order while the program waits, so a call sees the program as it
 * stands between the keys around it. Status 0 is a normal end, 1 a usage error, 3 a terminal that
 * does not suit, and -1 a fatal error. A test of the argument parsing works on a bare ProgramState
 * instead, with no run.
 */
#include "core/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/exit.h"
#include "console/dialogs.h"
#include "core/startup.h"
#include "program_runner.h"

namespace bwx {
namespace {

using test::ProgramRun;

// Two names are the most the program takes. The third is found before the console is set up, so no
// write reaches the terminal and the console stays uninitialised.
TEST(Program, ThreeArgumentsGiveUsageWithoutTouchingTheTerminal) {
  ProgramRun r;
  EXPECT_EQ(r.run({"a", "b", "c"}), 1);
  EXPECT_EQ(r.lastLine(), " Usage: BWX [filename] [def-file]");
  EXPECT_EQ(r.fake.writeCalls(), 0);
  EXPECT_FALSE(r.program.consoleInitialised());
}

// The list passed here includes the program's name, unlike the arguments of ProgramRun::run, which
// adds it. nameGiven tells a definition file the user asked for from the default "BWX.DEF".
TEST(Program, CommandLineFillsTheNames) {
  struct Case {
    std::vector<std::string> args;
    std::string viewed, def;
    bool named;
  };
  for (const Case& c :
       {Case{{"bwx"}, "", "BWX.DEF", false}, Case{{"bwx", "f.bin"}, "f.bin", "BWX.DEF", false},
        Case{{"bwx", "f.bin", "my.def"}, "f.bin", "my.def", true}}) {
    // A new state for each row, so that a name set by the row before cannot pass for this one's
    // default.
    FakePlatform fake;
    ProgramState p(fake);
    parseCommandLine(p, c.args);
    EXPECT_EQ(p.viewedName, c.viewed);
    EXPECT_EQ(p.defText.fileName, c.def);
    EXPECT_EQ(p.defText.nameGiven, c.named);
  }
}

// The smallest terminal that works has 24 rows and 80 columns; one row or one column less ends
// with status 3.
TEST(Program, ScreenSizeLimits) {
  struct Case {
    int rows, cols, status;
  };
  // Bigger terminals than 132 x 76 are used in part, never refused.
  for (Case c : {Case{25, 80, 0}, Case{76, 132, 0}, Case{77, 133, 0}, Case{24, 80, 0},
                 Case{23, 80, 3}, Case{24, 79, 3}}) {
    ProgramRun r(c.rows, c.cols);
    r.fake.keys("F10");
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols);
    EXPECT_EQ(r.run(), c.status);
    // A refused size leaves the screen untouched and the F10 unread. The failure line gives
    // columns before rows, the other way round from Case: {23, 80} reads "80 x 23".
    if (c.status == 3) {
      EXPECT_EQ(r.lastLine(), "Sorry, unsupported videomode");
      EXPECT_EQ(r.fake.writeCalls(), 0);
      EXPECT_EQ(r.program.failureLine(), "bwx: the terminal has " + std::to_string(c.cols) + " x " +
                                             std::to_string(c.rows) +
                                             " cells; the program needs at least 80 x 24");
    }
  }
}

// Ends with the same status and last line as a terminal that is too small; only the failure line
// tells the two apart.
TEST(Program, WithoutATerminalOnStandardOutputTheFullScreenSaysSo) {
  ProgramRun r;
  r.fake.setOutputIsTerminal(false);
  EXPECT_EQ(r.run(), 3);
  EXPECT_EQ(r.lastLine(), "Sorry, unsupported videomode");
  EXPECT_NE(r.program.failureLine().find("standard output is not a terminal"), std::string::npos);
  EXPECT_EQ(r.fake.writeCalls(), 0);
  EXPECT_FALSE(r.fake.consoleSaved());
}

TEST(Program, F10QuitsFromEveryViewWithTheBanner) {
  struct Case {
    const char* reach;
    ViewMode mode;
  };
  for (Case c : {Case{"", ViewMode::AsciiDump}, Case{"ALTF3", ViewMode::DefFile},
                 Case{"ALTF4", ViewMode::StructureView}, Case{"ALTF2", ViewMode::HexDump},
                 Case{"ALTF3 BACKSPACE", ViewMode::ErrorsView}}) {
    ProgramRun r;
    // Starts as a mode that no row expects, so a call that never ran shows up as a mismatch.
    ViewMode seen = ViewMode::Quit;
    r.fake.keys(c.reach);
    r.fake.call([&] { seen = r.program.modes().currentMode; });
    r.fake.keys("F10");
    EXPECT_EQ(r.run(), 0);
    EXPECT_EQ(seen, c.mode);
    EXPECT_EQ(r.lastLine(), bannerText());
    // consoleSaved is true while the program holds the screen and false again once it has given it
    // back.
    EXPECT_FALSE(r.fake.consoleSaved()) << "console not restored";
    EXPECT_TRUE(r.fake.scriptDone());
  }
}

// Esc returns to the dump last used: both looks find the hex dump, although a program starts in
// the ASCII dump.
TEST(Program, EscapeQuitsOnlyFromADump) {
  ProgramRun r;
  std::vector<ViewMode> seen;
  auto look = [&] { seen.push_back(r.program.modes().currentMode); };
  // Hex dump, definitions, Esc back to the hex dump; structure, Esc back to
  // the hex dump again; then Esc in the dump quits.
  r.fake.keys("BACKSPACE TAB ESCAPE");
  r.fake.call(look);
  r.fake.keys("ALTF4 ESCAPE");
  r.fake.call(look);
  r.fake.keys("ESCAPE");
  EXPECT_EQ(r.run(), 0);
  EXPECT_EQ(seen, (std::vector<ViewMode>{ViewMode::HexDump, ViewMode::HexDump}));
  // Had one of the first two Escs ended the program, the later keys would still be in the script.
  EXPECT_TRUE(r.fake.scriptDone());
}

// Esc in a dump asks before quitting while a change can still be undone
// (the history ends with the program); F10 never asks, and a setting turns
// the question off.
TEST(Program, EscapeAsksBeforeQuittingWhileAChangeCanBeUndone) {
  struct Case {
    const char* ini;      // a setting line, or ""
    const char* keys;     // up to the Esc
    const char* answer;   // after the question, or "" where none is asked
    const char* written;  // the file at the end
  } cases[] = {
      {"", "ESCAPE", "", "abc"},
      {"", "F3 x F9 ESCAPE", "y", "xbc"},
      {"", "F3 x F9 ESCAPE", "n F10", "xbc"},  // stays in the dump
      {"", "F3 x F9 F10", "", "xbc"},
      {"ESCAPEASKS = OFF", "F3 x F9 ESCAPE", "", "xbc"},
      {"ESCAPEASKS = ON", "F3 x F9 ESCAPE", "y", "xbc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini) + " / " + c.keys + " / " + c.answer);
    ProgramRun r;
    // Rows without a setting get no initialisation file at all, so they show the default, which is
    // to ask.
    if (*c.ini) r.dir.write("bwx.INI", test::crlf({"[BwxIni 3.94]", c.ini}));
    const std::string file = r.dir.write("data.bin", "abc");
    r.fake.keys(c.keys);
    bool asked = false;
    // The look is queued between the Esc and the answer, while the question is on the screen.
    // Where no question is expected nothing follows the keys, so asked stays false and the run has
    // to end without an answer.
    if (*c.answer) {
      r.fake.call(
          [&] { asked = r.screen().find("Changes can no longer be undone") != std::string::npos; });
      r.fake.keys(c.answer);
    }
    EXPECT_EQ(r.run({file}), 0);
    EXPECT_EQ(asked, *c.answer != '\0');
    EXPECT_TRUE(r.fake.scriptDone());
    std::ifstream in(file, std::ios::binary);
    // F9 has already written the "x" over the "a", so "xbc" is on disk whichever way the question
    // is answered.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.written);
  }
}

// Raises the error from inside the run. The second call is worked off while the error's box waits
// for a key, which is why the look at the screen has to be a call of its own.
TEST(Program, FatalErrorShowsItsBoxThenEndsWithMinusOne) {
  ProgramRun r;
  std::string box;
  r.fake.call([&] { fatalError(r.program.console(), msg::OpenError); });
  r.fake.call([&] { box = r.screen(); });
  r.fake.keys("x");
  EXPECT_EQ(r.run(), -1);
  EXPECT_NE(box.find("Open error"), std::string::npos);
  EXPECT_EQ(r.lastLine(), bannerText());
  EXPECT_FALSE(r.fake.consoleSaved());
}

TEST(Program, OpensTheNamedFileAndShowsItsSize) {
  ProgramRun r;
  const std::string file = r.dir.write("data.bin", std::string(300, 'x'));
  std::string title, pane;
  r.fake.call([&] {
    title = r.fake.row(0);
    pane = r.fake.row(1);
  });
  r.fake.keys("F10");
  EXPECT_EQ(r.run({file}), 0);
  // These 28 columns hold an eight-digit offset and the file's size of 300, set to the right.
  EXPECT_EQ(title.substr(25, 28), "00000000                 300");
  EXPECT_NE(pane.find("[" + file + "]"), std::string::npos);
  EXPECT_EQ(r.program.viewedFile().file.handle(), -1) << "closed at exit";
}

// The box is already up at the program's first wait, so the look comes first in the script and the
// "x" then closes it.
TEST(Program, AFileThatCannotBeOpenedIsFatal) {
  ProgramRun r;
  std::string box;
  r.fake.call([&] { box = r.screen(); });
  r.fake.keys("x");
  EXPECT_EQ(r.run({r.dir.file("missing.bin")}), -1);
  EXPECT_NE(box.find("Open error"), std::string::npos);
  EXPECT_EQ(r.lastLine(), bannerText());
  EXPECT_FALSE(r.fake.consoleSaved());
  EXPECT_EQ(r.program.failureLine(),
            "bwx: " + r.dir.file("missing.bin") + ": No such file or directory");
}

// Each failure that ends the program leaves a line naming the file and
// the reason; a normal end leaves none.
TEST(Program, AFatalFailureNamesTheFileAndTheReason) {
  struct Case {
    const char* viewed;   // made as a FIFO when it ends in ".fifo"
    const char* defFile;  // made as a folder when it ends in "/"
    const char* box;
    const char* reason;  // after "bwx: " and the file's path
  } cases[] = {
      {"pipe.fifo", nullptr, "Open error",
       ": not a file that can be read at an offset (a pipe or socket)"},
      {"data.bin", "defs/", "Read error", ": Is a directory"},
      {"data.bin", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewed);
    ProgramRun r;
    const std::string viewed = r.dir.file(c.viewed);
    // Opening a FIFO for plain reading blocks until something writes to it, and nothing does here,
    // so a run that tried that would hang instead of reporting the failure.
    if (std::string(c.viewed).ends_with(".fifo")) ASSERT_EQ(::mkfifo(viewed.c_str(), 0600), 0);
    else r.dir.write(c.viewed, "abc");
    std::vector<std::string> args{viewed};
    // The failure line must name the file that failed: the viewed file, unless the row makes the
    // definition file a folder.
    std::string failed = viewed;
    if (c.defFile) {
      std::filesystem::create_directory(r.dir.file(c.defFile));
      args.push_back(r.dir.file(c.defFile));
      failed = args.back();
    }
    std::string box;
    r.fake.call([&] { box = r.screen(); });
    // One key ends the run either way: it closes the error's box, or it is the F10 that quits.
    r.fake.keys(c.box ? "x" : "F10");
    const int status = r.run(args);
    if (!c.box) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(r.program.failureLine(), "");
      continue;
    }
    EXPECT_EQ(status, -1);
    EXPECT_NE(box.find(c.box), std::string::npos) << box;
    EXPECT_EQ(r.program.failureLine(), "bwx: " + failed + c.reason);
  }
}

TEST(Program, ChangedDefinitionsAreOfferedForSavingBeforeTheRestore) {
  struct Case {
    const char* answer;
    std::string fileAfter;
  };
  for (const Case& c : {Case{"y", test::crlf({"BWX 3.10"})}, Case{"n", "edited elsewhere"},
                        Case{"ESCAPE", "edited elsewhere"}}) {
    ProgramRun r;
    std::string question;
    bool savedWhileAsking = false;
    // Marks the definitions as changed and puts other text in their file behind the program's
    // back, so that the file tells afterwards whether a save took place: only "y" brings "BWX
    // 3.10" back.
    r.fake.call([&] {
      r.program.defText().changed = true;
      r.dir.write("bwx.DEF", "edited elsewhere");
    });
    r.fake.keys("F10");
    // Runs while the question waits for its answer, the only moment at which the console can be
    // seen to be still held.
    r.fake.call([&] {
      question = r.screen();
      savedWhileAsking = r.fake.consoleSaved();
    });
    r.fake.keys(c.answer);
    // Esc at the question counts as "n" and does not call off the quit: the program still ends
    // with 0 and the file is left alone.
    EXPECT_EQ(r.run(), 0);
    EXPECT_NE(question.find(" Save def-file ? "), std::string::npos);
    EXPECT_TRUE(savedWhileAsking) << "asked after the screen was given back";
    std::ifstream in(r.dir.file("bwx.DEF"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.fileAfter) << c.answer;
  }
}

}  // namespace
}  // namespace bwx
