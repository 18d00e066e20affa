// The bwx program on a pseudo-terminal: how it starts, switches views and
// ends, and that the terminal is left as it was found.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "../support/temp_files.h"
#include "e2e_harness.h"
#include "platform/colour_palette.h"

namespace bwx::e2e {
namespace {

// Compared with the program's whole output, so the leading blank counts as much as the words.
const char* const kUsage = " Usage: BWX [filename] [def-file]";

// Code points of a UTF-8 row, so columns can be counted.
std::u32string codePoints(const std::string& s) {
  // Each element stands for one code point, so an index equals a screen column as long as every
  // character in the row is one cell wide.
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte alone gives the sequence length; the input is taken to be well-formed UTF-8,
    // and a stray continuation byte would count as a two-byte lead.
    int n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E2 96 92 the lead gives 2, the next byte makes 0x96 and the last 0x2592.
    char32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
    // The bound on i + k keeps a sequence cut off at the end of the row from reading past it.
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out += cp;
    i += n;
  }
  return out;
}

// Tells whether the 0-based row is the key bar, which the tests take as the sign that the first
// screen is painted. Labels start every eight columns: key 2 at 1 + 8 = 9, key 9 at 1 + 8 * 8 =
// 65. The two digits of 10 begin one column early, at 72. The size test comes first because it
// guards the indexing.
bool showsKeyRuler(const TerminalSession& t, int row) {
  std::u32string r = codePoints(t.rowText(row));
  return r.size() >= 80 && r[1] == U'1' && r[9] == U'2' && r[65] == U'9' && r[72] == U'1' &&
         r[73] == U'0';
}

// Call it after waitExit, since the screen state is only final once the program has ended.
void expectTerminalGivenBack(const TerminalSession& t) {
  EXPECT_FALSE(t.altScreen());
  EXPECT_TRUE(t.cursorVisible());
  EXPECT_EQ(t.cursorShape(), 1) << "the terminal's default shape (CSI 0 SP q)";
}

TEST(Startup, MoreThanTwoArgumentsGiveTheUsageLineUntouched) {
  SessionOptions o;
  o.args = {"a", "b", "c"};
  TerminalSession t(o);
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 1);
  EXPECT_EQ(t.output(), std::string(kUsage) + "\r\n");
  EXPECT_EQ(t.output().find('\x1b'), std::string::npos) << "the terminal was touched";
}

TEST(Startup, TooSmallTerminalIsRefusedUntouched) {
  // Each size misses the 24 by 80 minimum by one, in one direction only, so both limits are tested
  // separately.
  struct Size {
    int rows, cols;
  } sizes[] = {{24, 79}, {23, 80}};
  for (Size z : sizes) {
    SessionOptions o;
    o.rows = z.rows;
    o.cols = z.cols;
    TerminalSession t(o);
    ExitStatus s = t.waitExit();
    EXPECT_EQ(s.code, 3) << z.rows << "x" << z.cols;
    EXPECT_NE(t.output().find("Sorry, unsupported videomode"), std::string::npos);
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos);
  }
}

// The colours reach the terminal as the setting says: the PC's colours
// themselves (libvterm answers as a terminal of 24-bit colour), the
// nearest fixed colours of the 256, or the terminal's sixteen.
TEST(Startup, ColoursAreSentAsTheColourModeSays) {
  struct Case {
    const char* mode;  // "" for no setting
    int fgIndex, bgIndex;
  } cases[] = {
      {"", -2, -2},
      {"TRUECOLOR", -2, -2},
      {"PALETTE256", nearestFixedColour(pcColour(0)), nearestFixedColour(pcColour(7))},
      {"ANSI16", 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    test::TempDir config;
    if (*c.mode) {
      ::mkdir(config.file("bwx").c_str(), 0700);
      config.write("bwx/bwx.INI", std::string("[BwxIni 3.94]\r\nCOLORMODE = ") + c.mode + "\r\n");
    }
    SessionOptions o;
    o.env = {"XDG_CONFIG_HOME=" + config.dir()};
    TerminalSession t(o);
    ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t, 24); })) << t.screenText();
    // The title line: black on light grey (0x70).
    EXPECT_EQ(t.fg(0, 0), c.fgIndex);
    EXPECT_EQ(t.bg(0, 0), c.bgIndex);
    if (c.fgIndex == -2) {
      EXPECT_EQ(t.fgRgb(0, 0), 0x000000);
      EXPECT_EQ(t.bgRgb(0, 0), 0xAAAAAA);
    }
    t.sendKeys("F10");
    EXPECT_EQ(t.waitExit().code, 0);
  }
}

