// The errors view through a whole program: its pane, its keys and the road
// from an entry to the faulty line in the definition editor.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../core/program_runner.h"

namespace bwx {
namespace {

using test::crlf;
using Lines = std::vector<std::string>;

using test::readFile;

// Faults on lines 3 and 5 (indices 2 and 4).
const Lines kFaulty = {"BWX 3.10", "/A", "X 1 a", "U8 1 b", "X 2 c", "U8 1 d"};

struct ErrorsRun : test::ProgramRun {
  explicit ErrorsRun(const Lines& def) {
    defPath = dir.write("t.DEF", crlf(def));
    dataPath = dir.write("d.bin", std::string(16, '\x41'));
    fake.keys("TAB");  // into the definition editor
  }
  int run() { return ProgramRun::run({dataPath, defPath}); }
  std::string errorsRow(int r) const {
    return fake.row(program.layout().pane(ViewMode::ErrorsView).top + r);
  }
  ScreenAttribute errorsAttr(int r) const {
    return fake.cell(program.layout().pane(ViewMode::ErrorsView).top + r, 1).attr;
  }
  std::string defPath, dataPath;
};

TEST(ErrorsView, AnEmptyListShowsNothingAndIgnoresTheMovementAndTwoSwitchKeys) {
  ErrorsRun run({"BWX 3.10", "/A", "U8 1"});
  std::string title, firstRow;
  ViewMode mode = ViewMode::Quit, dump = ViewMode::Quit;
  run.fake.keys("BACKSPACE DOWN END PGDOWN CTRLEND BACKTAB CTRLBACKSPACE");
  run.fake.call([&] {
    title = run.errorsRow(0);
    firstRow = run.errorsRow(1);
    mode = run.program.modes().currentMode;
    dump = run.program.modes().rememberedDump;
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(title.substr(69), "    0/0    ");
  EXPECT_EQ(firstRow, std::string(80, ' '));
  EXPECT_EQ(mode, ViewMode::ErrorsView);
  EXPECT_EQ(dump, ViewMode::AsciiDump);
  EXPECT_EQ(run.program.defText().errors.currentError, 0);
}

// DOWN selects the second fault, the editor pane follows it, and ENTER edits
// that line at once; the stored edit goes on with the next line.
TEST(ErrorsView, EnterEditsTheSelectedFaultsLine) {
  ErrorsRun run(kFaulty);
  std::string first, title;
  int editorLine = -1;
  run.fake.keys("F2 BACKSPACE");
  run.fake.call([&] { first = run.errorsRow(1); });
  run.fake.keys("DOWN");
  run.fake.call([&] {
    title = run.errorsRow(0);
    editorLine = run.program.defText().currentLine;
  });
  run.fake.keys("ENTER 'U8 2 c' ENTER ESCAPE F9 F10");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(first.rfind(" Line    3: Invalid ID", 0), 0u) << first;
  EXPECT_EQ(title.substr(69), "    2/2    ");
  EXPECT_EQ(editorLine, 4);
  EXPECT_EQ(readFile(run.defPath), crlf({"BWX 3.10", "/A", "X 1 a", "U8 1 b", "U8 2 c", "U8 1 d"}));
}

// Under the editor, the entry at or after the current line is selected, and
// it shows in the cursor colour only while it is on that very line.
TEST(ErrorsView, UnderTheEditorTheSelectionFollowsTheCurrentLine) {
  ErrorsRun run(kFaulty);
  ScreenAttribute onFault[2] = {}, between[2] = {};
  std::int16_t selectedBetween = -1;
  run.fake.keys("F2");
  run.fake.call([&] { onFault[0] = run.errorsAttr(1), onFault[1] = run.errorsAttr(2); });
  run.fake.keys("DOWN");
  run.fake.call([&] {
    between[0] = run.errorsAttr(1), between[1] = run.errorsAttr(2);
    selectedBetween = run.program.defText().errors.currentError;
  });
  run.fake.keys("F10");
  ASSERT_EQ(run.run(), 0);
  const Pane& pane = run.program.layout().pane(ViewMode::ErrorsView);
  EXPECT_EQ(onFault[0], pane.colour(PaneRole::Cursor));
  EXPECT_EQ(onFault[1], pane.colour(PaneRole::Text));
  EXPECT_EQ(selectedBetween, 1);
  EXPECT_EQ(between[0], pane.colour(PaneRole::Text));
  EXPECT_EQ(between[1], pane.colour(PaneRole::Text));
}

TEST(ErrorsView, DeletingAFaultyLineDropsItsEntryAndShiftsTheRest) {
  ErrorsRun run(kFaulty);
  std::string first, second;
  run.fake.keys("F2 DEL BACKSPACE");
  run.fake.call([&] {
    first = run.errorsRow(1);
    second = run.errorsRow(2);
  });
  run.fake.keys("F10 N");
  ASSERT_EQ(run.run(), 0);
  EXPECT_EQ(first.rfind(" Line    4: Invalid ID", 0), 0u) << first;
  EXPECT_EQ(second, std::string(80, ' '));
}

}  // namespace
}  // namespace bwx
