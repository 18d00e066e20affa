// The compare view in the real program: two files from the command line,
// the differences in their colour, the steps to the next and the previous
// run, the shift after an insertion, and the way back to the dump.

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

bool titleHas(const TerminalSession& t, const std::string& text) {
  return t.rowText(0).find(text) != std::string::npos;
}

// The key bar comes last, when the view waits for its first key.
bool barShown(const TerminalSession& t) {
  return t.rowText(24).find("NxtDif") != std::string::npos;
}

TEST(CompareView, StepsOverTheRunsAndLinesUpAnInsertion) {
  std::mt19937 gen(7);
  std::string a(4096, '\0');
  for (char& c : a) c = static_cast<char>(gen() & 0xFF);
  std::string b = a;
  b[100] = static_cast<char>(~b[100]);
  b.insert(2000, "12345");
  TempDir dir;
  SessionOptions o;
  o.args = {dir.write("a.bin", a), dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "4096 : 4101 bytes") && barShown(t); }))
      << t.screenText();
  // 25 rows: each pane 10 lines of 16 bytes under its title.
  EXPECT_NE(t.rowText(1).find("a.bin"), std::string::npos);
  EXPECT_NE(t.rowText(12).find("b.bin"), std::string::npos);
  EXPECT_TRUE(titleHas(t, "1 differ here")) << t.rowText(0);

  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] {
    return titleHas(t, "at 0000000064") && titleHas(t, "run: 1 byte ");
  })) << t.rowText(0);
  // Byte 100 is line 6, column 4 of each pane: the cursor on both; one
  // byte on, the difference shows in its colour (white on red).
  // The PC colours as sent (libvterm takes 24-bit colour): light grey,
  // red and blue.
  EXPECT_EQ(t.bgRgb(2 + 6, 12 + 4 * 3), 0xAAAAAA) << "the cursor";
  EXPECT_EQ(t.bgRgb(13 + 6, 12 + 4 * 3), 0xAAAAAA) << "the cursor";
  t.sendKeys("RIGHT");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 0000000065"); })) << t.rowText(0);
  EXPECT_EQ(t.bgRgb(2 + 6, 12 + 4 * 3), 0xAA0000) << "the difference";
  EXPECT_EQ(t.bgRgb(13 + 6, 12 + 4 * 3), 0xAA0000) << "the difference";
  EXPECT_EQ(t.bgRgb(13 + 6, 12 + 3 * 3), 0x0000AA) << "an equal byte";
  t.sendKeys("LEFT");

  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000007D0"); })) << t.rowText(0);
  t.sendKeys("F6");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "+5 bytes in the second"); })) << t.rowText(0);
  EXPECT_NE(t.screenText().find("shifted +5"), std::string::npos) << t.screenText();
  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "no further difference"); })) << t.rowText(0);
  // The shift holds from the insertion on: the five inserted bytes stand
  // against a gap, and before them the files pair as they did.
  t.sendKeys("F7");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "one side only: 5 bytes"); })) << t.rowText(0);
  EXPECT_TRUE(titleHas(t, "at ----------")) << "the first file has no byte here";
  t.sendKeys("F7");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 0000000064") && titleHas(t, "run: 1"); }))
      << t.rowText(0);

  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }))
      << t.screenText();
  t.sendKeys("F10");
  const ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
}

