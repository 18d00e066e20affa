/*
 * Runs a Frame on a fake platform and compares the characters and attributes it leaves on the
 * screen. Framed starts the screen, lays out the panes and hands the frame five logging views; a
 * test then sets modes, titles or entries and draws. Title lines, pane titles and side fields are
 * read back from the fake's rows, while the order in which pane bodies are drawn is read from one
 * log string that the views share. The resize tests queue a size change with keys and callbacks,
 * and nextModalEvent works through them in that order.
 */
#include "layout/frame.h"

#include <gtest/gtest.h>

#include <array>

#include "../support/file_window_probe.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// A view that notes each drawing of its pane ("name " or "name* " when
// drawn as the current view's) and answers the frame's questions as set.
struct LoggingView final : View {
  // title copies the member name, not the parameter: n has been moved from by then, and name is
  // declared, and so initialised, before title.
  LoggingView(std::string n, std::string& l) : name(std::move(n)), log(l), title(name) {}
  void drawPane(PaneState state) const override {
    log += name + (state == PaneState::Active ? "* " : " ");
  }
  void run() override {}
  std::string_view paneTitle() const override { return title; }
  std::optional<StructureTitle> titleFields() const override { return fields; }
  bool hasEntries() const override { return entries; }

  std::string name;
  // Shared by the five views of a Framed, so that the order of drawing across views shows in one
  // string.
  std::string& log;
  std::string title;
  std::optional<StructureTitle> fields;
  bool entries = false;
};

// A frame over a started screen and layout, with views that log.
struct Framed {
  // The screen has to be up before initLayout, which shares out its rows. The views are passed in
  // the same order that view() indexes by mode.
  explicit Framed(int rows = 25, int cols = 80) : fake(rows, cols), console(fake) {
    console.screen.consoleStart();
    initLayout(layout, console);
    frame.setViews({&ascii, &def, &structure, &hex, &errors});
  }
  LoggingView& view(ViewMode m) {
    std::array<LoggingView*, kViewCount> all{&ascii, &def, &structure, &hex, &errors};
    return *all[index(m)];
  }
  // Declaration order matters here: console is built on fake, the views bind to log, and frame is
  // built from console, layout, modes and viewed.
  FakePlatform fake;
  Console console;
  Layout layout;
  ViewSelection modes;
  ViewedFile viewed;
  std::string log;
  LoggingView ascii{"ascii", log}, def{"def", log}, structure{"struct", log}, hex{"hex", log},
      errors{"errors", log};
  Frame frame{console, layout, modes, viewed};
};

// The cursor starts in column 25 in each form. Up to 4 GiB it has 8 digits, and the size ends at
// column 53 whether the 10 places after the cursor hold "(00000010)" or blanks.
TEST(TitleLine, ShowsCursorAndSizeInEveryForm) {
  struct Case {
    ViewMode mode;
    bool fields;
    bool split;
    FileOffset cursor, size;
    const char* want;
  };
  const Case cases[] = {
      {ViewMode::AsciiDump, false, false, 0, 0,
       "                         00000000                   0"},
      {ViewMode::HexDump, false, false, 0x1234ABCD, 123456789,
       "                         1234ABCD           123456789"},
      {ViewMode::StructureView, true, false, 0x1234ABCD, 123456789,
       "        5/10             1234ABCD(00000010) 123456789"},
      {ViewMode::StructureView, true, true, 0x1234ABCD, 123456789,
       " bits 3-5                1234ABCD(00000010) 123456789"},
      {ViewMode::StructureView, false, false, 0x1234ABCD, 123456789,
       "                         1234ABCD           123456789"},
      // A 10-digit size under 4 GiB takes the blank in front of it.
      {ViewMode::HexDump, false, false, 0xFFFFFFFE, 4294967295,
       "                         FFFFFFFE          4294967295"},
      // Past 4 GiB the cursor takes the digits of the last offset and the
      // size the places of the largest size with that many digits.
      {ViewMode::HexDump, false, false, 0x123456789A, 1ull << 40,
       "                         123456789A           1099511627776"},
      {ViewMode::StructureView, true, true, 0x123456789A, 1ull << 40,
       " bits 3-5                123456789A(00000010) 1099511627776"},
      {ViewMode::HexDump, false, false, 0x7FFFFFFFFFFFFFFE, kMaxFileSize,
       "                         7FFFFFFFFFFFFFFE           9223372036854775807"},
      {ViewMode::StructureView, true, false, 0x100000000, kMaxFileSize,
       "        5/10             0000000100000000(00000010) 9223372036854775807"},
  };
  for (const Case& c : cases) {
    Framed f;
    f.modes.currentMode = c.mode;
    f.viewed.cursor = c.cursor;
    // Gives the file window a length without a file of that size, which lets the cases go up to
    // kMaxFileSize.
    FileWindowProbe::pretendLength(f.viewed.file, c.size);
    // The 0x10 appears as "(00000010)". The 4 is counted from zero and shown as 5, giving "5/10";
    // when split is set, the "bits 3-5" text is shown instead. Without fields the structure view
    // gets the same line as a dump.
    if (c.fields) f.structure.fields = StructureTitle{c.split, "bits 3-5", 0x10, 4, 10};
    EXPECT_EQ(f.frame.titleLineText(), c.want);
  }
}

