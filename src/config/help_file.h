#pragma once
// HelpFile: the help file read whole on the first help request, checked once
// and kept to the end of the run; plus the look-ups the help window makes in it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/key_codes.h"
#include "base/messages.h"

namespace bwx {

class Console;
class FileNotices;

inline constexpr std::string_view kHelpSignature = "[BwxHelp 3.94]";
inline constexpr std::string_view kHelpEndLine = "[End]";
// A help file this long or longer is refused.
inline constexpr std::size_t kHelpSizeLimit = 131071;
// A section shows at most this many lines (the help window scrolls).
inline constexpr int kMaxHelpLines = 127;

// The help text in memory and whether it could be read.
struct HelpFile {
  // 0 not read yet, 1 read and valid, otherwise the message code of the
  // failure, shown again at every later request.
  std::int16_t helpState = 0;
  // The file's bytes with every CR LF turned into two 0 bytes, so each line
  // is a C string that ends at its own line end.
  std::vector<std::uint8_t> text;
  // Where each line starts, up to the "[End]" line (which is not included).
  std::vector<std::size_t> lineStarts;

  const char* line(std::size_t k) const {
    return reinterpret_cast<const char*>(text.data() + lineStarts[k]);
  }
};

// Reads and checks path into help. Returns the new helpState: 1, a failure's
// message code, or 0 when memory for the text was short (the user has been
// told; a later request tries again).
std::int16_t loadHelpFile(Console& c, FileNotices* notices, const std::string& path,
                          HelpFile& help);
// Checks help.text as read from the file and splits it into lines: 1, or
// msg::InvalidHelp / msg::MissingEnd.
std::int16_t prepareHelpText(HelpFile& help);

// The line index of the first section header that begins with name
// (compared ignoring case), or nullopt.
std::optional<std::size_t> findHelpSection(const HelpFile& help, std::string_view name);

// The lines a section shows, and whether some had to be left out.
struct HelpSectionLines {
  std::vector<const char*> lines;
  bool tooMany = false;
};
HelpSectionLines helpSectionLines(const HelpFile& help, std::size_t header);

// The key a help line names by its first word, or nullopt.
std::optional<KeyCode> helpLineKey(std::string_view line);
// A line such as "  [Structure menu]  choosing a structure" refers to another
// section: returns "[Structure menu]", or an empty text when the line is no
// such reference.
std::string helpCrossReference(std::string_view line);

}  // namespace bwx
