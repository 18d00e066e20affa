#pragma once
// The bundled definitions laid over real files: sample files are made in a
// temporary folder by the standard tools of the format, the structure is
// laid over them by the real compiler and layout, and its values are
// formatted as the structure view formats them, so a test can hold them
// against what the tool itself, or an independent reader, reports.

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../definitions/def_fixture.h"
#include "../support/temp_files.h"
#include "batch/row_output.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_lines.h"
#include "fileio/file_window.h"
#include "structure/structure_layout.h"
#include "structure/structure_view_data.h"
#include "types/type_table.h"
#include "types/value_format.h"

namespace bwx::test {

// What a shell command printed on its standard output, and whether it
// ended with status 0.
struct RunResult {
  bool ok = false;
  std::string out;
};

inline RunResult run(const std::string& command) {
  RunResult r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = ::pclose(p);
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// The first of the programs that is not on the PATH; empty when all are.
inline std::string missingTool(std::initializer_list<const char*> tools) {
  for (const char* t : tools) {
    if (!run(std::string("command -v ") + t + " >/dev/null 2>&1").ok) return t;
  }
  return {};
}

// Skips the test, saying which program is missing, unless all are there.
#define BWX_NEED_TOOLS(...)                                                 \
  do {                                                                      \
    std::string missing_ = ::bwx::test::missingTool({__VA_ARGS__});         \
    if (!missing_.empty()) GTEST_SKIP() << missing_ << " is not installed"; \
  } while (0)

// The first group of the first match of pattern in text; empty when none.
inline std::string grab(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex(pattern)) && m.size() > 1) return m[1].str();
  return {};
}

// A number as a tool prints it: decimal, or hexadecimal after 0x.
inline std::uint64_t number(const std::string& text) {
  if (text.empty()) return ~std::uint64_t{0};
  return std::stoull(text, nullptr, text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 16 : 10);
}

// Little- and big-endian numbers at documented offsets of a file's bytes.
inline std::uint64_t le(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return v;
}
inline std::uint64_t be(const std::string& bytes, std::size_t at, int size) {
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v = v << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return v;
}

