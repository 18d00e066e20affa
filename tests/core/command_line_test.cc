// The command line's options: which action each word list asks for, and
// what the full-screen program and the batch mode get to work with.

#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bwx {
namespace {

using Words = std::vector<std::string>;

// Takes the words by value, so that putting the program's name in front changes only this copy and
// not the row of the table. The parser gets the whole argument list and so expects that name at
// index 0.
CommandLine parse(Words words) {
  words.insert(words.begin(), "bwx");
  return parseCommandLineOptions(words);
}

// Help, version and paths win over names given beside them: "a.bin -h" is Help, and "--version
// --bogus" is still Version, although "--bogus" by itself is Misuse.
TEST(CommandLine, HelpVersionAndTheEndOfOptions) {
  struct Case {
    Words words;
    StartAction action;
    Words programArgs;  // after the program's name, for FullScreen
  } cases[] = {
      {{}, StartAction::FullScreen, {}},
      {{"a.bin"}, StartAction::FullScreen, {"a.bin"}},
      {{"a.bin", "x.def", "extra"}, StartAction::FullScreen, {"a.bin", "x.def", "extra"}},
      {{"--help"}, StartAction::Help, {}},
      {{"-h"}, StartAction::Help, {}},
      {{"a.bin", "-h"}, StartAction::Help, {}},
      {{"--version"}, StartAction::Version, {}},
      {{"--version", "--bogus"}, StartAction::Version, {}},
      {{"--paths"}, StartAction::Paths, {}},
      {{"a.bin", "--paths"}, StartAction::Paths, {}},
      {{"--paths=x"}, StartAction::Misuse, {}},
      // After "--" every word is a name, also one that looks like an option.
      {{"--", "--help"}, StartAction::FullScreen, {"--help"}},
      {{"--", "-h", "--version"}, StartAction::FullScreen, {"-h", "--version"}},
      {{"a.bin", "--", "--"}, StartAction::FullScreen, {"a.bin", "--"}},
      {{"-"}, StartAction::FullScreen, {"-"}},  // a lone dash is a name
      {{"--bogus"}, StartAction::Misuse, {}},
      {{"-x", "a.bin"}, StartAction::Misuse, {}},
      {{"--help=yes"}, StartAction::Misuse, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandLine cl = parse(c.words);
    EXPECT_EQ(cl.action, c.action);
    // Rows for the other actions leave programArgs unchecked, so their empty third column makes no
    // claim about what the parser puts there.
    if (c.action != StartAction::FullScreen) continue;
    // The program's name stays in front, and the "--" that ends the options is dropped. Of "a.bin
    // -- --" the first dash pair ends the options and the second is a name, which leaves "bwx",
    // "a.bin", "--".
    Words expected{"bwx"};
    expected.insert(expected.end(), c.programArgs.begin(), c.programArgs.end());
    EXPECT_EQ(cl.programArgs, expected);
  }
}

// A value may follow its option as the next word or after "=", and names may stand between the
// options. Without --at and --count the request has offset 0 and count 1. Numbers are decimal
// unless they start with 0x or 0X: "0x1F" is 31, but "010" is 10 and not the octal 8. One name
// after --list is the definition file; with two, the first is the data file.
TEST(CommandLine, BatchRequests) {
  struct Case {
    Words words;
    BatchAction action;
    std::string title, file, defFile;
    std::uint64_t at, count;
    bool json;
  } cases[] = {
      {{"--layout", "ELF64 file header", "/bin/ls"},
       BatchAction::Layout,
       "ELF64 file header",
       "/bin/ls",
       "",
       0,
       1,
       false},
      {{"--layout=Hdr", "--at", "0x1F", "--count=100000", "--json", "f", "d.def"},
       BatchAction::Layout,
       "Hdr",
       "f",
       "d.def",
       31,
       100000,
       true},
      {{"f", "--at", "4096", "--layout", "Hdr", "d.def"},
       BatchAction::Layout,
       "Hdr",
       "f",
       "d.def",
       4096,
       1,
       false},
      {{"--at", "0XffffFFFFffffFFFF", "--layout", "-T-", "--", "--help"},
       BatchAction::Layout,
       "-T-",
       "--help",
       "",
       UINT64_MAX,
       1,
       false},
      {{"--layout", "H", "--at", "010", "f"}, BatchAction::Layout, "H", "f", "", 10, 1, false},
      {{"--check", "d.def"}, BatchAction::Check, "", "", "d.def", 0, 1, false},
      {{"--list"}, BatchAction::List, "", "", "", 0, 1, false},
      {{"--list", "d.def"}, BatchAction::List, "", "", "d.def", 0, 1, false},
      {{"--list", "f.bin", "d.def"}, BatchAction::List, "", "f.bin", "d.def", 0, 1, false},
      {{"--check", "--examples"}, BatchAction::Check, "", "", "", 0, 1, false},
      {{"--examples", "--check", "d.def"}, BatchAction::Check, "", "", "d.def", 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandLine cl = parse(c.words);
    // Stops the test at the first row that is not a batch request, and prints the parser's own
    // complaint, since the batch fields would say nothing useful then.
    ASSERT_EQ(cl.action, StartAction::Batch) << cl.problem;
    EXPECT_EQ(cl.batch.action, c.action);
    EXPECT_EQ(cl.batch.title, c.title);
    EXPECT_EQ(cl.batch.file, c.file);
    EXPECT_EQ(cl.batch.defFile, c.defFile);
    EXPECT_EQ(cl.batch.at, c.at);
    EXPECT_EQ(cl.batch.count, c.count);
    EXPECT_EQ(cl.batch.json, c.json);
  }
}

// The largest offset accepted in the batch rows is 2^64 - 1; the count here is 2^64, one more, and
// must be refused rather than wrap to 0.
TEST(CommandLine, OptionsThatDoNotFitAreMisuse) {
  const Words cases[] = {
      {"--layout"},                       // no title
      {"--layout", "H"},                  // no file
      {"--layout", "H", "f", "d", "e"},   // three names
      {"--layout", "H", "--check", "f"},  // two actions
      {"--list", "--list"},
      {"--check"},  // no definition file
      {"--check", "a", "b"},
      {"--list", "a", "b", "c"},
      {"--examples", "--list"},  // examples go with --check only
      {"--json", "f"},           // a layout option without --layout
      {"--list", "--count", "2"},
      {"--layout", "H", "--at", "-1", "f"},  // not a number
      {"--layout", "H", "--at", "0x", "f"},
      {"--layout", "H", "--at", "12a", "f"},
      {"--layout", "H", "--count", "18446744073709551616", "f"},  // beyond 64 bits
      {"--layout", "H", "--at"},                                  // a value missing at the end
      {"--json=1", "--layout", "H", "f"},                         // a switch given a value
  };
  for (const Words& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const CommandLine cl = parse(words);
    EXPECT_EQ(cl.action, StartAction::Misuse);
    // Misuse has to come with a text that says what was wrong, whatever the wording.
    EXPECT_FALSE(cl.problem.empty());
  }
}

TEST(CommandLine, UsageNamesTheFilesBesideTheProgramAndTheUsersOwn) {
  // The first path is the program without an extension, to which ".INI", ".HLP" and ".DEF" are
  // added; the second is the user's folder, in which "bwx.INI" and "bwx.DEF" are looked for.
  const std::string text = usageText({"/opt/tools/bwx", "/home/u/.config/bwx"});
  for (const char* part :
       {"/opt/tools/bwx.INI", "/opt/tools/bwx.INI.sample", "/opt/tools/bwx.HLP",
        "/opt/tools/bwx.DEF", "BWX.DEF", "/home/u/.config/bwx/bwx.INI",
        "/home/u/.config/bwx/bwx.DEF", "--paths", "bwx - [DEF-FILE]", "--layout TITLE",
        "--at OFFSET", "--count N", "--json", "--check DEF-FILE", "--list", "--version", "--help"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  std::size_t start = 0;
  // Walks the text line by line. The length leaves out the newline, so a line of exactly 80
  // characters passes. The ASSERT also keeps the loop finite: without it a last line with no
  // newline would give npos, and npos + 1 wraps to 0 and starts the walk again.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "every line ends";
    EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
    start = end + 1;
  }
  // Printable ASCII and newlines are all that may appear, so a tab fails too. A byte above 0x7F
  // fails whether char is signed (it is negative, below 0x20) or unsigned.
  for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

}  // namespace
}  // namespace bwx
