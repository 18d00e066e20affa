// The dump views' key loop through a whole program on the fake platform:
// the prompts of go-to and line width, view switching, zoom and resize.

#include "views/dump_view.h"

#include <gtest/gtest.h>

#include <string>

#include "../core/program_runner.h"
#include "console/line_editor.h"

namespace bwx {
namespace {

using test::ProgramRun;

constexpr int kFirstRow = 2;  // first content row of the dump pane at 25 rows

// Bytes 'A', 'B', ... repeating over the 26 letters.
std::string letters(std::size_t n) {
  std::string s(n, ' ');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('A' + i % 26);
  return s;
}

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// Runs keys on a file of size letters, then F10; returns the cursor and
// what the screen showed at the end.
struct DumpRun {
  explicit DumpRun(std::size_t size) { file = r.dir.write("data.bin", letters(size)); }
  void keys(const std::string& k) { r.fake.keys(k); }
  void look(std::string& into) {
    r.fake.call([this, &into] { into = r.screen(); });
  }
  int run() {
    r.fake.keys("F10");
    return r.run({file});
  }
  FileOffset cursor() const { return r.program.viewedFile().cursor; }
  ProgramRun r;
  std::string file;
};

TEST(DumpView, GoToTakesHexEntriesRelativeToTheCursor) {
  DumpRun d(0x200);
  std::string prompt, title;
  FileOffset afterPlus = 0;
  d.keys("F5");
  d.look(prompt);
  d.keys("'+10' ENTER");
  d.r.fake.call([&] { afterPlus = d.cursor(); });
  d.keys("F5 '-4' ENTER");
  d.r.fake.call([&] { title = d.r.fake.row(0); });
  EXPECT_EQ(d.run(), 0);
  EXPECT_TRUE(shows(prompt, "Goto(Hex): 0")) << prompt;
  EXPECT_TRUE(shows(prompt, "(00000000 - 000001FF)")) << prompt;
  EXPECT_EQ(afterPlus, 0x10u);
  EXPECT_EQ(d.cursor(), 0x0Cu);
  EXPECT_EQ(title.substr(25, 8), "0000000C");
}

// "#" takes decimal digits, "0x" may lead hex ones, and either can be a
// distance from the cursor; the prompt names the forms.
// The prompt says, under the field while the entry is typed, which form it
// reads and where that leads.
TEST(DumpView, GoToTakesDecimalAndPrefixedHexForms) {
  struct Case {
    const char* entry;
    FileOffset from, to;
    const char* reading;
  } cases[] = {
      {"#64", 0, 64, "Read as decimal 64 = offset 00000040"},
      {"+#100", 0x10, 0x10 + 100, "Read as cursor + decimal 100 = offset 00000074"},
      {"-0x20", 0x100, 0xE0, "Read as cursor - hex 20 = offset 000000E0"},
      {"0x1F", 0, 0x1F, "Read as hex 1F = offset 0000001F"},
      {"-#16", 0x40, 0x30, "Read as cursor - decimal 16 = offset 00000030"},
      {"64", 0, 0x64, "Read as hex 64 = offset 00000064"},
  };
  for (const Case& c : cases) {
    DumpRun d(0x200);
    std::string prompt, typed;
    if (c.from != 0) d.keys("F5 '" + formatInRadix(c.from, 16) + "' ENTER");
    d.keys("F5");
    d.look(prompt);
    d.keys(std::string("'") + c.entry + "'");
    d.look(typed);
    d.keys("ENTER");
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.cursor(), c.to) << c.entry;
    EXPECT_TRUE(shows(prompt, "#dec +/-")) << prompt;
    EXPECT_TRUE(shows(typed, c.reading)) << typed;
  }
}

TEST(DumpView, GoToBeyondTheFileKeepsThePromptOpen) {
  DumpRun d(0x200);
  std::string error, again;
  FileOffset accepted = 0;
  d.keys("F5 '1000' ENTER");
  d.look(error);
  d.keys("x");
  d.look(again);
  d.keys("BACKSPACE ENTER");  // the text as it was left, less one digit
  d.r.fake.call([&] { accepted = d.cursor(); });
  d.keys("F5 '1000' ENTER x ESCAPE");
  EXPECT_EQ(d.run(), 0);
  EXPECT_TRUE(shows(error, "Value out of range")) << error;
  EXPECT_FALSE(shows(again, "Value out of range"));
  EXPECT_TRUE(shows(again, "Goto(Hex): 1000")) << again;
  EXPECT_EQ(accepted, 0x100u);
  EXPECT_EQ(d.cursor(), 0x100u) << "a cancelled go-to keeps the cursor";
}

TEST(DumpView, LineWidthKeysAndPrompt) {
  struct Case {
    const char* keys;
    std::uint32_t width;
    const char* message = "";  // shown after keys; then "x ESCAPE" ends the prompt
  } cases[] = {
      {"+", 81},
      {"-", 79},
      {"F4 '16' ENTER", 16},
      {"F4 '0x20' ENTER", 32},  // C-style prefixes
      {"F4 '+4' ENTER", 84},    // relative to the width
      {"F4 '0' ENTER", 80, "Value out of range"},
      {"F4 '12a' ENTER", 80, "Invalid value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    DumpRun d(300);
    std::string screen;
    d.keys(c.keys);
    d.look(screen);
    if (*c.message) d.keys("x ESCAPE");
    EXPECT_EQ(d.run(), 0);
    EXPECT_EQ(d.r.program.dump().lineWidth, c.width);
    if (*c.message) {
      EXPECT_TRUE(shows(screen, c.message)) << screen;
      continue;
    }
    // The side field names the width (its last cell is the triangle); the
    // first line holds that many bytes.
    char side[16];
    std::snprintf(side, sizeof side, "%5u/%4.4X", c.width, c.width);
    std::string title = screen.substr(81, 80), line = screen.substr(81 * kFirstRow, 80);
    EXPECT_EQ(title.substr(69, 10), side);
    EXPECT_EQ(title[79], c.width > 80 ? '\x10' : ' ');
    std::string want = letters(std::min<std::uint32_t>(c.width, 80));
    EXPECT_EQ(line.substr(0, want.size()), want);
    EXPECT_EQ(line.find_last_not_of(' ') + 1, want.size());
  }
}

// Each prompt names what it asks for, and its field lies right after the
// label, over the value.
TEST(DumpView, TheWidthAndShiftPromptsSayWhatTheyAsk) {
  for (auto [key, field] :
       {std::pair{"F4", "Bytes per line: 80\xB0"}, std::pair{"CTRLF4", "Line shift: 0\xB0"}}) {
    DumpRun d(300);
    std::string screen;
    d.keys(key);
    d.look(screen);
    d.keys("ESCAPE");
    EXPECT_EQ(d.run(), 0);
    EXPECT_TRUE(shows(screen, field)) << screen;
  }
}

TEST(DumpView, BackspaceSwitchesBetweenAsciiAndHexKeepingTheCursor) {
  DumpRun d(100);
  std::string ascii, hex, back;
  ViewMode hexMode = ViewMode::Quit;
  Cell hexCursor{};
  d.keys("RIGHT RIGHT");
  d.look(ascii);
  d.keys("BACKSPACE");
  d.r.fake.call([&] {
    hex = d.r.screen();
    hexMode = d.r.program.modes().currentMode;
    hexCursor = d.r.fake.cell(kFirstRow, 7);
  });
  d.keys("BACKSPACE");
  d.look(back);
  EXPECT_EQ(d.run(), 0);
  const std::string row2 = "\n" + letters(6);
  EXPECT_TRUE(shows(ascii, row2)) << ascii;
  EXPECT_EQ(hexMode, ViewMode::HexDump);
  EXPECT_TRUE(shows(hex, "\n 41 42 43 44 45")) << hex;
  EXPECT_EQ(hexCursor.ch, '4');
  EXPECT_EQ(hexCursor.attr, 0x4E) << "the cursor stays on offset 2";
  EXPECT_TRUE(shows(back, row2));
  EXPECT_EQ(d.cursor(), 2u);
  EXPECT_EQ(d.r.program.modes().rememberedDump, ViewMode::AsciiDump);
}

TEST(DumpView, AltF9ZoomsTheDumpOverAllPanesAndBack) {
  DumpRun d(2000);
  std::string zoomed, unzoomed, altBar;
  d.keys("ALTF9");
  d.look(zoomed);
  d.r.fake.shift(kShiftAlt);
  d.r.fake.call([&] { altBar = d.r.fake.row(24); });
  d.r.fake.shift(0);
  d.keys("ALTF9");
  d.look(unzoomed);
  EXPECT_EQ(d.run(), 0);
  auto row = [](const std::string& screen, int r) { return screen.substr(81 * r, 80); };
  // 22 content rows from row 2 to row 23: line 9 where the definition
  // pane's title line was, line 21 right above the key bar.
  EXPECT_EQ(row(zoomed, 11).substr(0, 3), letters(9 * 80 + 3).substr(9 * 80));
  EXPECT_EQ(row(zoomed, 23).substr(0, 3), letters(21 * 80 + 3).substr(21 * 80));
  EXPECT_TRUE(shows(altBar, "UnZoom")) << altBar;
  EXPECT_TRUE(shows(row(unzoomed, 11), "\xC4\xC4\xC4")) << "the definition pane is back";
  EXPECT_FALSE(d.r.program.layout().zoomed());
}

TEST(DumpView, ResizeRepaintsWithoutAKey) {
  DumpRun d(300);
  std::string screen;
  d.r.fake.resize(30, 100);
  d.look(screen);
  EXPECT_EQ(d.run(), 0);
  auto row = [&](int r) { return screen.substr(101 * r, 100); };
  EXPECT_EQ(row(0).substr(25, 28), "00000000                 300");
  EXPECT_TRUE(shows(row(1), "[" + d.file + "]"));
  EXPECT_EQ(row(kFirstRow).substr(0, 80), letters(80)) << "the width is kept";
  EXPECT_TRUE(shows(row(29), "Quit")) << row(29);
}

}  // namespace
}  // namespace bwx