TEST(TitleLine, EndsWithTheProductLabelAndFill) {
  Framed f;
  f.frame.drawTitleLine();
  std::string head = f.frame.titleLineText() + " \xBA" + std::string(productLabel());
  std::string row = f.fake.row(0);
  EXPECT_EQ(row.substr(0, head.size()), head);
  // The fill runs from the label to the last of the 80 columns. The subtraction is unsigned, so
  // head must not be longer than the row.
  EXPECT_EQ(row.substr(head.size()), std::string(80 - head.size(), '\xB1'));
  EXPECT_EQ(f.fake.cell(0, 79).attr, 0x70);
}

// The title rule covers columns 11 to 68, 58 in all. Two brackets and at least one rule character
// at each end leave 54 for the text. A title of 7 takes 9 columns with its brackets, and (58 - 9)
// / 2 = 24 puts the opening one in column 35.
TEST(PaneTitle, CentredAndCutFromTheLeft) {
  struct Case {
    std::size_t length;
    int open;      // column of the opening bracket
    char bracket;  // '[' or '<' when cut
    std::size_t shown;
  };
  for (Case c : {Case{0, 39, '[', 0}, Case{54, 12, '[', 54}, Case{55, 12, '<', 54},
                 Case{200, 12, '<', 54}, Case{7, 35, '[', 7}}) {
    Framed f;
    std::string name;
    // Running letters show which end was cut: at length 55 the shown text has to begin with 'b',
    // at length 200 with the letter for 146 % 26 = 16, 'q'.
    for (std::size_t i = 0; i < c.length; ++i) name.push_back(static_cast<char>('a' + i % 26));
    f.ascii.title = name;
    f.frame.drawPaneTitle(ViewMode::AsciiDump, PaneState::Active);
    const std::string row = f.fake.row(1);
    SCOPED_TRACE(testing::Message() << "title of " << c.length);
    EXPECT_EQ(row[c.open], c.bracket);
    EXPECT_EQ(row.substr(c.open + 1, c.shown), name.substr(c.length - c.shown));
    EXPECT_EQ(row[c.open + 1 + c.shown], ']');
    EXPECT_EQ(row[11], '\xCD');
    EXPECT_EQ(row[68], '\xCD');
    EXPECT_EQ(f.fake.cell(1, 11).attr, 0x1F);
  }
}

// "[BWX.DEF]" is 9 wide, so 49 rule characters remain; the odd one goes to the right, 24 before
// and 25 after. An inactive pane also has a different rule character from an active one.
TEST(PaneTitle, InactiveRuleAndColour) {
  Framed f;
  f.def.title = "BWX.DEF";
  f.frame.drawPaneTitle(ViewMode::DefFile, PaneState::Inactive);
  EXPECT_EQ(f.fake.row(11).substr(11, 58),
            std::string(24, '\xC4') + "[BWX.DEF]" + std::string(25, '\xC4'));
  EXPECT_EQ(f.fake.cell(11, 11).attr, 0x07);
}

// The errors and structure views share the bottom pane. Entries bring up the errors title only
// while the definition view is current; the errors view shows its own title even with an empty
// list, and a dump or the structure view leaves the structure title there.
TEST(PaneTitles, BottomPaneShowsErrorsWhileTheListHasEntries) {
  struct Case {
    ViewMode current;
    bool errors;
    const char* bottom;
    std::uint8_t attr;
  };
  for (Case c : {Case{ViewMode::DefFile, true, "[**Errors**]", 0x47},
                 Case{ViewMode::DefFile, false, "[HEADER]", 0x2F},
                 Case{ViewMode::ErrorsView, false, "[**Errors**]", 0x4F},
                 Case{ViewMode::StructureView, true, "[HEADER]", 0x2E},
                 Case{ViewMode::AsciiDump, true, "[HEADER]", 0x2F}}) {
    Framed f;
    f.modes.currentMode = c.current;
    f.structure.title = "HEADER";
    f.errors.title = "**Errors**";
    f.errors.entries = c.errors;
    f.frame.drawPaneTitles();
    EXPECT_NE(f.fake.row(17).find(c.bottom), std::string::npos) << f.fake.row(17);
    // Column 20 lies on the rule, left of both titles, so it carries the pane's colour: 0x47 and
    // 0x2F when inactive, 0x4F and 0x2E when active.
    EXPECT_EQ(f.fake.cell(17, 20).attr, c.attr);
  }
}

