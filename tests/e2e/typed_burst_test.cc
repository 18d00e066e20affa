// Keys that arrive in one read, as from a fast typist, an ssh link, tmux
// send-keys or xdotool type, reach the field they were typed into whole:
// what the program searches for and what it writes is what was typed.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::crlf;
using test::readFile;
using test::TempDir;

bool cursorAt(const TerminalSession& t, unsigned long offset) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", offset);
  return t.rowText(0).compare(25, 8, text) == 0;
}

TEST(TypedBurst, TheSearchBoxTakesTextAndHexTypedInOneRead) {
  TempDir dir;
  std::string bytes(0x100, '.');
  bytes.replace(0x10, 1, "G");
  bytes.replace(0x20, 4, "GLIB");
  bytes.replace(0x60, 7, "GLIBC_2");
  SessionOptions o;
  o.args = {dir.write("libc.bin", bytes)};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitFor([&] { return t.rowText(24).find("Quit") != std::string::npos; }));

  struct Case {
    const char* burst;  // sent in one write with the F7 that opens the box
    unsigned long hit;
  };
  const Case cases[] = {{"GLIBC_2", 0x60}, {"\t474c4942", 0x20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.burst);
    t.sendKeys("CTRLHOME");
    ASSERT_TRUE(t.waitFor([&] { return cursorAt(t, 0); })) << t.rowText(0);
    t.send(TerminalSession::keyBytes("F7") + c.burst);
    ASSERT_TRUE(t.waitForText("Forward")) << t.screenText();
    t.sendKeys("ENTER");
    EXPECT_TRUE(t.waitFor([&] { return cursorAt(t, c.hit); })) << t.rowText(0);
  }
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(TypedBurst, DigitsTypedInOneReadIntoAStructureFieldAreAllStored) {
  TempDir dir;
  const std::string file = dir.write("rec.bin", std::string(8, '\0'));
  const std::string defs = dir.write("rec.DEF", crlf({"BWX 3.10", "/Rec", "U32 1 size"}));
  SessionOptions o;
  o.args = {file, defs};
  o.cwd = dir.dir();
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("rec.bin")) << t.screenText();
  t.sendKeys("ALTF2 ENTER");
  ASSERT_TRUE(t.waitForText("Rec")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("[Rec]")) << t.screenText();
  t.send("123456");
  ASSERT_TRUE(t.waitForText("123456")) << t.screenText();
  t.sendKeys("F9");
  EXPECT_TRUE(t.waitFor([&] {
    return readFile(file) == std::string("\x40\xE2\x01\x00\0\0\0\0", 8);
  })) << t.screenText();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
