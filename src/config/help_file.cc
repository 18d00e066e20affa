/*
 * Loads the help file into one byte buffer, checks it and answers look-ups in it. loadHelpFile
 * reads the bytes and prepareHelpText cuts them into lines in place; the look-ups then work on
 * line indexes and on pointers into that same buffer. They need a successful load first, and the
 * text must stay unchanged while a section's lines are in use.
 */
#include "config/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "base/key_names.h"
#include "base/text_helpers.h"
#include "console/alloc.h"
#include "fileio/file_descriptor.h"
#include "fileio/file_window.h"

namespace bwx {
namespace {

// True when the bytes at pos begin with word, letters compared ignoring case.
bool startsWithFolded(const std::vector<std::uint8_t>& text, std::size_t pos,
                      std::string_view word) {
  // Testing pos first keeps the unsigned subtraction from wrapping.
  if (pos > text.size() || text.size() - pos < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k) {
    if (std::tolower(text[pos + k]) != std::tolower(static_cast<unsigned char>(word[k])))
      return false;
  }
  return true;
}

// The length of an open regular file, or nullopt for anything else (a
// device tells no length to read as help).
std::optional<std::uint64_t> regularFileSize(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

std::int16_t prepareHelpText(HelpFile& help) {
  std::vector<std::uint8_t>& t = help.text;
  std::size_t first = 0;
  while (first < t.size() && isWhite(static_cast<char>(t[first]))) ++first;
  if (!startsWithFolded(t, first, kHelpSignature)) return msg::InvalidHelp;
  help.lineStarts.assign(1, 0);
  // Writing the bound as i + 1 keeps an empty text from wrapping the size below zero.
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '\r' || t[i + 1] != '\n') continue;
    t[i] = t[i + 1] = 0;
    const std::size_t next = i + 2;
    // The end line is looked for only after a CR LF, and nothing behind it is split. For "A", CR
    // LF, "B", CR LF, "[End]" the starts are 0 and 3.
    if (startsWithFolded(t, next, kHelpEndLine)) return 1;
    help.lineStarts.push_back(next);
    // Together with the loop's own step this passes the LF just cleared.
    ++i;
  }
  help.lineStarts.clear();
  return msg::MissingEnd;
}

std::int16_t loadHelpFile(Console& c, FileNotices* notices, const std::string& path,
                          HelpFile& help) {
  const FileDescriptor file = openFile(path, O_RDONLY, FileUse::Read);
  if (!file) return msg::HelpNotAvailable;
  const std::optional<std::uint64_t> size = regularFileSize(file.get());
  if (!size) return msg::HelpNotAvailable;
  if (*size >= kHelpSizeLimit) return msg::HelpTooLong;
  // Returning 0 leaves the state at "not read yet", so the next request tries again.
  if (!allocOrReport(c, help.text, static_cast<std::size_t>(*size), "helpfile")) return 0;
  std::int16_t state = msg::InvalidHelp;
  if (readAt(notices, file.get(), help.text.data(), 0, static_cast<std::uint32_t>(*size),
             msg::ReadingHelp))
    state = prepareHelpText(help);
  // A refused text is of no further use, so its memory is given back; only the message code
  // remains.
  if (state != 1) {
    help.text.clear();
    help.text.shrink_to_fit();
  }
  return state;
}

std::optional<std::size_t> findHelpSection(const HelpFile& help, std::string_view name) {
  // The first line has no line end before it, so it is never a header.
  for (std::size_t k = 1; k < help.lineStarts.size(); ++k) {
    const std::size_t start = help.lineStarts[k];
    // Every stored start lies before the end line, so this index is within the text. Only the
    // beginning is compared, so text after the closing bracket does not matter.
    if (help.text[start] == '[' && startsWithFolded(help.text, start, name)) return k;
  }
  return std::nullopt;
}

HelpSectionLines helpSectionLines(const HelpFile& help, std::size_t header) {
  HelpSectionLines s;
  for (std::size_t k = header + 1; k < help.lineStarts.size(); ++k) {
    const char* line = help.line(k);
    if (line[0] == '[') break;
    if (line[0] == ';') continue;
    // Checked after the comment test, so lines starting with ';' use up no room and tooMany needs
    // a 64th line to show.
    if (static_cast<int>(s.lines.size()) == kMaxHelpLines) {
      s.tooMany = true;
      break;
    }
    s.lines.push_back(line);
  }
  return s;
}

std::optional<KeyCode> helpLineKey(std::string_view line) {
  std::size_t from = line.find_first_not_of(' ');
  if (from == std::string_view::npos) return std::nullopt;
  std::string_view word = line.substr(from);
  // Without a blank, find gives npos and the minimum is 63, which also caps an overlong word.
  word = word.substr(0, std::min<std::size_t>(word.find(' '), 63));
  return keyFromName(word);
}

std::string helpCrossReference(std::string_view line) {
  const std::size_t from = line.find_first_not_of(' ');
  if (from == std::string_view::npos || line[from] != '[') return {};
  const std::size_t close = line.find(']', from);
  if (close == std::string_view::npos || close == from + 1) return {};
  return std::string(line.substr(from, close - from + 1));
}

}  // namespace bwx
