#include "config/ini_file.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/text_helpers.h"
#include "config/ini_line_reader.h"
#include "config/ini_settings.h"
#include "console/dialogs.h"

namespace bwx {
namespace {

std::string errorText(unsigned line, std::string_view error) {
  char text[96];
  std::snprintf(text, sizeof text, "Error on line %u in %s: %.*s", line, "ini-file",
                static_cast<int>(error.size()), error.data());
  return text;
}

// Every error of the file in one box, one a line, so that a file of many
// faults costs one key, not one each.
void reportErrors(Console& c, const std::vector<std::string>& errors) {
  if (errors.empty()) return;
  if (errors.size() == 1) {
    (void)messageBox(c, errors.front(), "", "", 1);
    return;
  }
  std::vector<std::string_view> lines(errors.begin(), errors.end());
  (void)messageLinesBox(c, lines, 1);
}

// The next line that is not empty once prepared like a definition line
// (comment cut, white space trimmed, ":" lines empty); nullopt at the end.
std::optional<std::string> nextSetting(IniLineReader& reader) {
  while (std::optional<std::string> raw = reader.nextLine()) {
    std::string line = std::move(*raw);
    std::string trimmed = trimLine(line.data());
    if (!trimmed.empty()) return trimmed;
  }
  return std::nullopt;
}

}  // namespace

void readIniFile(Console& console, const std::string& path, const std::vector<IniSetting>& table) {
  IniLineReader reader;
  if (!reader.open(console, path)) return;
  std::optional<std::string> line = nextSetting(reader);
  if (!line) return;
  if (*line != kIniSignature) {
    reportErrors(console, {errorText(reader.lineNumber(), "invalid signature")});
    return;
  }
  std::vector<std::string> errors;
  while ((line = nextSetting(reader))) {
    IniError e = applyIniLine(table, *line);
    if (e != IniError::None) errors.push_back(errorText(reader.lineNumber(), iniErrorText(e)));
  }
  reportErrors(console, errors);
}

}  // namespace bwx
