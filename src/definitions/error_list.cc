/*
 * Collects the faults of a compilation in a bounded array and turns them into text for display.
 * Entries are appended as they are reported, and the searches for a next or previous fault start
 * from the shared currentError without moving it. When lines of the text are inserted or deleted,
 * the shift methods renumber the stored entries so that they keep naming the same lines.
 */
#include "definitions/error_list.h"

#include <array>
#include <cstdio>

namespace bwx {

std::string_view compileErrorText(CompileError code) {
  // The position in the table is the code's numeric value, so the order must match CompileError; a
  // code past the end gives an empty text.
  static constexpr std::array<std::string_view, 26> kTexts = {
      "",
      "Def-file not loaded",
      "Invalid signature",
      "Invalid version",
      "No structure title",
      "No memory for titles",
      "Double label",
      "No memory for title array",
      "Invalid ID",
      "Label non valid",
      "Invalid follower",
      "Label not found",
      "Missing follower",
      "Invalid split byte",
      "Too many errors",
      "Structure not found",
      "Redefine structure",
      "Label too long",
      "Invalid expression",
      "No field before",
      "IF, ELSE and ENDIF do not match",
      "Invalid value",
      "Included file not found",
      "File includes itself",
      "Faults in included file",
      "Included files too long",
  };
  auto i = static_cast<std::size_t>(code);
  return i < kTexts.size() ? kTexts[i] : std::string_view{};
}

std::string errorEntryText(const ErrorEntry& entry, int width) {
  char head[32];
  std::snprintf(head, sizeof head, " Line %4u: ", static_cast<unsigned>(entry.line) + 1u);
  std::string text = head + std::string(compileErrorText(entry.code));
  if (entry.word.empty()) return text;
  const std::size_t room = width > 0 ? static_cast<std::size_t>(width) : 0;
  const std::size_t quoted = text.size() + entry.word.size() + 3;  // blank and two quotes
  if (quoted <= room) return text + " \"" + entry.word + "\"";
  // Cut, but never below a few characters of the word: the pane cuts the rest.
  const std::size_t keep =
      room > text.size() + 7 ? room - text.size() - 5 : std::min<std::size_t>(entry.word.size(), 2);
  // The blank, both quotes and the two dots are the 5 characters taken off above: with width 40
  // and 27 characters of text, 8 of the word are kept and the result is exactly 40 long.
  return text + " \"" + entry.word.substr(0, keep) + "..\"";
}

void ErrorList::clearErrors() {
  errorCount = 0;
  currentError = 0;
  errorTop = 0;
}

int ErrorList::addError(int line, CompileError code, std::string_view word) {
  // The last slot is held back for the TooManyErrors entry, which closes the list; currentError
  // stays on the last real fault. The result is -1 whether or not the entry was stored.
  if (errorCount >= kMaxEntries - 1) return -1;
  entries[errorCount] = {static_cast<std::uint16_t>(line), code,
                         std::string(word.substr(0, ErrorEntry::kWordMax))};
  currentError = static_cast<std::int16_t>(errorCount++);
  if (errorCount == kMaxEntries - 1)
    entries[errorCount++] = {static_cast<std::uint16_t>(line), CompileError::TooManyErrors, {}};
  return -1;
}

std::optional<int> ErrorList::firstErrorLine() {
  if (errorCount == 0) return std::nullopt;
  currentError = 0;
  errorTop = 0;
  return entries[0].line;
}

std::optional<int> ErrorList::nextErrorLine(int line) const {
  for (int i = currentError; i >= 0 && i < errorCount; ++i)
    if (entries[i].line > line) return entries[i].line;
  return std::nullopt;
}

std::optional<int> ErrorList::prevErrorLine(int line) const {
  for (int i = currentError < errorCount ? currentError : errorCount - 1; i >= 0; --i)
    if (entries[i].line < line) return entries[i].line;
  return std::nullopt;
}

int ErrorList::errorIndexAtLine(int line, int fallback) const {
  for (int i = 0; i < errorCount; ++i)
    if (entries[i].line >= line) return i;
  return fallback;
}

void ErrorList::shiftErrorsOnInsert(int line) {
  // Only the first entry is compared with line; all behind it move too, which relies on entries
  // standing in ascending line order.
  for (int i = errorIndexAtLine(line, errorCount); i < errorCount; ++i) ++entries[i].line;
}

void ErrorList::shiftErrorsOnDelete(int line) {
  int kept = 0;
  for (int i = 0; i < errorCount; ++i) {
    ErrorEntry e = entries[i];
    if (e.line == line) continue;
    if (e.line > line) --e.line;
    entries[kept++] = e;
  }
  errorCount = static_cast<std::uint16_t>(kept);
  if (currentError >= errorCount)
    currentError = static_cast<std::int16_t>(errorCount > 0 ? errorCount - 1 : 0);
  if (errorTop > currentError) errorTop = currentError;
}

}  // namespace bwx
