// "bwx -": bytes piped into the real program are shown as the same bytes
// in a file are, read-only, with the keys read from the terminal; the batch
// layout of "-" is the layout of the file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

// A file of every byte value twice, and some text to see it by.
std::string sampleBytes() {
  std::string s = "piped bytes, the same as in a file. ";
  for (int round = 0; round < 2; ++round)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// The session of bwx started by a shell line ($1 is the sample, $2 bwx).
SessionOptions shell(const std::string& line, const std::string& sample) {
  SessionOptions o;
  o.exe = "/bin/sh";
  o.args = {"-c", line, "sh", sample, BWX_EXE};
  return o;
}

// The dump pane's rows below the title line.
std::vector<std::string> dumpRows(const TerminalSession& t) {
  std::vector<std::string> rows;
  for (int r = 2; r < 10; ++r) rows.push_back(t.rowText(r));
  return rows;
}

TEST(StandardInput, APipeShowsWhatTheFileShowsAndRefusesEveryWrite) {
  TempDir dir;
  const std::string sample = dir.write("sample.bin", sampleBytes());
  std::vector<std::string> fromFile;
  {
    SessionOptions o;
    o.args = {sample};
    TerminalSession t(o);
    ASSERT_TRUE(t.waitForText("piped bytes")) << t.screenText();
    t.sendKeys("BACKSPACE");  // the hex dump, where every byte has its digits
    t.settle();
    fromFile = dumpRows(t);
    t.sendKeys("F10");
    EXPECT_EQ(t.waitExit().code, 0);
  }
  TerminalSession t(shell("cat \"$1\" | exec \"$2\" -", sample));
  ASSERT_TRUE(t.waitForText("piped bytes")) << t.screenText();
  EXPECT_NE(t.screenText().find("(standard input)"), std::string::npos) << t.screenText();
  t.sendKeys("BACKSPACE");
  t.settle();
  EXPECT_EQ(dumpRows(t), fromFile) << t.screenText();
  // Typing over a byte is refused.
  t.sendKeys("F3 4 1 F9");
  EXPECT_TRUE(t.waitForText("Read only mode")) << t.screenText();
  t.sendKeys("ESCAPE");
  t.settle();
  t.sendKeys("F10");
  const ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(test::readFile(sample), sampleBytes());
}

TEST(StandardInput, EscStopsTheReadingAndShowsWhatCame) {
  TempDir dir;
  // A writer that stays, without writing more, until the program is done.
  TerminalSession t(
      shell("mkfifo \"$1/pipe\"; (printf 'first part'; exec sleep 30) >\"$1/pipe\" & "
            "\"$2\" - <\"$1/pipe\"; s=$?; kill $!; exit $s",
            dir.dir()));
  ASSERT_TRUE(t.waitForText("Reading standard input: 10 bytes (Esc stops)")) << t.screenText();
  t.sendKeys("ESCAPE");
  ASSERT_TRUE(t.waitForText("first part")) << t.screenText();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

TEST(StandardInput, ATerminalAsStandardInputIsRefusedBeforeTheScreen) {
  SessionOptions o;
  o.args = {"-"};
  TerminalSession t(o);
  const ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_NE(s.code, 0);
  EXPECT_NE(t.output().find("standard input is the terminal"), std::string::npos) << t.output();
}

// What a shell line prints, and its status.
std::pair<int, std::string> run(const std::string& line, const TempDir& dir) {
  const std::string out = dir.file("out");
  const int raw = std::system(("(" + line + ") >" + out + " 2>&1 </dev/null").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::readFile(out)};
}

TEST(StandardInput, TheBatchLayoutOfAPipeIsThatOfTheFile) {
  TempDir dir;
  const std::string elf = std::string(BWX_EXE);
  for (const char* form : {"", " --json"}) {
    const std::string layout =
        std::string(BWX_EXE) + " --layout 'ELF64 file header' --count 2" + form;
    const auto fromFile = run(layout + " " + elf, dir);
    const auto fromPipe = run("cat " + elf + " | " + layout + " -", dir);
    EXPECT_EQ(fromFile.first, 0) << fromFile.second;
    EXPECT_EQ(fromPipe.first, 0) << fromPipe.second;
    std::string expected = fromFile.second;
    // The JSON names the file as given.
    if (*form != 0) {
      const std::string named = "\"file\":\"" + elf + "\"";
      ASSERT_NE(expected.find(named), std::string::npos) << expected;
      expected.replace(expected.find(named), named.size(), "\"file\":\"-\"");
    }
    EXPECT_EQ(fromPipe.second, expected);
  }
}

}  // namespace
}  // namespace bwx::e2e
