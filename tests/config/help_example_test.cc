// The example definition in the bundled help is meant to be typed in as it
// stands: it must compile, and lay out over the kind of file it describes.

#include <gtest/gtest.h>

#include <cstring>

#include "../core/program_runner.h"
#include "config/help_file.h"
#include "console/console.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_compiler.h"
#include "definitions/def_text.h"
#include "fileio/file_window.h"
#include "platform/fake_platform.h"
#include "structure/structure_layout.h"

namespace bwx {
namespace {

// The section's lines from its "BWX" signature on, without the two-blank
// indent of help prose, joined into a definition file.
std::string exampleDefinition() {
  FakePlatform fake;
  Console console(fake);
  HelpFile help;
  EXPECT_EQ(loadHelpFile(console, nullptr, BWX_SOURCE_DIR "/data/bwx.HLP", help), 1);
  std::optional<std::size_t> k = findHelpSection(help, "[Example definition]");
  if (!k) return {};
  std::string text;
  for (const char* line : helpSectionLines(help, *k).lines) {
    std::string_view l(line);
    if (l.substr(0, 2) == "  ") l.remove_prefix(2);
    if (!text.empty() || l.substr(0, 4) == "BWX ") text += std::string(l) + "\r\n";
  }
  return text;
}

TEST(HelpExample, CompilesAndLaysOutOverARecordFile) {
  const std::string text = exampleDefinition();
  ASSERT_FALSE(text.empty());
  DefText dt;
  ASSERT_LE(text.size(), kDefTextCapacity);
  std::memcpy(dt.text.data(), text.data(), text.size());
  dt.length = static_cast<std::uint32_t>(text.size());
  dt.text[dt.length] = 0;
  ASSERT_TRUE(splitLines(dt, SplitMode::Load));
  ASSERT_EQ(compileDefinitions(dt).structures(), 2)
      << "first fault on line " << dt.errors.entries[0].line + 1;

  // "ARCH", two entries, version byte, two bytes skipped; then per entry a
  // name length, the name, a size and a packed date.
  const std::string entry1 = std::string(
                                 "\x03"
                                 "abc") +
                             std::string("\xE8\x03\0\0\0\0\x21\0", 8);
  const std::string entry2 = std::string(
                                 "\x01"
                                 "z") +
                             std::string("\x07\0\0\0\x01\0\x21\0", 8);
  const std::string bytes = std::string("ARCH\x02\xA5\xEE\xEE", 8) + entry1 + entry2;
  test::TempDir dir;
  FileWindow file;
  initFileWindow(file, kViewedBufferSize, kViewedHalfWindow, nullptr);
  openFileWindow(dir.write("arch.bin", bytes), file);
  StructureLayout layout;
  StructDef* archive = findStructByTitle(dt.compiled, "archive");
  ASSERT_NE(archive, nullptr);
  LayoutResult r = layoutStructure(layout, dt, *archive, 0, file, KeepPositions::No);
  closeFileWindow(file);

  EXPECT_EQ(r.error, 0);
  EXPECT_FALSE(r.foundEndOfFile);
  // A remark, three header fields, four rows per entry.
  ASSERT_EQ(layout.rowCount, 12);
  EXPECT_EQ(layout.rows[9].offset, 8u + entry1.size() + 1);  // the second name
  EXPECT_EQ(layout.rows[9].count, 1u);
  EXPECT_EQ(layout.end, bytes.size());
}

}  // namespace
}  // namespace bwx