// F9 carries the other file's bytes of the run at the cursor into the
// viewed file, written at once; Alt-Backspace takes them back.
TEST(CompareView, TakesARunAcrossAndUndoesIt) {
  std::string a(3000, 'a'), b = a;
  b.replace(1000, 3, "XYZ");
  b.replace(2000, 1, "Q");
  TempDir dir;
  const std::string first = dir.write("a.bin", a);
  SessionOptions o;
  o.args = {first, dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "3000 : 3000 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000003E8") && titleHas(t, "run: 3"); }))
      << t.rowText(0);
  t.sendKeys("F9");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "took 3 bytes"); })) << t.rowText(0);
  std::string expected = a;
  expected.replace(1000, 3, "XYZ");
  EXPECT_EQ(test::readFile(first), expected);
  // The next difference is now the one at 2000; the taken run is gone.
  t.sendKeys("HOME F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000007D0"); })) << t.rowText(0);

  t.settle();
  t.send("\x1b\x7f");  // Alt-Backspace as xterm sends it
  ASSERT_TRUE(t.waitForText("Undone: Copy run, 3 changes")) << t.screenText();
  EXPECT_EQ(test::readFile(first), a);
  // The report took no key: HOME acts at once and the title comes back.
  t.sendKeys("HOME F8");
  EXPECT_TRUE(t.waitFor([&] { return titleHas(t, "at 00000003E8"); })) << t.screenText();
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// F3 types over the file of the pane Tab chose, the other file too; each
// file's undo takes back its own change, byte for byte on the disk.
TEST(CompareView, EditsEitherFileAndUndoesEachInItsOwn) {
  std::string a(2000, 'a'), b(2000, 'b');
  TempDir dir;
  const std::string first = dir.write("a.bin", a), second = dir.write("b.bin", b);
  SessionOptions o;
  o.args = {first, second, "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "2000 : 2000 bytes") && barShown(t); }))
      << t.screenText();
  EXPECT_NE(t.rowText(1).find("a.bin] *"), std::string::npos) << "the first pane acts";

  // The second file: two bytes at offset 0x11.
  t.sendKeys("TAB");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(12).find("b.bin] *") != std::string::npos; }))
      << t.screenText();
  t.sendKeys("DOWN RIGHT F3");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(12).find("editing") != std::string::npos; }))
      << t.screenText();
  EXPECT_NE(t.rowText(24).find("9Write"), std::string::npos) << t.rowText(24);
  t.sendKeys("4 1 4 2");
  // Typed, not yet written: the file is as it was.
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(14).find("41 42") != std::string::npos; }))
      << t.screenText();
  EXPECT_EQ(test::readFile(second), b);
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "wrote 2 bytes"); })) << t.rowText(0);
  std::string edited = b;
  edited.replace(0x11, 2, "AB");
  EXPECT_EQ(test::readFile(second), edited);
  EXPECT_EQ(test::readFile(first), a);

  // The first file: one byte, dropped with Esc, then one written.
  t.sendKeys("TAB F3 0 0");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(1).find("editing") != std::string::npos; }));
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(1).find("a.bin] *") != std::string::npos; }));
  EXPECT_EQ(test::readFile(first), a);
  t.sendKeys("F3 7 a ENTER");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "wrote 1 byte "); })) << t.rowText(0);
  std::string firstEdited = a;
  firstEdited[0x14] = 'z';  // the cursor went on past the dropped byte
  EXPECT_EQ(test::readFile(first), firstEdited);

  // Undo in the second pane takes back the second file's edit only.
  t.sendKeys("TAB");
  t.settle();
  t.send("\x1b\x7f");  // Alt-Backspace
  ASSERT_TRUE(t.waitForText("Undone: Edit, 2 changes")) << t.screenText();
  EXPECT_EQ(test::readFile(second), b);
  EXPECT_EQ(test::readFile(first), firstEdited);
  // The report stands on the title row and takes no key: Ctrl-Y acts.
  t.settle();
  t.send("\x19");  // Ctrl-Y: done again
  ASSERT_TRUE(t.waitForText("Redone: Edit, 2 changes")) << t.screenText();
  EXPECT_EQ(test::readFile(second), edited);
  t.sendKeys("TAB");
  t.settle();
  t.send("\x1b\x7f");
  ASSERT_TRUE(t.waitForText("Undone: Edit, 1 change")) << t.screenText();
  EXPECT_EQ(test::readFile(first), a);
  EXPECT_EQ(test::readFile(second), edited);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// F9 in the second pane carries the first file's run into the second