// The 16 bytes of a GUID written as text: the first three groups are
// stored little endian, the last two as written.
inline std::string guidBytes(const std::string& text) {
  std::string hex;
  for (char c : text) {
    if (c != '-') hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::string order;
  for (int i : {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15}) {
    order += (order.empty() ? "" : " ") + hex.substr(2 * i, 2);
  }
  return order;
}

// The 16 bytes of a UUID written as text, stored as written (big endian).
inline std::string uuidBytes(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '-') continue;
    if (!out.empty() && out.size() % 3 == 2) out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

class FormatTest : public ::testing::Test {
 protected:
  FormatTest() { initFileWindow(file_, kViewedBufferSize, kViewedHalfWindow, nullptr); }
  ~FormatTest() override { closeFileWindow(file_); }

  void SetUp() override {
    std::string text = readFile(BWX_SOURCE_DIR "/data/bwx.DEF");
    ASSERT_FALSE(text.empty());
    setText(dt_, text);
    ASSERT_GT(compileDefinitions(dt_).structures(), 0)
        << "first fault on line " << dt_.errors.entries[0].line + 1;
  }

  // Runs a command in the temporary folder; the test fails when it does.
  std::string sh(const std::string& command) {
    RunResult r = run("cd '" + tmp_.dir() + "' && { " + command + " ; }");
    EXPECT_TRUE(r.ok) << command;
    return r.out;
  }
  std::string path(const std::string& name) const { return tmp_.file(name); }

  // Lays the structure over the file at offset; it must fit without a fault.
  void lay(const std::string& title, const std::string& file, FileOffset offset = 0) {
    closeFileWindow(file_);
    openFileWindow(file.find('/') == std::string::npos ? path(file) : file, file_);
    ASSERT_GT(file_.size(), 0u) << file;
    StructDef* def = findStructByTitle(dt_.compiled, title);
    ASSERT_NE(def, nullptr) << title;
    LayoutResult r = layoutStructure(layout_, dt_, *def, offset, file_, KeepPositions::No);
    ASSERT_EQ(r.error, 0) << title;
    EXPECT_FALSE(r.foundEndOfFile) << title;
    layout_.structIndex = 0;
    for (std::size_t i = 0; i < dt_.compiled.structArray.size(); ++i) {
      if (dt_.compiled.structArray[i] == def) layout_.structIndex = static_cast<std::int16_t>(i);
    }
  }
  // The same structure directly behind the current one, as Ctrl-PgDn lays it.
  void next() {
    StepResult r = layoutNext(layout_, dt_, file_);
    ASSERT_EQ(r.outcome, StepOutcome::LaidOut);
    ASSERT_EQ(r.layout.error, 0);
    EXPECT_FALSE(r.layout.foundEndOfFile);
  }

  FieldLine fieldLine(const LayoutRow& row, LineBuffer& buf) {
    return parseFieldLine(*prepareLine(dt_, row.line, buf), buf);
  }

  // The nth row (from 0) whose caption is caption.
  const LayoutRow* row(const std::string& caption, int nth = 0) {
    for (int r = 0; r < layout_.rowCount; ++r) {
      const LayoutRow& lr = layout_.rows[r];
      if (lr.flags & typeflag::remarkRow) continue;
      LineBuffer buf;
      if (fieldLine(lr, buf).text == caption && nth-- == 0) return &lr;
    }
    ADD_FAILURE() << "no row captioned \"" << caption << "\" in " << layout_.title;
    return nullptr;
  }

  // The row's value as the view shows it: characters side by side, other
  // elements one blank apart, a split field's parts one blank apart.
  std::string value(const std::string& caption, int nth = 0) {
    const LayoutRow* r = row(caption, nth);
    if (r == nullptr) return "(missing)";
    const std::uint32_t size = dataType(r->type).size;
    std::uint8_t bytes[kMaxElementSize + 6] = {};
    if (r->flags & typeflag::splitField) {
      LineBuffer buf;
      std::string spec(fieldLine(*r, buf).count);
      EXPECT_TRUE(readElementBytes(file_, r->offset, bytes, size)) << caption;
      return words(formatValueText(r->type, bytes, spec));
    }
    std::string out;
    for (std::uint32_t i = 0; i < r->count; ++i) {
      EXPECT_TRUE(readElementBytes(file_, r->offset + i * size, bytes, size)) << caption;
      std::string text = formatValueText(r->type, bytes);
      bool apart = !out.empty() && !(r->flags & typeflag::characterDisplay);
      out += (apart ? " " : "") + text;
    }
    return out;
  }
  // A number row's value: hexadecimal for the hex types, decimal otherwise.
  std::uint64_t num(const std::string& caption, int nth = 0) {
    const LayoutRow* r = row(caption, nth);
    if (r == nullptr) return ~std::uint64_t{0};
    std::string shown = value(caption, nth);
    std::string keyword(dataType(r->type).name());
    // Numbers written as digits: the text the view shows, in their base.
    if (keyword == "ULEB" || keyword == "SLEB") {
      std::istringstream shownText(viewText(caption, nth));
      long long v = 0;
      if (!(shownText >> v)) return ~std::uint64_t{0};
      return static_cast<std::uint64_t>(v);
    }
    if (keyword == "DEC" || keyword == "OCT" || keyword == "HEX") {
      const std::string digits = words(viewText(caption, nth));
      if (digits.empty()) return ~std::uint64_t{0};
      return std::stoull(digits, nullptr, keyword == "DEC" ? 10 : keyword == "OCT" ? 8 : 16);
    }
    bool hex = keyword == "B" || keyword == "W" || keyword == "D" || keyword == "Q" ||
               keyword[0] == 'M' || keyword == "WBE" || keyword == "DBE" || keyword == "QBE";
    if (shown.empty()) return ~std::uint64_t{0};
    return hex ? std::stoull(shown, nullptr, 16) : static_cast<std::uint64_t>(std::stoll(shown));
  }
  // A character row's text without the blanks and NULs that pad it.
  std::string text(const std::string& caption, int nth = 0) {
    std::string s = value(caption, nth);
    std::size_t end = s.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
  }
  // The file offset of a row's first element.
  FileOffset at(const std::string& caption, int nth = 0) {
    const LayoutRow* r = row(caption, nth);
    return r == nullptr ? ~FileOffset{0} : r->offset;
  }

  // The row's value as the batch output prints it, names and checksum
  // verdicts included: the text behind the caption.
  std::string viewText(const std::string& caption, int nth = 0) {
    const LayoutRow* r = row(caption, nth);
    if (r == nullptr) return "(missing)";
    std::string out;
    appendTextRow(out, RowSource{dt_, file_, layout_.base}, *r, GlyphSet::Ascii);
    const std::size_t at = out.find(caption);
    out = at == std::string::npos ? out : out.substr(at + caption.size());
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(0, 1);
    return out;
  }
  // The link rows of the layout, in order: where each points and how many
  // records lie there.
  std::vector<std::pair<FileOffset, std::uint32_t>> links() {
    std::vector<std::pair<FileOffset, std::uint32_t>> out;
    for (int r = 0; r < layout_.rowCount; ++r) {
      if (layout_.rows[r].type == kTypeLink)
        out.emplace_back(layout_.rows[r].linkTarget, layout_.rows[r].linkCount);
    }
    return out;
  }
  // How many rows carry the caption.
  int rows(const std::string& caption) {
    int n = 0;
    for (int r = 0; r < layout_.rowCount; ++r) {
      const LayoutRow& lr = layout_.rows[r];
      if (lr.flags & typeflag::remarkRow || lr.type == kTypeLink) continue;
      LineBuffer buf;
      if (fieldLine(lr, buf).text == caption) ++n;
    }
    return n;
  }

  static std::string words(const std::string& text) {
    std::istringstream in(text);
    std::string out, w;
    while (in >> w) out += (out.empty() ? "" : " ") + w;
    return out;
  }

  TempDir tmp_;
  DefText dt_;
  FileWindow file_;
  StructureLayout layout_;
};

}  // namespace bwx::test
