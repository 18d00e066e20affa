#include "layout/view_switch.h"

#include <gtest/gtest.h>

#include "console/keyboard.h"
#include "layout/layout.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// What nextViewMode works on: the panes' key maps, the view selection and
// the keyboard that beeps.
struct Switching {
  FakePlatform fake;
  Keyboard keyboard{fake};
  Layout layout;
  ViewSelection modes;
  ViewMode next(ViewMode mode, KeyCode key) {
    return nextViewMode(layout, modes, keyboard, mode, key);
  }
};

// Expected result of each view-switch key (in kViewSwitchKeys order) while
// the remembered dump is the hex dump: A ASCII, H hex, D definitions,
// S structure, E errors, Q quit, and T for ToggleDump (view stays, the
// remembered dump flips). LastDump shows as H because hex was remembered.
struct MapCase {
  ViewMode mode;
  const char* results;
};
constexpr MapCase kMaps[] = {
    {ViewMode::AsciiDump, "QQDSHHAHDS"},     {ViewMode::DefFile, "QHSHETAHDS"},
    {ViewMode::StructureView, "QHHDTTAHDS"}, {ViewMode::HexDump, "QQDSAAAHDS"},
    {ViewMode::ErrorsView, "QHHDDTAHDS"},
};

ViewMode fromLetter(char c, ViewMode mode) {
  switch (c) {
    case 'A': return ViewMode::AsciiDump;
    case 'H': return ViewMode::HexDump;
    case 'D': return ViewMode::DefFile;
    case 'S': return ViewMode::StructureView;
    case 'E': return ViewMode::ErrorsView;
    case 'Q': return ViewMode::Quit;
    default: return mode;
  }
}

TEST(NextViewMode, FollowsAllFiveKeyMaps) {
  for (const MapCase& m : kMaps) {
    for (int k = 0; k < 10; ++k) {
      Switching p;
      p.modes.currentMode = m.mode;
      p.modes.rememberedDump = ViewMode::HexDump;
      const char want = m.results[k];
      SCOPED_TRACE(testing::Message() << "mode " << index(m.mode) << " key " << k);
      EXPECT_EQ(p.next(m.mode, kViewSwitchKeys[k]), fromLetter(want, m.mode));
      EXPECT_EQ(p.modes.rememberedDump, want == 'T' ? ViewMode::AsciiDump : ViewMode::HexDump);
      EXPECT_EQ(p.fake.bells(), 0);
    }
  }
}

TEST(NextViewMode, ToggleDumpFlipsBothWays) {
  Switching p;
  p.modes.currentMode = ViewMode::StructureView;
  EXPECT_EQ(p.next(ViewMode::StructureView, key::BACKSPACE), ViewMode::StructureView);
  EXPECT_EQ(p.modes.rememberedDump, ViewMode::HexDump);
  EXPECT_EQ(p.next(ViewMode::StructureView, key::BACKSPACE), ViewMode::StructureView);
  EXPECT_EQ(p.modes.rememberedDump, ViewMode::AsciiDump);
  EXPECT_EQ(p.next(ViewMode::StructureView, key::ESCAPE), ViewMode::AsciiDump);
}

TEST(NextViewMode, OtherKeyBeepsAndKeepsView) {
  Switching p;
  for (KeyCode k : {key::F1, key::ENTER, KeyCode{'x'}, key::ALTF5, key::CTRLF10}) {
    p.modes.currentMode = ViewMode::DefFile;
    EXPECT_EQ(p.next(ViewMode::DefFile, k), ViewMode::DefFile);
  }
  EXPECT_EQ(p.fake.bells(), 1);  // the rest fall inside the ten-second limit
  EXPECT_EQ(p.modes.rememberedDump, ViewMode::AsciiDump);
}

}  // namespace
}  // namespace bwx