TEST(PaneTitles, TopPaneShowsTheRememberedDump) {
  Framed f;
  f.modes.currentMode = ViewMode::DefFile;
  f.modes.rememberedDump = ViewMode::HexDump;
  // Sets the hex pane's inactive colour to a value of its own, so that the check on row 1 can tell
  // it from the ASCII pane in the same area.
  f.layout.pane(ViewMode::HexDump).colours[0] = 0x33;
  f.frame.drawPaneTitles();
  EXPECT_EQ(f.fake.cell(1, 20).attr, 0x33);
  EXPECT_EQ(f.fake.cell(11, 20).attr, 0x0F);  // the definition pane is active
}

// The side fields fill columns 0 to 10 and 69 to 79, on both sides of the title rule. Longer text
// loses its end, shorter text is padded with blanks so that nothing older remains.
TEST(SideFields, ElevenCharactersEachEnd) {
  Framed f;
  Screen& s = f.console.screen;
  drawPaneSideFields(s, f.layout.pane(ViewMode::DefFile), PaneState::Active, "0123456789ABC", "x");
  drawPaneSideFields(s, f.layout.pane(ViewMode::StructureView), PaneState::Inactive, "left",
                     "right");
  EXPECT_EQ(f.fake.row(11).substr(0, 11), "0123456789A");
  EXPECT_EQ(f.fake.row(11).substr(69), "x          ");
  EXPECT_EQ(f.fake.cell(11, 0).attr, 0x0F);
  EXPECT_EQ(f.fake.row(17).substr(0, 11), "left       ");
  EXPECT_EQ(f.fake.cell(17, 79).attr, 0x2F);
}

// With no resize pending, redraw leaves out the current view's own pane and draws the others from
// top to bottom. No name in the expected logs has a star, since those panes are inactive.
TEST(Redraw, DrawsTheOtherViewsPanes) {
  struct Case {
    ViewMode current;
    bool errors;
    bool zoomed;
    const char* want;
  };
  const Case cases[] = {
      {ViewMode::AsciiDump, false, false, "def struct "},
      {ViewMode::HexDump, true, false, "def struct "},
      {ViewMode::DefFile, false, false, "hex struct "},
      {ViewMode::DefFile, true, false, "hex errors "},
      {ViewMode::StructureView, false, false, "hex def "},
      {ViewMode::ErrorsView, true, false, "hex def "},
      {ViewMode::StructureView, false, true, ""},
      {ViewMode::DefFile, true, true, ""},
  };
  for (const Case& c : cases) {
    Framed f;
    f.modes.currentMode = c.current;
    f.modes.rememberedDump = ViewMode::HexDump;
    f.errors.entries = c.errors;
    // Zooms the current view's pane. The other panes are then covered, so redraw has to log
    // nothing.
    if (c.zoomed) f.frame.layoutCommand(c.current, key::ALTF9);
    f.frame.redraw();
    EXPECT_EQ(f.log, c.want) << "view " << index(c.current);
  }
}

TEST(Frame, AResizeWhileAViewWaitsRepaintsAtOnce) {
  Framed f;
  f.modes.currentMode = ViewMode::DefFile;
  f.fake.resize(30, 90);
  std::string seen;
  // Copies the log between the resize and the key, which shows that the repaint did not wait for a
  // key.
  f.fake.call([&] { seen = f.log; });
  f.fake.key(key::ESCAPE);
  EXPECT_EQ(nextModalEvent(f.console, f.frame.input(nullptr)).key, key::ESCAPE);
  // The view's own pane first, then the others, all on the new layout.
  EXPECT_EQ(seen, "def* ascii struct ");
  EXPECT_EQ(f.console.screen.rows(), 30);
  EXPECT_EQ(f.console.screen.columns(), 90);
  // The title on row 1 and 12 content lines below it put the next title on row 14.
  EXPECT_EQ(f.layout.pane(ViewMode::DefFile).top, 14);  // 9, 5, 6 scaled to 12, 6, 7
}

// An open window sits on the old screen, so the new size is held back: keys still arrive, but no
// pane is drawn and the row count stays at 25. The first redraw after closeWindow takes over the
// size.
TEST(Frame, AResizeWhileAWindowIsOpenWaitsForItToClose) {
  Framed f;
  f.console.screen.openWindow(
      1, 10, f.console.screen.buildBox(1, 10, "", 'C', "", 'C', 0, nullptr, 'L'), 0x70, 0);
  f.fake.resize(30, 90);
  f.fake.key(key::ESCAPE);
  EXPECT_EQ(nextModalEvent(f.console, f.frame.input(nullptr)).key, key::ESCAPE);
  EXPECT_EQ(f.log, "");
  EXPECT_EQ(f.console.screen.rows(), 25);
  f.console.screen.closeWindow();
  f.frame.redraw();
  EXPECT_EQ(f.console.screen.rows(), 30);
  // Unlike a plain redraw, the one that takes over a new size also draws the current view's pane,
  // first and as active.
  EXPECT_EQ(f.log, "ascii* def struct ");
}

}  // namespace
}  // namespace bwx
