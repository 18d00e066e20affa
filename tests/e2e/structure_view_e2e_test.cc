// The main road through the real program on a pseudo-terminal: the hex
// dump, Enter, the structure menu, a field of the structure view, a new
// value typed and saved, and the bytes on disk afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::crlf;
using test::readFile;
using test::TempDir;

// A copy of the bundled sample in a folder of its own: the test edits it.
struct SampleCopy {
  SampleCopy() {
    char tmpl[] = "/tmp/bwx-e2e-XXXXXX";
    dir = ::mkdtemp(tmpl);
    path = dir + "/sample.bin";
    std::filesystem::copy_file(std::string(BWX_SOURCE_DIR) + "/samples/sample.bin", path);
  }
  ~SampleCopy() { std::filesystem::remove_all(dir); }
  std::string dir, path;
};

// A small file and its own definitions in a folder of their own, and the
// program started on them.
struct FileWithDefs {
  FileWithDefs(const std::string& name, const std::string& bytes,
               const std::vector<std::string>& defLines)
      : file(dir.write(name + ".bin", bytes)), defs(dir.write(name + ".DEF", crlf(defLines))) {}
  SessionOptions options() const {
    SessionOptions o;
    o.args = {file, defs};
    o.cwd = dir.dir();
    return o;
  }
  TempDir dir;
  std::string file, defs;
};

TEST(StructureRoad, EditAFieldOfTheBundledSampleAndFindItOnDisk) {
  SampleCopy sample;
  const std::string before = readFile(sample.path);
  ASSERT_GT(before.size(), 0x20u);
  ASSERT_EQ(before.substr(0, 4),
            "\x7F"
            "ELF");

  SessionOptions o;
  o.args = {sample.path, std::string(BWX_SOURCE_DIR) + "/data/bwx.DEF"};
  o.cwd = sample.dir;
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("ELF")) << t.screenText();

  // Hex dump, Enter: the structure menu lists the bundled structures.
  t.sendKeys("ALTF2 ENTER");
  ASSERT_TRUE(t.waitForText("ELF64 file header")) << t.screenText();
  // The first entry is the ELF header: it is laid over the file at 0.
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("[ELF64 file header]")) << t.screenText();

  // Down to the object type (offset 0x10, 2 = an executable), type 3, save.
  for (int i = 0; i < 9; ++i) t.sendKeys("DOWN");
  t.sendKeys("3 F9");
  // The screen follows once the write is committed, which on a busy disk
  // takes longer than the program's usual pauses.
  bool paneShowsIt = false, dumpShowsIt = false;
  t.waitFor([&] {
    paneShowsIt = dumpShowsIt = false;
    for (int r = 0; r < t.rows(); ++r) {
      const std::string row = t.rowText(r);
      if (row.find("e_type\u2502"
                   "3 ") != std::string::npos)
        paneShowsIt = true;
      if (row.find(" 03 00 3E 00") != std::string::npos) dumpShowsIt = true;
    }
    return paneShowsIt && dumpShowsIt;
  });
  const std::string screen = t.screenText();
  EXPECT_TRUE(paneShowsIt) << screen;
  EXPECT_TRUE(dumpShowsIt) << screen;

  t.sendKeys("F10");
  ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(s.code, 0);

  std::string expected = before;
  expected[0x10] = '\x03';
  expected[0x11] = '\x00';
  EXPECT_EQ(readFile(sample.path), expected);
}

// Stepping through floats with Enter and saving one with F9, nothing
// typed: the file keeps every byte, a signalling NaN and an x87 unnormal
// among them.
TEST(StructureRoad, UntypedSavesLeaveTheFileAsItWas) {
  const std::string bytes(
      "\x01\x00\x80\x7F"                           // F32 signalling NaN
      "\x00\x00\xC0\x3F"                           // F32 1.5
      "\xEF\xCD\xAB\x89\x67\x45\xF2\x7F"           // F64 NaN with a payload
      "\x01\x02\x03\x04\x05\x06\x07\x40\xFF\x3F",  // F80 unnormal
      26);
  const FileWithDefs f("floats", bytes,
                       {"BWX 3.10", "/Floats", "F32 2 singles", "F64 1 double", "F80 1 extended"});
  TerminalSession t(f.options());
  ASSERT_TRUE(t.waitForText("floats.bin")) << t.screenText();
  t.sendKeys("ALTF2 ENTER");
  ASSERT_TRUE(t.waitForText("Floats")) << t.screenText();
  t.sendKeys("ENTER");
  ASSERT_TRUE(t.waitForText("[Floats]")) << t.screenText();
  t.sendKeys("ENTER ENTER ENTER ENTER DOWN ENTER ENTER DOWN F3 F9");
  t.settle();
  t.sendKeys("F10");
  const ExitStatus s = t.waitExit();
  EXPECT_TRUE(s.exited);
  EXPECT_EQ(readFile(f.file), bytes);
}

