#include "platform/terminal_modes.h"

#include <gtest/gtest.h>

#include "platform/key_decoder.h"

namespace bwx {
namespace {

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

TerminalModes answered(const char* answers) {
  KeyDecoder d;
  d.feed(answers, 0);
  return TerminalModes::fromAnswers(d);
}

TEST(TerminalModes, EveryModeChangedIsAskedFor) {
  const std::string q = TerminalModes::queryBytes();
  for (const char* mode :
       {"?1049$p", "?25$p", "?66$p", "?2004$p", "?1036$p", "?1000$p", "?1002$p", "?1006$p"})
    EXPECT_TRUE(has(q, mode)) << mode;
  EXPECT_EQ(TerminalModes::xtermQueryBytes(), "\x1b[?4m");
}

// Each mode goes back as the terminal said it was; without a word from it,
// as the program always left it.
TEST(TerminalModes, ModesGoBackAsAnswered) {
  struct Case {
    const char* answers;
    const char* enterHas;  // in xterm's modes as set at start ("" for none)
    const char* enterLacks;
    std::vector<const char*> restoreHas;
    std::vector<const char*> restoreLacks;
  } cases[] = {
      // No answers: today's resets; Meta is left alone.
      {"",
       "\x1b[>4;1m",
       "\x1b[?1036h",
       {"\x1b[?25h", "\x1b>", "\x1b[?2004l", "\x1b[>4m", "\x1b[?1049l"},
       {"\x1b[?1036l", "\x1b[?1036h", "\x1b="}},
      // xterm with metaSendsEscape off: switched on, then off again.
      {"\x1b[?1036;2$y\x1b[>4;0m",
       "\x1b[?1036h",
       "",
       {"\x1b[?1036l", "\x1b[>4;0m"},
       {"\x1b[?1036h"}},
      // metaSendsEscape already on: nothing to switch, nothing to undo.
      {"\x1b[?1036;1$y", "\x1b[>4;1m", "\x1b[?1036", {}, {"\x1b[?1036"}},
      // Not known to the terminal: left alone.
      {"\x1b[?1036;0$y", "", "\x1b[?1036", {}, {"\x1b[?1036"}},
      // Bracketed paste and the application keypad were on, the cursor off.
      {"\x1b[?2004;1$y\x1b[?66;1$y\x1b[?25;2$y",
       "",
       "",
       {"\x1b[?2004h", "\x1b=", "\x1b[?25l"},
       {"\x1b[?2004l", "\x1b>", "\x1b[?25h"}},
      // Permanent states count as set and reset.
      {"\x1b[?2004;3$y\x1b[?25;4$y", "", "", {"\x1b[?2004h", "\x1b[?25l"}, {}},
      // Already on the alternate screen: left there.
      {"\x1b[?1049;1$y", "", "", {}, {"\x1b[?1049"}},
      {"\x1b[?1049;2$y", "", "", {"\x1b[?1049l"}, {}},
  };
  for (const Case& c : cases) {
    TerminalModes m = answered(c.answers);
    const std::string enter = m.xtermEnterBytes();
    const std::string restore = m.restoreBytes(true);
    SCOPED_TRACE(testing::PrintToString(std::string(c.answers)));
    if (*c.enterHas) {
      EXPECT_TRUE(has(enter, c.enterHas)) << enter;
    }
    if (*c.enterLacks) {
      EXPECT_FALSE(has(enter, c.enterLacks)) << enter;
    }
    for (const char* part : c.restoreHas) EXPECT_TRUE(has(restore, part)) << part + 1;
    for (const char* part : c.restoreLacks) EXPECT_FALSE(has(restore, part)) << part + 1;
  }
}

TEST(TerminalModes, MouseReportsGoBackAsAnswered) {
  EXPECT_EQ(answered("").mouseRestoreBytes(), "\x1b[?1006l\x1b[?1002l\x1b[?1000l");
  EXPECT_EQ(answered("\x1b[?1000;1$y\x1b[?1006;3$y\x1b[?1002;2$y").mouseRestoreBytes(),
            "\x1b[?1006h\x1b[?1002l\x1b[?1000h");
}

TEST(TerminalModes, TheProgramsScreenIsClearedBeforeItIsLeft) {
  const std::string restore = answered("").restoreBytes(true);
  const std::size_t clear = restore.find("\x1b[2J");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_LT(clear, restore.find("\x1b[?1049l"));
}

TEST(TerminalModes, XtermModesAreNotTouchedWhereTheyWereNotSet) {
  TerminalModes m = answered("\x1b[?1036;2$y\x1b[>4;2m");
  const std::string restore = m.restoreBytes(false);
  EXPECT_FALSE(has(restore, "\x1b[?1036"));
  EXPECT_FALSE(has(restore, "\x1b[>4"));
}

}  // namespace
}  // namespace bwx