// file; the search of F2 runs in the pane's file and moves both panes.
TEST(CompareView, CopiesARunIntoTheOtherFileAndSearchesThePanesFile) {
  std::string a(5000, '.'), b = a;
  a.replace(300, 4, "NEW!");
  b.replace(3000, 6, "needle");
  TempDir dir;
  const std::string first = dir.write("a.bin", a), second = dir.write("b.bin", b);
  SessionOptions o;
  o.args = {first, second, "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "5000 : 5000 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("F8 TAB F9");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "took 4 bytes"); })) << t.rowText(0);
  std::string taken = b;
  taken.replace(300, 4, "NEW!");
  EXPECT_EQ(test::readFile(second), taken);
  EXPECT_EQ(test::readFile(first), a);
  t.settle();
  t.send("\x1b\x7f");
  ASSERT_TRUE(t.waitForText("Undone: Copy run, 4 changes")) << t.screenText();
  EXPECT_EQ(test::readFile(second), b);

  // "needle" is in the second file only: found there, both panes at 0xBB8.
  t.sendKeys("F2");
  ASSERT_TRUE(t.waitForText("ASCII:")) << t.screenText();
  t.sendKeys("'needle' ENTER");
  ASSERT_TRUE(t.waitFor([&] {
    return titleHas(t, "found in the second file") && titleHas(t, "at 0000000BB8");
  })) << t.screenText();
  EXPECT_NE(t.screenText().find("0000000BB0"), std::string::npos) << "both panes show its line";
  // The hit in the searched pane in the dumps' highlight colour past the
  // cursor's byte, the same over its bytes and unlike the bytes after it
  // (which differ too); in the other pane only the difference's colour.
  int hitRow = 0;
  for (int r = 13; r < 24 && hitRow == 0; ++r)
    if (t.rowText(r).rfind("0000000BB0", 0) == 0) hitRow = r;
  ASSERT_GT(hitRow, 12) << t.screenText();
  const int hitBg = t.bgRgb(hitRow, 12 + 9 * 3);
  EXPECT_EQ(t.bgRgb(hitRow, 12 + 13 * 3), hitBg) << "the hit's last byte";
  EXPECT_NE(hitBg, 0xAA0000) << "not the difference's colour";
  EXPECT_NE(hitBg, 0x0000AA) << "not the equal bytes' colour";
  EXPECT_EQ(t.bgRgb(hitRow, 12 + 14 * 3), 0x0000AA) << "past the hit";
  EXPECT_EQ(t.bgRgb(hitRow - 11, 12 + 9 * 3), 0xAA0000) << "the first pane: a difference only";
  // Searched in the first file it is not there.
  t.sendKeys("TAB HOME F2 ENTER");
  ASSERT_TRUE(t.waitForText("not found")) << t.screenText();
  t.sendKeys("SPACE ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// A wide screen puts the panes side by side, each line of 16 bytes in hex
// in its half, the differences marked in both.
TEST(CompareView, SideBySideOnAWideScreen) {
  std::string a(1000, 'x'), b = a;
  b[0x21] = 'Y';
  TempDir dir;
  SessionOptions o;
  o.cols = 132;
  o.rows = 30;
  o.args = {dir.write("a.bin", a), dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] {
    return titleHas(t, "1000 : 1000 bytes") && t.rowText(29).find("NextDiff") != std::string::npos;
  })) << t.screenText();
  // Each key's label in its own slot, F1 first, in full words where they fit.
  const std::string bar = t.rowText(29);
  for (const char* label : {" 1Help", " 2Search", " 3Edit", " 6Resync", " 8NextDiff", " 9Take"})
    EXPECT_NE(bar.find(label), std::string::npos) << label << " in " << bar;
  const std::string titles = t.rowText(1);
  EXPECT_NE(titles.find("a.bin] *"), std::string::npos) << titles;
  EXPECT_NE(titles.find("b.bin]"), std::string::npos) << titles;
  // Row 4 holds the line at 0x20 in both halves; the second half starts at 66.
  const std::string row = t.rowText(4);
  EXPECT_EQ(row.substr(0, 10), "0000000020") << row;
  EXPECT_EQ(row.substr(66, 10), "0000000020") << row;
  EXPECT_EQ(row.substr(66 + 11 + 3, 2), "59") << row;
  EXPECT_EQ(t.bgRgb(4, 11 + 3), 0xAA0000) << "the difference in the first half";
  EXPECT_EQ(t.bgRgb(4, 66 + 11 + 3), 0xAA0000) << "and in the second";
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(29).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// The other file's undo outlives the view: back in the dump and in the
// compare view again (Alt-C, the same file), its edit is still taken back.
TEST(CompareView, TheOtherFilesUndoIsKeptForTheNextShowing) {
  const std::string a(600, 'a'), b(600, 'b');
  TempDir dir;
  const std::string first = dir.write("a.bin", a), second = dir.write("b.bin", b);
  SessionOptions o;
  o.args = {first, second, "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "600 : 600 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("TAB F3 0 0 ENTER");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "wrote 1 byte "); })) << t.rowText(0);
  std::string edited = b;
  edited[0] = '\0';
  EXPECT_EQ(test::readFile(second), edited);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("ALTC");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "600 : 600 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("TAB");
  t.settle();
  t.send("\x1b\x7f");
  ASSERT_TRUE(t.waitForText("Undone: Edit, 1 change")) << t.screenText();
  EXPECT_EQ(test::readFile(second), b);
  EXPECT_EQ(test::readFile(first), a);
  // The report takes no key: Esc leaves the compare view at once.
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// Bytes inserted into the first file stand against a gap in the second
// pane once lined up; the files pair again behind them.
TEST(CompareView, BytesInsertedInTheFirstFileStandAgainstAGap) {
  std::mt19937 gen(9);
  std::string b(3000, '\0');
  for (char& c : b) c = static_cast<char>(gen() & 0xFF);
  std::string a = b;
  a.insert(0x400, "INSERTED");
  TempDir dir;
  SessionOptions o;
  o.args = {dir.write("a.bin", a), dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "3008 : 3000 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("F8 F6");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "+8 bytes in the first"); })) << t.rowText(0);
  t.sendKeys("HOME F8");
  ASSERT_TRUE(t.waitFor([&] {
    return titleHas(t, "one side only: 8 bytes") && titleHas(t, "at 0000000400");
  })) << t.rowText(0);
  // The gap's line: the first file's bytes, nothing on the second's side.
  const std::string screen = t.screenText();
  EXPECT_NE(screen.find("49 4E 53 45 52 54 45 44"), std::string::npos) << screen;
  EXPECT_NE(screen.find("8 bytes only in the first here"), std::string::npos) << screen;
  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "no further difference"); })) << t.rowText(0);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// Tab while typing switches to characters: each typed character is its
