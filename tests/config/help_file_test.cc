/*
 * Checks which help files are accepted, how their text is cut into sections, and how a line is
 * read as a key or a cross-reference. The load tests put real files in a temporary folder and
 * expect 1 for success or a message number. The section tests skip the disk: the bytes go into a
 * HelpFile, prepareHelpText must accept them, and only then does findHelpSection give the index
 * that helpSectionLines takes. The line tests need no file at all.
 */
#include "config/help_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "../core/program_runner.h"
#include "console/console.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

using test::crlf;
using test::TempDir;

// A valid file of exactly n bytes: signature, filler, end line.
std::string helpFileOfSize(std::size_t n) {
  // The frame takes 30 + 9 = 39 bytes, so n = 100 leaves 61 of filler. A smaller n than 39 would
  // wrap the unsigned subtraction.
  std::string head = "[BwxHelp 3.94]\r\n[Ascii dump]\r\n";
  std::string tail = "\r\n[End]\r\n";
  return head + std::string(n - head.size() - tail.size(), 'x') + tail;
}

TEST(HelpFileLoad, ChecksOfTheFile) {
  struct Case {
    const char* what;
    std::string bytes;  // empty name below means: no file at all
    std::int16_t state;
  };
  // The size limit is exclusive: kHelpSizeLimit - 1 bytes load, one more is refused. An end line
  // counts only right behind a CR LF, but may itself lack a line end. The empty string still
  // writes a file, of length zero, which is invalid and not unavailable.
  const Case cases[] = {
      {"valid", crlf({"[BwxHelp 3.94]", "[Ascii dump]", "line", "[End]"}), 1},
      {"largest allowed", helpFileOfSize(kHelpSizeLimit - 1), 1},
      {"one byte too long", helpFileOfSize(kHelpSizeLimit), msg::HelpTooLong},
      {"signature ignoring case, after blanks and empty lines",
       "  \r\n\t\r\n[bwxhelp 3.94] free text\r\n[end]\r\n", 1},
      {"older signature", crlf({"[BwxHelp 3.9]", "[End]"}), msg::InvalidHelp},
      {"signature cut short by the end of the file", "[BwxHelp 3.9", msg::InvalidHelp},
      {"empty file", "", msg::InvalidHelp},
      {"text before the signature", crlf({"x", "[BwxHelp 3.94]", "[End]"}), msg::InvalidHelp},
      {"no end line", crlf({"[BwxHelp 3.94]", "[Ascii dump]", "line"}), msg::MissingEnd},
      {"end line without CR LF before it", "[BwxHelp 3.94]\n[End]\r\n", msg::MissingEnd},
      {"end line as the last bytes, no line end", "[BwxHelp 3.94]\r\n[End]", 1},
      {"end line only in the middle of a line", crlf({"[BwxHelp 3.94] [End]"}), msg::MissingEnd},
  };
  for (const Case& c : cases) {
    TempDir dir;
    FakePlatform fake;
    Console console(fake);
    HelpFile help;
    EXPECT_EQ(loadHelpFile(console, nullptr, dir.write("bwx.HLP", c.bytes), help), c.state)
        << c.what;
    // A refused file must leave no text behind, even where the fault shows only at its end.
    if (c.state != 1) {
      EXPECT_TRUE(help.text.empty()) << c.what;
    }
  }
}

TEST(HelpFileLoad, NoFileOrNoRegularFileIsNotAvailable) {
  TempDir dir;
  FakePlatform fake;
  Console console(fake);
  HelpFile help;
  EXPECT_EQ(loadHelpFile(console, nullptr, dir.file("missing.HLP"), help), msg::HelpNotAvailable);
  std::filesystem::create_directory(dir.file("folder.HLP"));
  EXPECT_EQ(loadHelpFile(console, nullptr, dir.file("folder.HLP"), help), msg::HelpNotAvailable);
  // Nobody writes to it: opening it must not wait for a writer.
  ASSERT_EQ(::mkfifo(dir.file("fifo.HLP").c_str(), 0600), 0);
  // The ASSERT on mkfifo matters, because a fifo that was never made would give this same answer
  // as a missing file.
  EXPECT_EQ(loadHelpFile(console, nullptr, dir.file("fifo.HLP"), help), msg::HelpNotAvailable);
}

