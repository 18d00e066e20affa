// The terminal platform on a real pseudo-terminal, through a small probe
// program: what reaches the terminal, what keys come back, and that the
// terminal is given back on every way out.

#include <gtest/gtest.h>
#include <signal.h>

#include "e2e_harness.h"
#include "platform/glyphs.h"

namespace bwx::e2e {
namespace {

SessionOptions probe(int rows = 25, int cols = 80) {
  SessionOptions o;
  o.exe = BWX_PROBE_EXE;
  o.rows = rows;
  o.cols = cols;
  return o;
}

void expectTerminalGivenBack(const TerminalSession& t, bool kitty = false) {
  EXPECT_FALSE(t.altScreen());
  EXPECT_TRUE(t.cursorVisible());
  // The shape the terminal reported at start: libvterm's block.
  EXPECT_EQ(t.cursorShape(), 1);
  const std::string& out = t.output();
  for (const char* reset : {"\x1b>", "\x1b[?2004l", "\x1b[?1049l"})
    EXPECT_NE(out.find(reset), std::string::npos) << reset + 1;
  // xterm's own modes are neither set nor reset on kitty; Meta sending
  // Esc is a mode libvterm does not know, so it is left alone.
  EXPECT_EQ(out.find("\x1b[>4m") != std::string::npos, !kitty);
  for (const char* change : {"\x1b[?1036h", "\x1b[?1036l"})
    EXPECT_EQ(out.find(change), std::string::npos) << change + 1;
}

TEST(TerminalPlatform, DrawsGlyphsAndColoursAndGivesTheTerminalBack) {
  TerminalSession t(probe());
  ASSERT_TRUE(t.waitForText("probe ready"));
  EXPECT_TRUE(t.altScreen());
  EXPECT_FALSE(t.cursorVisible());
  for (const char* mode : {"\x1b[>4;1m", "\x1b[?u", "\x1b=", "\x1b[?2004h"})
    EXPECT_NE(t.output().find(mode), std::string::npos) << mode + 1;
  EXPECT_GT(t.output().find("\x1b[>4;1m"), t.output().find("\x1b[?u"))
      << "xterm's modes wait until the terminal is known not to be kitty";
  // A terminal of 24-bit colour (libvterm says so when asked) gets the
  // PC's colours themselves, not indexes its theme repaints.
  EXPECT_EQ(t.fgRgb(0, 0), 0xFFFF55);  // 0x1E: yellow on blue
  EXPECT_EQ(t.bgRgb(0, 0), 0x0000AA);
  EXPECT_EQ(t.fgRgb(1, 0), 0xFFFFFF);  // 0x8F: blinking white on black
  EXPECT_EQ(t.bgRgb(1, 0), 0x000000);
  EXPECT_TRUE(t.blink(1, 0));
  for (int row = 0; row < 4; ++row) {
    std::string want;
    for (int i = 0; i < 64; ++i) want += glyphUtf8(static_cast<std::uint8_t>(row * 64 + i));
    // libvterm keeps the trailing blanks of the row after the glyphs.
    EXPECT_EQ(t.rowText(1 + row).substr(0, want.size()), want) << "row " << row;
  }
  t.sendKeys("F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
  expectTerminalGivenBack(t);
  EXPECT_NE(t.screenText().find("probe done"), std::string::npos);
}

// An xterm asked for the modes it changes gives each back as it was:
// Meta sending Esc switched on only where it was off, the key modifiers
// back at the value the terminal reported.
TEST(TerminalPlatform, XtermModesGoBackAsTheTerminalReportedThem) {
  struct Case {
    const char* metaState;  // the DECRQM state the terminal reports
    bool metaSet;           // the program switches Meta on (and off at the end)
  } cases[] = {{"2", true}, {"1", false}, {"0", false}};
  for (const Case& c : cases) {
    SessionOptions o = probe();
    o.answers = {{"\x1b[?1036$p", std::string("\x1b[?1036;") + c.metaState + "$y"},
                 {"\x1b[?4m", "\x1b[>4;2m"}};
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("probe ready"));
    t.sendKeys("F10");
    ExitStatus s = t.waitExit();
    EXPECT_TRUE(s.exited);
    const std::string& out = t.output();
    SCOPED_TRACE(c.metaState);
    EXPECT_EQ(out.find("\x1b[?1036h") != std::string::npos, c.metaSet);
    EXPECT_EQ(out.find("\x1b[?1036l") != std::string::npos, c.metaSet);
    EXPECT_NE(out.find("\x1b[>4;2m", out.find("\x1b[>4;1m")), std::string::npos);
    EXPECT_EQ(out.find("\x1b[>4m"), std::string::npos);
    EXPECT_FALSE(t.altScreen());
  }
}

TEST(TerminalPlatform, KeysArriveDecoded) {
  TerminalSession t(probe());
  ASSERT_TRUE(t.waitForText("probe ready"));
  struct Case {
    const char* bytes;
    const char* shown;
  } cases[] = {
      {"\x1bOP", "key FF3B"},     {"\x1b[1;3S", "key FF6B"},
      {"\x1b[18;2~", "key FF5A"}, {"\x1b[Z", "key FF0F"},
      {"\x1bh", "key FF23"},      {"\xc3\xa9", "key 0082"},
      {"\n", "key 000A"},         {"\r", "key 000D"},
      {"\x7f", "key 0008"},       {"\x1b[27;5;13~", "key 000A"},
      {"\x1b[[A", "key FF3B"},    {"\x1b[5;5~", "key FF84"},
  };
  for (const Case& c : cases) {
    t.send("z");  // something else first, so each case shows a change
    ASSERT_TRUE(t.waitForText("key 007A"));
    t.send(c.bytes);
    EXPECT_TRUE(t.waitForText(c.shown, 2000)) << c.shown << "\n" << t.rowText(5);
  }
  // A lone Esc turns into the Esc key once its short timeout has passed.
  t.send("\x1b");
  EXPECT_TRUE(t.waitForText("key 001B", 2000));
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(TerminalPlatform, CursorFollowsTheProgram) {
  TerminalSession t(probe());
  ASSERT_TRUE(t.waitForText("probe ready"));
  EXPECT_TRUE(t.waitFor([&] { return t.cursorShape() == 2; }));  // underline at start
  t.sendKeys("c b");
  EXPECT_TRUE(t.waitFor([&] { return t.cursorVisible() && t.cursorShape() == 1; }));
  EXPECT_EQ(t.cursorRow(), 10);
  EXPECT_EQ(t.cursorCol(), 7);
  t.sendKeys("g");
  EXPECT_TRUE(t.waitFor([&] { return t.output().find('\a') != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  expectTerminalGivenBack(t);
}

TEST(TerminalPlatform, EndingSignalsRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGUSR1, SIGALRM, SIGXFSZ}) {
    TerminalSession t(probe());
    ASSERT_TRUE(t.waitForText("probe ready"));
    ASSERT_TRUE(t.altScreen());
    t.signal(sig);
    ExitStatus s = t.waitExit();
    EXPECT_FALSE(s.exited) << sig;
    EXPECT_EQ(s.signal, sig);
    expectTerminalGivenBack(t);
    EXPECT_EQ(t.screenText().find("probe done"), std::string::npos);
  }
}

TEST(TerminalPlatform, AnInheritedIgnoredSignalStaysIgnored) {
  SessionOptions o = probe();
  o.ignoredSignals = {SIGUSR1};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("probe ready"));
  t.signal(SIGUSR1);
  t.sendKeys("z");
  EXPECT_TRUE(t.waitForText("key 007A")) << "the probe ended on a signal it was told to ignore";
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(TerminalPlatform, ResizeIsReported) {
  TerminalSession t(probe());
  ASSERT_TRUE(t.waitForText("size 25x80"));
  t.resize(30, 100);
  EXPECT_TRUE(t.waitForText("size 30x100"));
  EXPECT_TRUE(t.waitForText("probe ready")) << "the screen is painted again after the clear";
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(TerminalPlatform, KittyTerminalReportsHeldModifiers) {
  SessionOptions o = probe();
  o.kittyTerminal = true;
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("probe ready"));
  ASSERT_TRUE(t.waitForText("shift 0"));
  EXPECT_NE(t.output().find("\x1b[>27u"), std::string::npos);
  t.send("\x1b[57442;5u");  // left Ctrl down
  EXPECT_TRUE(t.waitForText("shift 4"));
  t.send("\x1b[57443;7u");  // and left Alt
  EXPECT_TRUE(t.waitForText("shift 12"));
  t.send("\x1b[57442;3:3u\x1b[57443;1:3u");
  EXPECT_TRUE(t.waitForText("shift 0"));
  t.send("\x1b[104;3u");
  EXPECT_TRUE(t.waitForText("key FF23"));
  t.send("\x1b[21u");  // not a key the program knows: nothing happens
  t.send("\x1b[21~");
  EXPECT_EQ(t.waitExit().code, 0);
  expectTerminalGivenBack(t, true);
  EXPECT_NE(t.output().find("\x1b[<u"), std::string::npos) << "flags popped";
  for (const char* mode : {"\x1b[?1036h", "\x1b[>4;1m"})
    EXPECT_EQ(t.output().find(mode), std::string::npos) << mode + 1;
}

TEST(TerminalPlatform, NonUtf8LocaleGetsAsciiStandIns) {
  SessionOptions o = probe();
  o.env = {"LANG=C", "LC_ALL=C"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("probe ready"));
  std::string want;
  for (int i = 0; i < 64; ++i) want += glyphAscii(static_cast<std::uint8_t>(192 + i));
  EXPECT_EQ(t.rowText(4).substr(0, 64), want);
  for (unsigned char b : t.output()) EXPECT_LT(b, 0x80);
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(TerminalPlatform, UninstalledUtf8LocaleStillGetsGlyphs) {
  SessionOptions o = probe();
  o.env = {"LANG=C", "LC_ALL=xx_NO.UTF-8@none"};  // a name no system installs
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("probe ready"));
  std::string want;
  for (int i = 0; i < 64; ++i) want += glyphUtf8(static_cast<std::uint8_t>(192 + i));
  EXPECT_EQ(t.rowText(4).substr(0, want.size()), want);
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(TerminalPlatform, WithoutAnyLocaleTheTerminalTellsWhetherItSpeaksUtf8) {
  struct Case {
    const char* term;
    bool utf8Terminal;
    bool glyphs;
  } cases[] = {
      {"TERM=xterm-256color", true, true},    // the probe character took one cell
      {"TERM=xterm-256color", false, false},  // it took two: not UTF-8
      {"TERM=xterm-kitty", false, true},      // known by name, not probed
  };
  for (const Case& c : cases) {
    SessionOptions o = probe();
    o.env = {"LANG", c.term};
    o.utf8Terminal = c.utf8Terminal;
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("probe ready")) << c.term << " " << c.utf8Terminal;
    const bool probed = t.output().find("\xc3\xa9\x1b[6n") != std::string::npos;
    EXPECT_EQ(probed, std::string(c.term) != "TERM=xterm-kitty") << c.term;
    // The frame corner 0xC9 goes out as its glyph or as a stand-in.
    const bool glyphs = t.output().find(glyphUtf8(0xC9)) != std::string::npos;
    EXPECT_EQ(glyphs, c.glyphs) << c.term << " " << c.utf8Terminal;
    EXPECT_EQ(t.rowText(1).find("\u00e9"), std::string::npos) << "the probe character is gone";
    t.sendKeys("F10");
    EXPECT_EQ(t.waitExit().code, 0);
  }
}

TEST(TerminalPlatform, TheCursorShapeTheUserHadComesBack) {
  SessionOptions o = probe();
  o.terminalSetup = "\x1b[4 q";  // a steady underline before the program starts
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("probe ready"));
  t.send("c");  // the probe shows the cursor, then makes it a block
  ASSERT_TRUE(t.waitForText("key 0063"));
  t.send("b");
  ASSERT_TRUE(t.waitForText("key 0062"));
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
  EXPECT_EQ(t.cursorShape(), 2);  // libvterm's underline
  EXPECT_NE(t.output().rfind("\x1b[4 q"), std::string::npos);
}

}  // namespace
}  // namespace bwx::e2e