// Without an alternate screen the line written at the end stands on a
// cleared screen, not over the program's last key bar.
TEST(Startup, WithoutAnAlternateScreenTheLastLineStandsAlone) {
  SessionOptions o;
  o.altScreen = false;
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t, 24); })) << t.screenText();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  t.settle();
  EXPECT_EQ(t.screenText().find("Quit"), std::string::npos) << t.screenText();
  EXPECT_EQ(t.screenText().find("bwx.DEF"), std::string::npos) << t.screenText();
  EXPECT_NE(t.rowText(0).find("bwx"), std::string::npos) << t.screenText();
}

TEST(Startup, ShowsKeyRulerAndPaneTitlesAndQuitsWithF10) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t, 24); })) << t.screenText();
  EXPECT_TRUE(t.altScreen());
  EXPECT_FALSE(t.cursorVisible());
  bool paneTitle = false;
  // Row 0 and the key bar in row 24 are left out, so the brackets have to come from the panes
  // between them.
  for (int r = 1; r < 24; ++r) {
    std::string row = t.rowText(r);
    auto open = row.find('[');
    if (open != std::string::npos && row.find(']', open) != std::string::npos) paneTitle = true;
  }
  EXPECT_TRUE(paneTitle) << t.screenText();

  t.sendKeys("F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
  expectTerminalGivenBack(t);
  // After the alternate screen is left, exactly one line follows: the banner.
  const std::string& out = t.output();
  // Nothing the program sends is a NUL: terminals differ in what they make of one.
  EXPECT_EQ(out.find('\0'), std::string::npos);
  auto left = out.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  // The sequence is eight bytes long, ESC included, so this starts right behind it.
  std::string after = out.substr(left + 8);
  EXPECT_EQ(after.find('\x1b'), std::string::npos);
  // Keeps size() - 2 below from wrapping around, and asks for at least one character before the
  // line end.
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after.substr(after.size() - 2), "\r\n");
  // The first line end is also the last, which proves there is a single line.
  EXPECT_EQ(after.find("\r\n"), after.size() - 2) << after;
  EXPECT_NE(t.rowText(0).find_first_not_of(' '), std::string::npos)
      << "banner on the normal screen";
}

// The first row showing text, or -1.
int rowWith(const TerminalSession& t, const std::string& text) {
  for (int r = 0; r < t.rows(); ++r)
    if (t.rowText(r).find(text) != std::string::npos) return r;
  return -1;
}

// A box whose top frame line holds top and whose bottom line holds bottom
// lies between the title line and the key bar, its shadow row included.
void expectBoxFits(const TerminalSession& t, const std::string& top, const std::string& bottom) {
  // A missing text gives -1, which fails the first two checks below.
  const int first = rowWith(t, top), last = rowWith(t, bottom);
  EXPECT_GE(first, 1) << top << "\n" << t.screenText();
  EXPECT_GT(last, first) << bottom << "\n" << t.screenText();
  // The shadow takes row last + 1 and the key bar rows() - 1. With 24 rows the bottom frame can be
  // no lower than row 21.
  EXPECT_LE(last + 1, t.rows() - 2) << bottom << "\n" << t.screenText();
  EXPECT_NE(t.rowText(first).find("\u2554"), std::string::npos) << "frame corner";
  EXPECT_NE(t.rowText(last).find("\u255d"), std::string::npos) << "frame corner";
}