// The definition text edited under a laid-out structure: a line inserted
// above its title and saved. Back in the structure view the rows are the
// fields' own again, laid out from the new text at the same offset; once
// the text no longer compiles, the view says so and shows the faults.
TEST(StructureRoad, TheLayoutFollowsAnEditedDefinitionText) {
  const FileWithDefs f("rec", std::string("\x05\x01\x02\x03", 4),
                       {"BWX 3.10", "/Rec", "U8 1 first", "U8 1 second", "U8 1 third"});
  TerminalSession t(f.options());
  ASSERT_TRUE(t.waitForText("rec.bin")) << t.screenText();
  t.sendKeys("ALTF2 RIGHT ENTER ENTER");  // laid out at offset 1
  ASSERT_TRUE(t.waitForText("[Rec]")) << t.screenText();
  auto rowWith = [&](const std::string& text) {
    for (int r = 0; r < t.rows(); ++r)
      if (t.rowText(r).find(text) != std::string::npos) return r;
    return -1;
  };
  ASSERT_GE(rowWith("first\u2502"
                    "1 "),
            0)
      << t.screenText();

  // Each step waits for the screen (or the disk) to show it was taken: a
  // key sent while the program still works is dropped as type-ahead.
  const auto inEditor = [&] {
    return t.waitFor([&] { return t.rowText(t.rows() - 1).find("6NextEr") != std::string::npos; });
  };
  // To the editor, a comment line above the title, saved; back again.
  t.sendKeys("BACKTAB");
  ASSERT_TRUE(inEditor()) << t.screenText();
  t.sendKeys("CTRLHOME INS ';note' ENTER ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return rowWith(";note") >= 0; }) && inEditor()) << t.screenText();
  t.sendKeys("F9");
  ASSERT_TRUE(t.waitFor([&] {
    return readFile(f.defs).find(";note\r\n/Rec") != std::string::npos;
  })) << t.screenText();
  t.settle();
  t.sendKeys("TAB");
  ASSERT_TRUE(t.waitFor([&] {
    return rowWith(
               "first\u2502"
               "1 ") >= 0 &&
           rowWith(
               "third\u2502"
               "3 ") >= 0;
  })) << t.screenText();
  EXPECT_GE(rowWith("first\u2502"
                    "1 "),
            0)
      << t.screenText();
  EXPECT_GE(rowWith("second\u2502"
                    "2 "),
            0)
      << t.screenText();
  EXPECT_GE(rowWith("third\u2502"
                    "3 "),
            0)
      << t.screenText();
  EXPECT_LT(rowWith("\u2502"
                    "5 "),
            0)
      << t.screenText();

  // A faulty field line added: the view says the text no longer compiles
  // and the errors view lists the fault.
  t.sendKeys("BACKTAB");
  ASSERT_TRUE(inEditor()) << t.screenText();
  t.sendKeys("CTRLHOME DOWN DOWN DOWN INS 'U8' SPACE '1x' ENTER ESCAPE");
  ASSERT_TRUE(t.waitFor([&] { return rowWith("U8 1x") >= 0; }) && inEditor()) << t.screenText();
  t.settle();
  t.sendKeys("TAB");
  ASSERT_TRUE(t.waitForText("no longer compile")) << t.screenText();
  t.sendKeys("ENTER");
  EXPECT_TRUE(t.waitForText("Invalid follower")) << t.screenText();
  // The faulty text was never saved: the program asks, and N leaves the
  // file as it was saved above.
  t.sendKeys("F10");
  ASSERT_TRUE(t.waitForText("Save def-file")) << t.screenText();
  t.sendKeys("n");
  EXPECT_EQ(t.waitExit().code, 0);
}

}  // namespace
}  // namespace bwx::e2e