// byte, the terminal's cursor in the character column.
TEST(CompareView, TypesCharactersAfterTab) {
  const std::string a(400, '.'), b = a;
  TempDir dir;
  const std::string first = dir.write("a.bin", a);
  SessionOptions o;
  o.args = {first, dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "400 : 400 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("DOWN F3 TAB");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(1).find("editing text") != std::string::npos; }))
      << t.screenText();
  t.sendKeys("'Hi' SPACE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(3).find("48 69 20") != std::string::npos; }))
      << t.screenText();
  EXPECT_EQ(t.cursorRow(), 3);
  EXPECT_EQ(t.cursorCol(), 12 + 16 * 3 + 1 + 3) << "on the character of the next byte";
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "wrote 3 bytes"); })) << t.rowText(0);
  std::string want = a;
  want.replace(16, 3, "Hi ");
  EXPECT_EQ(test::readFile(first), want);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// Compared with itself through a link, a change made in the second pane
// is the viewed file's too: the dump shows it on the way back.
TEST(CompareView, TheDumpShowsAChangeMadeThroughTheOtherName) {
  const std::string a(300, '.');
  TempDir dir;
  const std::string first = dir.write("a.bin", a);
  const std::string link = dir.file("link.bin");
  ASSERT_EQ(::symlink(first.c_str(), link.c_str()), 0);
  SessionOptions o;
  o.args = {first, link, "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "300 : 300 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("TAB F3 TAB 'QQQQ' ENTER");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "wrote 4 bytes"); })) << t.rowText(0);
  EXPECT_EQ(test::readFile(first).substr(0, 5), "QQQQ.");
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  EXPECT_TRUE(t.waitForText("QQQQ")) << t.screenText();
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// A click on a byte of the second pane chooses it and puts the cursor
// there; the wheel moves both panes.
TEST(CompareView, AClickChoosesThePaneAndTheByte) {
  const std::string a(4000, 'a'), b(4000, 'b');
  TempDir dir;
  SessionOptions o;
  o.args = {dir.write("a.bin", a), dir.write("b.bin", b), "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "4000 : 4000 bytes") && barShown(t); }))
      << t.screenText();
  // Row 15 is the second pane's third line (0x20), column 12 + 5 * 3 its
  // sixth byte; SGR reports count from 1.
  const auto click = [&](int row, int col) {
    const std::string at = std::to_string(col + 1) + ";" + std::to_string(row + 1);
    t.send("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  };
  click(15, 12 + 5 * 3 + 1);
  ASSERT_TRUE(t.waitFor([&] {
    return titleHas(t, "at 0000000025") && t.rowText(12).find("b.bin] *") != std::string::npos;
  })) << t.screenText();
  EXPECT_EQ(t.rowText(1).find("a.bin] *"), std::string::npos) << "the first pane is not chosen";
  // Its character beside the hex: the same pane, one byte on.
  click(15, 12 + 16 * 3 + 1 + 6);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 0000000026"); })) << t.rowText(0);
  t.send("\x1b[<65;20;5M");  // the wheel down: three lines on
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "at 0000000056"); })) << t.rowText(0);
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