TEST(Startup, TheDumpTheStructureMenuAndTheHelpFitAn80By24Terminal) {
  SessionOptions o;
  o.rows = 24;
  o.args = {std::string(BWX_SOURCE_DIR) + "/samples/sample.bin",
            std::string(BWX_SOURCE_DIR) + "/data/bwx.DEF"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t, 23); })) << t.screenText();
  EXPECT_NE(t.rowText(23).find("Help"), std::string::npos) << "F1 is named on the key bar";
  EXPECT_NE(t.rowText(1).find("sample.bin"), std::string::npos) << "the dump pane's title";

  t.sendKeys("F1");
  ASSERT_TRUE(t.waitForText(" Help "));
  expectBoxFits(t, " Help ", "[Ascii dump]");
  // Escape has to close the help first, so that Enter reaches the dump and opens the structure
  // menu.
  t.sendKeys("ESCAPE ENTER");
  ASSERT_TRUE(t.waitForText(" Total:"));
  expectBoxFits(t, " Total:", "(unsorted)");
  t.sendKeys("F1");
  ASSERT_TRUE(t.waitForText("[Structure menu]"));
  expectBoxFits(t, " Help ", "[Structure menu]");
  t.sendKeys("ESCAPE ESCAPE F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
}

TEST(Startup, AFileThatCannotBeOpenedIsNamedWithItsReasonOnceTheTerminalIsBack) {
  SessionOptions o;
  const std::string missing = "/nonexistent-bwx-e2e/x.bin";
  o.args = {missing};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("Open error"));
  t.sendKeys("x");
  ExitStatus s = t.waitExit();
  EXPECT_EQ(s.code, 255);
  const std::string& out = t.output();
  const std::size_t back = out.rfind("\x1b[?1049l");
  const std::size_t line = out.find("bwx: " + missing + ": No such file or directory\r\n");
  ASSERT_NE(line, std::string::npos) << out.substr(back == std::string::npos ? 0 : back);
  // If the alternate screen was never left, back is npos and no position can exceed it, so this
  // fails then too.
  EXPECT_GT(line, back) << "written after the terminal was given back";
}

TEST(Startup, ViewSwitchKeysChangeTheKeyBar) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t, 24); }));
  // Each view is known by its plain key bar: the dumps offer "PutBlk", the
  // definition editor "List", the structure view "PutStr".
  struct Step {
    const char* keys;
    const char* label;
  } steps[] = {
      {"", "PutBlk"},        {"TAB", "List"},     {"TAB", "PutStr"},     {"TAB", "PutBlk"},
      {"BACKTAB", "PutStr"}, {"BACKTAB", "List"}, {"BACKTAB", "PutBlk"}, {"ALTF4", "PutStr"},
      {"ALTF3", "List"},     {"ALTF2", "PutBlk"}, {"ALTF3", "List"},     {"ALTF1", "PutBlk"},
  };
  // The steps build on one another: each starts in the view the last one left. The empty first
  // step sends no key and checks the opening view.
  for (const Step& s : steps) {
    t.sendKeys(s.keys);
    EXPECT_TRUE(t.waitFor([&] { return t.rowText(24).find(s.label) != std::string::npos; }, 2000))
        << "after " << s.keys << ": " << t.rowText(24);
  }
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  expectTerminalGivenBack(t);
}

TEST(Startup, SigtermGivesTheTerminalBack) {
  TerminalSession t;
  ASSERT_TRUE(t.waitFor([&] { return showsKeyRuler(t, 24); }));
  t.signal(SIGTERM);
  ExitStatus s = t.waitExit();
  // The program must die of the signal itself rather than exit with a code, so its parent sees the
  // true cause.
  EXPECT_FALSE(s.exited);
  EXPECT_EQ(s.signal, SIGTERM);
  expectTerminalGivenBack(t);
}

}  // namespace
}  // namespace bwx::e2e
