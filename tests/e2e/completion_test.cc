// The bash completion of the source tree against the real program: the
// options, and after --layout the titles that bwx --list prints, each as
// one word of the shell however many blanks it holds.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_files.h"

namespace bwx::e2e {
namespace {

using test::TempDir;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The words bash offers for the command line words (the last one being
// completed), each as the shell reads it back (eval), one a line.
std::vector<std::string> complete(const std::vector<std::string>& words, const TempDir& dir) {
  std::string script = "PATH=\"$1:$PATH\"; . \"$2\"; COMP_WORDS=(";
  for (std::size_t i = 0; i < words.size(); ++i) script += " \"${" + std::to_string(i + 3) + "}\"";
  script += " ); COMP_CWORD=" + std::to_string(words.size() - 1) +
            "; _bwx; for r in \"${COMPREPLY[@]}\"; do eval \"w=$r\"; printf \"%s\\n\" \"$w\"; done";
  std::string command = "bash -c '" + script + "' bash '" +
                        std::filesystem::path(BWX_EXE).parent_path().string() + "' '" +
                        BWX_SOURCE_DIR "/completion/bwx.bash'";
  for (const std::string& w : words) command += " '" + w + "'";
  const std::string out = dir.file("out");
  EXPECT_EQ(std::system((command + " >" + out + " </dev/null").c_str()), 0) << command;
  std::vector<std::string> got = lines(test::readFile(out));
  std::sort(got.begin(), got.end());
  return got;
}

// The titles bwx --list prints that start with prefix, case not counting.
std::vector<std::string> titles(const std::string& prefix, const TempDir& dir) {
  const std::string out = dir.file("list");
  EXPECT_EQ(std::system((std::string(BWX_EXE) + " --list >" + out).c_str()), 0);
  std::vector<std::string> found;
  for (std::string t : lines(test::readFile(out))) {
    const std::string hidden = "  (hidden)";
    if (t.size() > hidden.size() && t.compare(t.size() - hidden.size(), hidden.size(), hidden) == 0)
      t.resize(t.size() - hidden.size());
    std::string lower = t;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.rfind(prefix, 0) == 0) found.push_back(t);
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Completion, OptionsAndTheTitlesOfTheDefinitionsInForce) {
  TempDir dir;
  EXPECT_EQ(complete({"bwx", "--la"}, dir), std::vector<std::string>{"--layout"});
  EXPECT_EQ(complete({"bwx", "--p"}, dir), std::vector<std::string>{"--paths"});
  struct Case {
    std::string typed, prefix;
  } cases[] = {{"ELF6", "elf6"}, {"elf64 p", "elf64 p"}, {"", ""}, {"zip", "zip"}};
  for (const Case& c : cases) {
    const std::vector<std::string> expected = titles(c.prefix, dir);
    ASSERT_FALSE(expected.empty()) << c.typed;
    EXPECT_EQ(complete({"bwx", "--layout", c.typed}, dir), expected) << c.typed;
  }
  // A word begun with a quote is completed inside the quote.
  EXPECT_EQ(complete({"bwx", "--layout", "\"ELF64 file h"}, dir),
            std::vector<std::string>{"ELF64 file header"});
}

}  // namespace
}  // namespace bwx::e2e