// The longer file's tail goes onto the end of the shorter one with F9 in
// the shorter one's pane; undo cuts it back. The pane holding the tail
// says where to take it.
TEST(CompareView, TheShorterFileTakesTheOthersTail) {
  std::mt19937 gen(3);
  std::string a(3000, '\0');
  for (char& c : a) c = static_cast<char>(gen() & 0xFF);
  const std::string b = a.substr(0, 2500);
  TempDir dir;
  const std::string first = dir.write("a.bin", a), second = dir.write("b.bin", b);
  SessionOptions o;
  o.args = {first, second, "--compare"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "3000 : 2500 bytes") && barShown(t); }))
      << t.screenText();
  t.sendKeys("F8");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "one side only: 500 bytes"); })) << t.rowText(0);
  t.sendKeys("F9");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "this file holds the run"); })) << t.rowText(0);
  t.sendKeys("TAB F9");
  ASSERT_TRUE(t.waitFor([&] { return titleHas(t, "3000 : 3000 bytes  at 00000009C4"); }))
      << t.rowText(0);
  EXPECT_TRUE(titleHas(t, "took 500 bytes")) << t.rowText(0);
  EXPECT_EQ(test::readFile(second), a);
  t.settle();
  t.send("\x1b\x7f");
  ASSERT_TRUE(t.waitForText("Undone: Copy run, 500 changes")) << t.screenText();
  EXPECT_EQ(test::readFile(second), b);
  t.sendKeys("SPACE ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("10Quit") != std::string::npos; }));
  t.sendKeys("F10");
  EXPECT_TRUE(t.waitExit().exited);
}

}  // namespace
}  // namespace bwx::e2e
