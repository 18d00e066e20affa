// The definition editor driven by keys through a whole program: what the
// keys do to the text, to the file on disk and to the pane's side field.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "../core/program_runner.h"

namespace bwx {
namespace {

using test::crlf;
using Lines = std::vector<std::string>;

using test::readFile;

// A program with a definition file and a small viewed file, started in the
// definition editor (TAB from the dump).
struct EditorRun : test::ProgramRun {
  explicit EditorRun(const Lines& def, int rows = 25, int cols = 80) : ProgramRun(rows, cols) {
    defPath = dir.write("t.DEF", crlf(def));
    dataPath = dir.write("d.bin", std::string(64, '\x41'));
    fake.keys("TAB");
  }
  int run() { return ProgramRun::run({dataPath, defPath}); }
  // The right-hand field of the definition pane's title line, read when the
  // script reaches this point.
  void captureSideField() {
    fake.call([this] {
      const int top = program.layout().pane(ViewMode::DefFile).top;
      sideField = fake.row(top).substr(69);
      currentLine = program.defText().currentLine;
    });
  }
  std::string defPath, dataPath, sideField;
  int currentLine = -1;
};

const Lines kFour = {"BWX 3.10", "/A", "U8 1 x", "U8 1 y"};

TEST(DefEditor, KeysChangeTheTextAndSaveWritesItBack) {
  struct Case {
    const char* name;
    Lines def;
    std::string keys;  // from the editor, before the side field is read
    std::string side;  // current line, state character, line count
    Lines file;        // the file after the run
    std::string quit = "F10";
  };
  const Case cases[] = {
      {"move and edit, the next line's edit cancelled",
       kFour,
       "DOWN DOWN F3 END 'z' ENTER ESCAPE F9",
       "    4/4    ",
       {"BWX 3.10", "/A", "U8 1 xz", "U8 1 y"}},
      {"a typed first key replaces the line",
       kFour,
       "CTRLEND F3 'U16 3 q' ENTER F9",
       "    4/4    ",
       {"BWX 3.10", "/A", "U8 1 x", "U16 3 q"}},
      {"insert after the current line; ESCAPE ends the run of new lines",
       kFour,
       "DOWN INS 'W 1 w' ENTER ESCAPE F9",
       "    4/5    ",
       {"BWX 3.10", "/A", "W 1 w", "U8 1 x", "U8 1 y"}},
      {"insert after the last line appends",
       kFour,
       "CTRLEND INS 'B 2' ENTER ESCAPE F9",
       "    5/5    ",
       {"BWX 3.10", "/A", "U8 1 x", "U8 1 y", "B 2"}},
      {"delete shortens the file",
       kFour,
       "DOWN DOWN DEL F9",
       "    3/3    ",
       {"BWX 3.10", "/A", "U8 1 y"}},
      {"deleting the last line moves up",
       kFour,
       "CTRLEND DEL DEL F9",
       "    2/2    ",
       {"BWX 3.10", "/A"}},
      {"an emptied text takes a new first line",
       kFour,
       "DEL DEL DEL DEL INS 'BWX 3.10' ENTER ESCAPE F9",
       "    1/1    ",
       {"BWX 3.10"}},
      {"an edit keeps no tabs",
       {"BWX 3.10", "/A", "U8\t1\tx"},
       "CTRLEND F3 ENTER F9",
       "    3/3    ",
       {"BWX 3.10", "/A", "U8      1       x"}},
      {"ESCAPE leaves the line and F9 has nothing to save", kFour, "DOWN F3 'junk' ESCAPE F9",
       "    2/4    ", kFour},
      {"an unsaved edit shows its star and is not written", kFour, "DOWN DEL", "    2*3    ", kFour,
       "F10 N"},
      {"test mode with changes", kFour, "CTRLF9 DOWN DEL", "    2!3    ", kFour, "F10 N"},
      {"test mode after a save",
       kFour,
       "CTRLF9 DOWN DEL F9",
       "    2|3    ",
       {"BWX 3.10", "U8 1 x", "U8 1 y"}},
      {"the exit question saves",
       kFour,
       "DOWN DEL",
       "    2*3    ",
       {"BWX 3.10", "U8 1 x", "U8 1 y"},
       "F10 Y"},
      {"compiling a changed text offers to save it",
       kFour,
       "DOWN DOWN DEL F2 Y ESCAPE",
       "    3/3    ",
       {"BWX 3.10", "/A", "U8 1 y"}},
      {"test mode compiles without the question", kFour, "CTRLF9 DOWN DOWN DEL F2 ESCAPE",
       "    3!3    ", kFour, "F10 N"},
      {"PGDOWN in a text shorter than the pane",
       {"BWX 3.10", "/A", "U8 1 x"},
       "PGDOWN",
       "    3/3    ",
       {"BWX 3.10", "/A", "U8 1 x"}},
      {"goto a line", kFour, "F5 '3' ENTER", "    3/4    ", kFour},
      {"goto beyond the last line is asked again", kFour, "F5 '9' ENTER SPACE '2' ENTER",
       "    2/4    ", kFour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRun run(c.def);
    run.fake.keys(c.keys);
    run.captureSideField();
    run.fake.keys(c.quit);
    ASSERT_EQ(run.run(), 0);
    EXPECT_EQ(run.sideField, c.side);
    EXPECT_EQ(readFile(run.defPath), crlf(c.file));
  }
}

TEST(DefEditor, PageKeysMoveByThePane) {
  Lines def = {"BWX 3.10"};
  for (int i = 1; i < 40; ++i) def.push_back("U8 " + std::to_string(i));
  EditorRun run(def);
  int height = 0, afterDown = -1, afterUp = -1;
  run.fake.keys("PGDOWN");
  run.fake.call([&] {
    height = run.program.layout().pane(ViewMode::DefFile).height;
    afterDown = run.program.defText().currentLine;
  });
  run.fake.keys("DOWN PGUP");
  run.fake.call([&] { afterUp = run.program.defText().currentLine; });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  ASSERT_GT(height, 1);
  // Down a page: the window moves by its height and the last row is current.
  EXPECT_EQ(afterDown, 2 * height - 1);
  // DOWN scrolled the window one line on; up a page lands on its new top.
  EXPECT_EQ(afterUp, 1);
}

// A line wider than the screen is edited in its first screen width; the
// rest stays as it was instead of being cut off.
TEST(DefEditor, EditingALongLineKeepsWhatLiesBeyondTheScreen) {
  const std::string tail(60, 'T');
  const std::string longLine = "R " + std::string(78, 'a') + tail;
  EditorRun run({"BWX 3.10", longLine});
  run.fake.keys("DOWN F3 HOME DEL ENTER F9 F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(readFile(run.defPath), crlf({"BWX 3.10", longLine.substr(1)}));
}

TEST(DefEditor, CompileJumpsToTheFirstFaultAndListsTheFaults) {
  EditorRun run({"BWX 3.10", "/A", "U8 1 a", "U8 n b", "X 1 c"});
  std::string firstEntry, secondEntry;
  run.fake.keys("F2");
  run.captureSideField();
  run.fake.call([&] {
    const int top = run.program.layout().pane(ViewMode::ErrorsView).top;
    firstEntry = run.fake.row(top + 1);
    secondEntry = run.fake.row(top + 2);
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.sideField, "    4/5    ");
  EXPECT_EQ(firstEntry.rfind(" Line    4: Label not found", 0), 0u) << firstEntry;
  EXPECT_EQ(secondEntry.rfind(" Line    5: Invalid ID", 0), 0u) << secondEntry;
}

TEST(DefEditor, ErrorKeysWalkTheFaultsAndBeepWithoutOne) {
  EditorRun run({"BWX 3.10", "/A", "X 1", "U8 1", "X 2", "X 3"});
  std::vector<int> lines;
  auto note = [&] { run.fake.call([&] { lines.push_back(run.program.defText().currentLine); }); };
  run.fake.keys("F2");
  note();
  run.fake.keys("F6");
  note();
  run.fake.keys("F6 F6");  // the second finds no later fault and beeps
  note();
  run.fake.keys("CTRLF6");
  note();
  run.fake.keys("CTRLF5");
  note();
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(lines, (std::vector<int>{2, 4, 5, 4, 2}));
  EXPECT_EQ(run.fake.bells(), 1);
}

TEST(DefEditor, ListOpensTheMenuAndTheChoiceBecomesCurrent) {
  EditorRun run({"BWX 3.10", "/A", "U8 1 a", "/B", "U8 1 b"});
  run.fake.keys("F2 DOWN ENTER");
  run.captureSideField();
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(run.sideField, "    4/5    ");
}

TEST(DefEditor, StarJumpsToTheEmbeddedStructureAndBeepsElsewhere) {
  EditorRun run({"BWX 3.10", "/A", "* 1  b", "U8 1", "/B", "U8 1 b"});
  int onTitle = -1, afterBeep = -1;
  run.fake.keys("DOWN DOWN *");
  run.fake.call([&] { onTitle = run.program.defText().currentLine; });
  run.fake.keys("DOWN *");
  run.fake.call([&] { afterBeep = run.program.defText().currentLine; });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(onTitle, 4);
  EXPECT_EQ(afterBeep, 5);
  EXPECT_EQ(run.fake.bells(), 1);
}

TEST(DefEditor, KeyBarFollowsTheState) {
  EditorRun run(kFour);
  std::string before, after;
  auto bar = [&](std::string& out) {
    run.fake.call([&] {
      const KeyBarSet& set = run.program.console().bars.defFile;
      out = std::string(set.ctrl.labels.data() + 6, 6) +
            std::string(set.ctrl.labels.data() + 48, 6) + char('0' + set.plain.flags[8]) +
            char('0' + set.plain.flags[5]);
    });
  };
  bar(before);
  run.fake.keys("CTRLF2 CTRLF9 DOWN DEL F2");
  bar(after);
  run.fake.keys("F10 N");
  ASSERT_EQ(run.run(), 0);
  // Hidden-structures label, test-mode label, Save flag, NextEr flag.
  EXPECT_EQ(before, "HidOn TstOn 00");
  EXPECT_EQ(after, "HidOffTstOff11");
}

// The editor's search runs over the text in memory with its own record; a
// hit makes the line holding it current.
TEST(DefEditor, SearchFindsLinesOfTheTextInMemory) {
  const Lines def = {"BWX 3.10", "/Alpha", "U8 1 first", "/Beta", "U16 1 second", "U16 2 third"};
  struct Case {
    const char* name;
    std::string keys;  // from line 1
    int line;          // current line afterwards (index)
    int bells = 0;
  };
  const Case cases[] = {
      {"letters match whatever their case", "F7 'u16' ENTER", 4},
      {"search-next goes on from the hit", "F7 'u16' ENTER CTRLF7", 5},
      {"every search-next key repeats", "F7 'u16' ENTER SHIFTF7", 5},
      {"a search starts at the current line", "CTRLEND F7 'u16' ENTER", 5},
      {"backward from the current line", "CTRLEND F7 'alpha' F2 ENTER", 1},
      {"nothing found leaves the line", "DOWN DOWN F7 'alpha' ENTER ESCAPE", 2, 1},
      {"search-next without a pattern opens the dialog", "CTRLENTER 'beta' ENTER", 3},
      {"an edit not yet saved is searched",
       "DOWN DOWN F3 END 'zz' ENTER ESCAPE CTRLHOME F7 'firstzz' ENTER", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRun run(def);
    int line = -1;
    run.fake.keys(c.keys);
    run.fake.call([&] { line = run.program.defText().currentLine; });
    run.fake.keys("F10 N");
    ASSERT_EQ(run.run(), 0);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(run.fake.bells(), c.bells);
    EXPECT_EQ(readFile(run.defPath), crlf(def));
  }
}

// The two searches keep their own patterns: a pattern typed in the editor
// is not the one the dump view's search-next looks for.
TEST(DefEditor, SearchKeepsItsOwnRecord) {
  EditorRun run({"BWX 3.10", "/A", "U8 1 xyz"});
  std::string dumpPattern, defPattern;
  run.fake.keys("F7 'xyz' ENTER");
  run.fake.call([&] {
    dumpPattern.assign(reinterpret_cast<const char*>(run.program.dumpSearch().pattern.data()),
                       run.program.dumpSearch().patternLength);
    defPattern.assign(reinterpret_cast<const char*>(run.program.defSearch().pattern.data()),
                      run.program.defSearch().patternLength);
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(defPattern, "xyz");
  EXPECT_EQ(dumpPattern, "");
}

// The mouse in the definition editor: a click on a line makes it current,
// the wheel moves three lines (with Shift a page, as PgDn does), and a
// click on another pane makes that view current.
TEST(DefEditor, TheMouseSelectsLinesScrollsAndSwitchesPanes) {
  Lines def = {"BWX 3.10"};
  for (int i = 0; i < 30; ++i) def.push_back("; line " + std::to_string(i));
  auto press = [](int row, int col) {
    return MouseReport{MouseAction::Press, MouseButton::Left, row, col, 0};
  };
  auto wheel = [](int row, unsigned mods = 0) {
    return MouseReport{MouseAction::WheelDown, MouseButton::None, row, 5, mods};
  };
  struct Case {
    const char* name;
    std::vector<MouseReport> reports;
    const char* keys;  // the same by keys, the measure; empty: line stays 0
    ViewMode mode;     // current afterwards
  };
  // At 25 rows the definition pane's title is row 11, its lines rows 12..16.
  const Case cases[] = {
      {"a click on the second line", {press(13, 4)}, "DOWN", ViewMode::DefFile},
      {"a click on the fifth line", {press(16, 70)}, "DOWN DOWN DOWN DOWN", ViewMode::DefFile},
      {"the wheel", {wheel(14)}, "DOWN DOWN DOWN", ViewMode::DefFile},
      {"Shift and the wheel", {wheel(14, kMouseShift)}, "PGDOWN", ViewMode::DefFile},
      {"the wheel over the dump", {wheel(5)}, "", ViewMode::DefFile},
      {"a click on the dump", {press(5, 5)}, "", ViewMode::AsciiDump},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int byMouse = -1, byKeys = -1;
    ViewMode mode = ViewMode::DefFile;
    EditorRun m(def);
    m.fake.call([&] { ASSERT_EQ(m.program.layout().pane(ViewMode::DefFile).top, 11); });
    for (const MouseReport& r : c.reports) m.fake.mouse(r);
    m.fake.call([&] {
      byMouse = m.program.defText().currentLine;
      mode = m.program.modes().currentMode;
    });
    m.fake.keys("F10");
    EXPECT_EQ(m.run(), 0);
    EditorRun k(def);
    k.fake.keys(c.keys);
    k.fake.call([&] { byKeys = k.program.defText().currentLine; });
    k.fake.keys("F10");
    EXPECT_EQ(k.run(), 0);
    EXPECT_EQ(byMouse, byKeys);
    EXPECT_EQ(mode, c.mode);
  }
}

}  // namespace
}  // namespace bwx
