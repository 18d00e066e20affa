/*
 * Asks for a block file's name and an offset in one three-line window. The box with its fixed text
 * is drawn first, the two fields are then edited on top of it, and the window is closed before the
 * result is looked at, so accepting and cancelling share one way out. The name is edited in the
 * caller's string, while the offset starts empty each time.
 */
#include "blocks/block_dialog.h"

#include <cstdio>

#include "base/number_text.h"
#include "console/console.h"
#include "console/line_editor.h"

namespace bwx {

namespace {

constexpr int kLines = 3;
constexpr int kWidth = 62;
// "Offset: " is eight characters long, so both fields start right after it, and 8 + 54 fills the
// 62 columns.
constexpr int kFieldColumn = 8;
constexpr int kNameWidth = 54;
constexpr std::string_view kOffsetDigits = "abcdef0123456789ABCDEF";

int editField(Console& c, int line, std::string& text, int width, std::string_view allowed) {
  return editLine(c, c.screen.centreRow(kLines) + line, c.screen.centreCol(kWidth) + kFieldColumn,
                  text, width, allowed, c.colours[Role::InputField], c.colours[Role::Dialog]);
}

// The field accepts hexadecimal digits only, as many as the viewed file's
// offsets have.
FileOffset hexValue(const std::string& text) {
  std::size_t i = 0;
  return static_cast<FileOffset>(readDigits(text, i, 16, kMaxFileSize));
}

}  // namespace

std::string blockDialogHeader(FileOffset first, FileOffset last) {
  char line[64];
  // Both ends count: first 0x10 and last 0x1F give Length:00000010.
  std::snprintf(line, sizeof line, " Block: Start:%08lX, Length:%08lX",
                static_cast<unsigned long>(first), static_cast<unsigned long>(last - first + 1));
  return line;
}

std::int64_t blockDialog(Console& c, std::string& fileName, std::string_view title,
                         FileOffset first, FileOffset last, int offsetWidth) {
  const std::string header = blockDialogHeader(first, last);
  const std::string offsetLine =
      "Offset: " + std::string(static_cast<std::size_t>(offsetWidth), '.') + " ( Hexadecimal )";
  const std::string_view lines[kLines] = {header, "  File:", offsetLine};
  c.screen.openWindow(kLines, kWidth,
                      c.screen.buildBox(kLines, kWidth, title, 'C', "", 'C', kLines, lines, 'L'),
                      c.colours[Role::Dialog], 0);
  std::string offset;
  // The && skips the offset field unless the name field returned 1.
  const bool accepted = editField(c, 1, fileName, kNameWidth, "") == 1 &&
                        editField(c, 2, offset, offsetWidth, kOffsetDigits) == 1;
  c.screen.closeWindow();
  if (!accepted) return kDialogCancelled;
  return hexValue(offset);
}

}  // namespace bwx
