// Drawing a pane reads the state it shows and changes none of it: the
// scroll positions, the selections, the viewed file's cursor and mark stay
// as the views left them, however far out of the panes they are.

#include <gtest/gtest.h>

#include "../structure/structure_view_fixture.h"
#include "layout/frame.h"

namespace bwx {
namespace {

using test::bytesOf;
using test::StructureFixture;

// What the views keep, as drawing could disturb it.
struct Kept {
  explicit Kept(const Program& p)
      : currentLine(p.defText().currentLine),
        topLine(p.defText().topLine),
        currentError(p.defText().errors.currentError),
        errorTop(p.defText().errors.errorTop),
        topRow(p.structView().topRow),
        currentRow(p.structView().currentRow),
        firstShown(p.structure().rows[0].firstShown),
        cursor(p.viewedFile().cursor),
        markStart(p.viewedFile().mark.start),
        markLength(p.viewedFile().mark.length) {}
  bool operator==(const Kept&) const = default;
  int currentLine, topLine, currentError, errorTop, topRow, currentRow;
  std::uint32_t firstShown;
  FileOffset cursor, markStart, markLength;
};

TEST(PaneDrawing, LeavesEveryViewsStateAsItWas) {
  std::vector<std::string> def{"/Rec", "U8 40 bytes"};
  for (int i = 0; i < 20; ++i) def.push_back("U8 1 b" + std::to_string(i));
  StructureFixture f(def, bytesOf({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                                   33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                   49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62}));
  ASSERT_TRUE(f.layOut());
  Program& p = f.program;
  for (int i = 0; i < 30; ++i) p.defText().errors.addError(i % 20, CompileError::InvalidId);
  // Every position far from where a view would scroll to show it.
  p.defText().currentLine = 20;
  p.defText().topLine = 0;
  p.defText().errors.currentError = 25;
  p.defText().errors.errorTop = 0;
  p.structView().currentRow = 18;
  p.structView().topRow = 0;
  f.row(0).currentElement = 39;
  f.row(0).firstShown = 0;
  p.viewedFile().cursor = 3;
  p.viewedFile().mark.start = 7;
  p.viewedFile().mark.length = 2;
  const Kept before(p);
  for (ViewMode current :
       {ViewMode::AsciiDump, ViewMode::DefFile, ViewMode::StructureView, ViewMode::ErrorsView}) {
    p.modes().currentMode = current;
    for (ViewMode m : {ViewMode::AsciiDump, ViewMode::HexDump, ViewMode::DefFile,
                       ViewMode::StructureView, ViewMode::ErrorsView})
      p.view(m).drawPane(m == current ? PaneState::Active : PaneState::Inactive);
    p.frame().redraw();
    EXPECT_TRUE(Kept(p) == before) << "current view " << index(current);
  }
  // The panes show the positions as the views would scroll to them.
  const int defRow = p.layout().pane(ViewMode::DefFile).top + 1;
  const int defHeight = p.layout().pane(ViewMode::DefFile).height;
  // Line 20 (lines 0 to 2 are the signature, the title and the first field).
  EXPECT_EQ(f.fake.row(defRow + defHeight - 1).substr(0, 9), "U8 1 b17 ");
}

}  // namespace
}  // namespace bwx
