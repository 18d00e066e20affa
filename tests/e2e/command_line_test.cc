// The real program's command line: help and version before the terminal
// is touched, "--" ending the options, and the batch mode's JSON of an ELF
// header against what readelf reads from the same file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/json_reader.h"
#include "../support/temp_files.h"
#include "base/messages.h"
#include "e2e_harness.h"

namespace bwx::e2e {
namespace {

using test::JsonReader;
using test::JsonValue;
using test::TempDir;

TEST(CommandLine, HelpAndVersionLeaveTheTerminalUntouched) {
  struct Case {
    const char* option;
    std::string start;
  } cases[] = {{"--help", "Usage: bwx [FILE [DEF-FILE]]\r\n"},
               {"-h", "Usage: bwx [FILE [DEF-FILE]]\r\n"},
               {"--version", std::string(productLabel()) + "\r\n"}};
  for (const Case& c : cases) {
    SessionOptions o;
    o.args = {c.option};
    TerminalSession t(o);
    // No key is sent, so the program has to end by itself.
    const ExitStatus s = t.waitExit();
    EXPECT_TRUE(s.exited) << c.option;
    EXPECT_EQ(s.code, 0) << c.option;
    // Only the beginning is compared, so more text may follow the first line.
    EXPECT_EQ(t.output().compare(0, c.start.size(), c.start), 0) << c.option << "\n" << t.output();
    // Terminal control sequences start with an ESC byte, so its absence from the whole output
    // shows that no screen was set up or painted.
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos)
        << c.option << ": the terminal was touched";
  }
}

TEST(CommandLine, AFileNamedLikeAnOptionOpensAfterTheEndOfOptions) {
  TempDir dir;
  dir.write("--help", "hello from a file called --help");
  SessionOptions o;
  // Running inside the directory lets the bare name be passed. A full path would start with a
  // slash and not look like an option.
  o.cwd = dir.dir();
  o.args = {"--", "--help"};
  TerminalSession t(o);
  ASSERT_TRUE(t.waitForText("hello from a file", 3000)) << t.screenText();
  t.sendKeys("F10");
  EXPECT_EQ(t.waitExit().code, 0);
}

// The output, error text and status of the program run without a terminal.
struct Outcome {
  // Stays -1 for a command that did not exit normally, which no real exit status (0 to 255) can
  // equal.
  int status = -1;
  std::string out, err;
};

// Makes one shell word. Nothing can be escaped inside single quotes, so a quote in the text closes
// them, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string quoted(const std::string& word) {
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Goes through the shell for the redirections. Each call in the same directory overwrites the
// files out and err, so both are read into the result before returning.
Outcome runCommand(const std::vector<std::string>& words, const TempDir& dir) {
  std::string command;
  for (const std::string& w : words) command += quoted(w) + " ";
  command += "</dev/null >" + quoted(dir.file("out")) + " 2>" + quoted(dir.file("err"));
  Outcome r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = test::readFile(dir.file("out"));
  r.err = test::readFile(dir.file("err"));
  return r;
}

// Each way the command line can go wrong ends with its own status and a
// word on standard error; without a terminal on standard output the full
// screen is refused and says why.
TEST(CommandLine, EveryMisuseEndsWithItsStatus) {
  TempDir dir;
  const std::string data = dir.write("data.bin", "abc");
  const std::string faulty = dir.write("faulty.def", "BWX 3.10\r\n/A\r\nX9 1 what\r\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;  // a part of standard error
  } cases[] = {
      {{"--bogus"}, 2, "bwx: "},
      {{"-x", data}, 2, "bwx: "},
      {{"--help=yes"}, 2, "bwx: "},
      {{"--layout"}, 2, "bwx: "},
      {{"--layout", "A", "--count", "x", data, faulty}, 2, "bwx: "},
      {{"--check", dir.file("missing.def")}, 2, "missing.def"},
      {{"--check", faulty}, 1, ""},
      {{"--help"}, 0, ""},
      {{data}, 3, "standard output is not a terminal"},
      {{"a", "b", "c"}, 1, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{BWX_EXE};
    words.insert(words.end(), c.args.begin(), c.args.end());
    const Outcome r = runCommand(words, dir);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    if (c.status == 3) {
      EXPECT_EQ(r.out, "Sorry, unsupported videomode\n");
    }
  }
}

// "Key: value" lines of readelf -h.
std::map<std::string, std::string> readelfHeader(const std::string& path, const TempDir& dir) {
  const Outcome r = runCommand({"readelf", "-h", path}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> fields;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    // The first colon ends the key, so a value may hold further colons. The line "  Class:
    // ELF64" gives "Class" and "ELF64".
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::size_t key = line.find_first_not_of(' ');
    const std::size_t value = line.find_first_not_of(' ', colon + 1);
    // A heading such as "ELF Header:" has nothing after its colon and is no field.
    if (value == std::string::npos) continue;
    std::string v = line.substr(value);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    fields.emplace(line.substr(key, colon - key), v);
  }
  return fields;
}

std::uint64_t number(const JsonValue& v) {
  return std::stoull(v.text, nullptr, 10);  // a number's digits, or the string of a large one
}

// The value of a field by its caption: one row, or a 64-bit value the
// definition splits into "lo" and "hi" rows.
class Header {
 public:
  // Keeps pointers into rows, so the parsed document must outlive this object. Of two rows with
  // the same caption the first counts.
  explicit Header(const JsonValue& rows) {
    for (const JsonValue& row : rows.items) rows_.emplace(row["caption"].text, &row["values"]);
  }
  std::uint64_t operator()(const std::string& caption) const {
    if (auto it = rows_.find(caption); it != rows_.end()) return number((*it->second)[0]);
    // The upper half is shifted before it is joined: lo 0x10 and hi 1 give 0x100000010. A caption
    // found neither whole nor split throws in values().
    return number(values(caption + " lo")[0]) | number(values(caption + " hi")[0]) << 32;
  }
  // The bytes of a field shown as hexadecimal bytes, as one lower-case text.
  std::string hexBytes(const std::string& caption) const {
    std::string out;
    for (const JsonValue& v : values(caption).items)
      for (char c : v.text) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  }

 private:
  const JsonValue& values(const std::string& caption) const {
    auto it = rows_.find(caption);
    // The exception fails the test with the missing caption in its message.
    if (it == rows_.end()) throw std::runtime_error("no row " + caption);
    return *it->second;
  }
  std::map<std::string, const JsonValue*> rows_;
};

TEST(CommandLine, JsonOfTheElfHeaderAgreesWithReadelf) {
  TempDir dir;
  const std::string elf = dir.file("ls");
  std::filesystem::copy_file("/bin/ls", elf);
  const std::string before = test::readFile(elf);

  const Outcome r = runCommand({BWX_EXE, "--layout", "ELF64 file header", "--json", elf}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const JsonValue doc = JsonReader::parse(r.out);
  EXPECT_EQ(doc["file"].text, elf);
  // Stops the test here, because the lines below index the first record.
  ASSERT_EQ(doc["records"].size(), 1u);
  EXPECT_EQ(doc["records"][0]["offset"].integer(), 0);
  const Header h(doc["records"][0]["rows"]);

  auto re = readelfHeader(elf, dir);
  std::string magic;  // "7f 45 4c 46 02 …": its first four bytes
  // Without the blanks the first four bytes are the first eight digits, 7f454c46, the form
  // hexBytes() returns.
  for (char c : re["Magic"])
    if (c != ' ') magic += c;
  EXPECT_EQ(h.hexBytes("EI_MAG"), magic.substr(0, 8));
  EXPECT_EQ(re["Class"], h("EI_CLASS") == 2 ? "ELF64" : "ELF32");
  EXPECT_NE(re["Data"].find(h("EI_DATA") == 1 ? "little endian" : "big endian"), std::string::npos);
  const std::map<std::uint64_t, std::string> types = {
      {1, "REL"}, {2, "EXEC"}, {3, "DYN"}, {4, "CORE"}};
  // Only the word before the first blank is compared, as readelf may add an explanation in
  // brackets. A type outside the table makes at() throw.
  EXPECT_EQ(re["Type"].substr(0, re["Type"].find(' ')), types.at(h("e_type")));
  EXPECT_EQ(std::stoull(re["Entry point address"], nullptr, 16), h("e_entry"));
  // stoull stops at the first character that is no digit, so "64 (bytes into file)" reads as 64. A
  // field readelf did not print is empty and throws.
  EXPECT_EQ(std::stoull(re["Start of program headers"]), h("e_phoff"));
  EXPECT_EQ(std::stoull(re["Start of section headers"]), h("e_shoff"));
  EXPECT_EQ(std::stoull(re["Flags"], nullptr, 16), h("e_flags"));
  EXPECT_EQ(std::stoull(re["Size of this header"]), h("e_ehsize"));
  EXPECT_EQ(std::stoull(re["Size of program headers"]), h("e_phentsize"));
  EXPECT_EQ(std::stoull(re["Number of program headers"]), h("e_phnum"));
  EXPECT_EQ(std::stoull(re["Size of section headers"]), h("e_shentsize"));
  EXPECT_EQ(std::stoull(re["Number of section headers"]), h("e_shnum"));
  EXPECT_EQ(std::stoull(re["Section header string table index"]), h("e_shstrndx"));

  EXPECT_EQ(test::readFile(elf), before) << "the file laid out is only read";
}

}  // namespace
}  // namespace bwx::e2e

namespace bwx::e2e {
namespace {

// The real program reads the user's folder from its environment: --paths
// names the user's settings and definitions once they are there, the
// files beside the program before.
TEST(CommandLine, PathsNameTheUsersFilesOnceThereAndTheBundledOnesBefore) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("cfg/bwx"));
  std::filesystem::create_directories(dir.file("work"));
  const std::string bundled = std::filesystem::path(BWX_EXE).parent_path().string();
  const auto paths = [&] {
    return runCommand({"sh", "-c", "cd \"$1\" && XDG_CONFIG_HOME=\"$2\" \"$3\" --paths", "sh",
                       dir.file("work"), dir.file("cfg"), BWX_EXE},
                      dir);
  };
  Outcome r = paths();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("definitions: " + bundled + "/bwx.DEF\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("help:        " + bundled + "/bwx.HLP\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.rfind("settings:    none, the defaults (looked for " +
                            dir.file("cfg/bwx/bwx.INI") + " and " + bundled + "/bwx.INI)\n",
                        0),
            0u)
      << r.out;

  dir.write("cfg/bwx/bwx.INI", "[BwxIni 3.94]\r\n");
  dir.write("cfg/bwx/bwx.DEF", "BWX 3.10\r\n");
  r = paths();
  EXPECT_NE(r.out.find("settings:    " + dir.file("cfg/bwx/bwx.INI") + "\n"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("definitions: " + dir.file("cfg/bwx/bwx.DEF") + "\n"), std::string::npos)
      << r.out;
  dir.write("work/BWX.DEF", "BWX 3.10\r\n");
  r = paths();
  EXPECT_NE(r.out.find("definitions: " + dir.file("work/BWX.DEF") + "\n"), std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace bwx::e2e