// A help text prepared as if read from a file.
HelpFile prepared(const std::string& bytes) {
  HelpFile h;
  h.text.assign(bytes.begin(), bytes.end());
  EXPECT_EQ(prepareHelpText(h), 1);
  return h;
}

// The marker line tells a section that is absent from one that is there but has no lines, such as
// [Errors view] below.
std::vector<std::string> sectionText(const HelpFile& h, std::string_view name) {
  std::vector<std::string> out;
  if (std::optional<std::size_t> k = findHelpSection(h, name))
    for (const char* line : helpSectionLines(h, *k).lines) out.emplace_back(line);
  else out.emplace_back("<not found>");
  return out;
}

TEST(HelpSection, FindsHeadersAndCollectsTheirLines) {
  const HelpFile h = prepared(crlf({
      "[BwxHelp 3.94]",
      "[deffile] definition editor",
      "F2     List of structures",
      "",
      "; not shown",
      "  ;shown: only a first-column ; hides a line",
      "[DefFile] a second header of the same name",
      "later",
      "[Errors view]",
      "[Hex dump]",
      "last",
      "[End]",
      "[Ascii dump]",
      "after the end",
  }));
  using V = std::vector<std::string>;
  // Names match without regard to case and the first header wins, so "later" under the second one
  // is left out.
  EXPECT_EQ(sectionText(h, "[DefFile]"),
            (V{"F2     List of structures", "", "  ;shown: only a first-column ; hides a line"}));
  EXPECT_EQ(sectionText(h, "[Errors view]"), V{});
  EXPECT_EQ(sectionText(h, "[Hex dump]"), V{"last"});
  // This header stands behind [End], where the search no longer looks.
  EXPECT_EQ(sectionText(h, "[Ascii dump]"), V{"<not found>"});
  EXPECT_EQ(sectionText(h, "[End]"), V{"<not found>"});
  EXPECT_EQ(sectionText(h, "[Bwx"), V{"<not found>"});  // the signature is no header
}

TEST(HelpSection, KeepsTheFirstLinesThatFit) {
  std::vector<std::string> lines{"[BwxHelp 3.94]", "[Hex dump]"};
  // Writes one line more than a section keeps, so the last is dropped and tooMany is set.
  for (int i = 1; i <= kMaxHelpLines + 1; ++i) lines.push_back("line " + std::to_string(i));
  lines.push_back("[End]");
  const HelpFile h = prepared(crlf(lines));
  HelpSectionLines s = helpSectionLines(h, *findHelpSection(h, "[Hex dump]"));
  ASSERT_EQ(s.lines.size(), static_cast<std::size_t>(kMaxHelpLines));
  EXPECT_EQ(std::string(s.lines.back()), "line " + std::to_string(kMaxHelpLines));
  EXPECT_TRUE(s.tooMany);

  // The last element is [End], so the one before it is the surplus text line.
  lines.erase(lines.end() - 2);  // kMaxHelpLines lines fit
  const HelpFile fits = prepared(crlf(lines));
  EXPECT_FALSE(helpSectionLines(fits, *findHelpSection(fits, "[Hex dump]")).tooMany);
}

TEST(HelpLine, FirstWordNamesAKeyOrASection) {
  struct Case {
    const char* line;
    std::optional<KeyCode> key;
    const char* reference;
  };
  // Each line goes to both functions, and no row expects both a key and a reference. A lone
  // bracket followed by a blank is the key '[', while a closed pair with text inside is a
  // reference. The first word must be a key name as a whole, so "F2-key" gives nothing.
  const Case cases[] = {
      {"ctrlf7 Search again", key::CTRLF7, ""},
      {"   F2     List of structures", key::F2, ""},
      {"CtrlPgDown", key::CTRLPGDOWN, ""},
      {" [        Cursor to the block's first end", '[', ""},
      {"Press Enter", std::nullopt, ""},
      {"F2-key", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"     ", std::nullopt, ""},
      {"  [Data types]   the types", std::nullopt, "[Data types]"},
      {"  [] empty", std::nullopt, ""},
      {"  [unclosed", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(helpLineKey(c.line), c.key) << c.line;
    EXPECT_EQ(helpCrossReference(c.line), c.reference) << c.line;
  }
}

}  // namespace
}  // namespace bwx
