/*
 * Maps message codes to their texts. Most come straight from a constant table, but the banner and
 * the writable slot are answered before the table is consulted, since their entries there are only
 * empty placeholders. Codes outside the table give an empty text instead of an error.
 */
#include "base/messages.h"

#include "bwx_version.h"

namespace bwx {
namespace {

// A text's position is its code, so StructureCut (27) must stay at index 27; an entry added or
// dropped in the middle shifts every later message. Too many entries fail to compile, while too
// few leave empty texts at the end.
constexpr std::array<std::string_view, msg::kCount> kTexts = {
    "",  // 0: the banner, see bannerText()
    " Usage: BWX [filename] [def-file]",
    "",
    "Sorry, unsupported videomode",
    "Sorry, no free memory",
    "Sorry, no free memory for ",
    "Sorry, no free memory in heap",
    "Invalid split of screen, used defaults",
    "Value out of range",
    "Invalid value",
    " (Y)es or (N)o ? ",
    " (Y)es, (N)o, (A)ll ? ",
    "",  // 12: the writable slot
    "",
    " Save def-file ? ",
    "",
    "Open error",
    "Read error",
    "Write error",
    "Flush buffer failure",
    "End of inputfile",
    "Read only mode",
    "Block not marked",
    "Search out block",
    "Abort by user",
    "Target not found",
    "Invalid count",
    "Structure cut: only its first 2048 rows are shown",
    "Definitions changed and no longer compile",
    "Can't open def-file",
    "Missing signature in first line def-file",
    "Invalid version def-file",
    "Sorry, too many lines in def-file",
    "Sorry, size of def-file too long",
    "Missing structure(s)",
    "Empty menu",
    "Empty structure",
    "Sorry, too many lines in structure",
    "Found end of file",
    "Invalid label reference",
    "Label not found",
    "Stop recursive structure",
    "Sorry, variable size of structure",
    "Reading...",
    "Writing...",
    "Section not found: ",
    "Sorry, too long helpfile",
    "Helpfile is not available",
    "Invalid helpfile",
    "Missing \"[END]\"",
    "Too many lines in help section",
    "Reading helpfile...",
    "Structure no longer in the definitions",
    "Division by zero",
};

}  // namespace

std::string_view MessageTable::text(MessageCode code) const {
  if (code == msg::Banner) return bannerText();
  // This view points into slot_, so the next setSlot can invalidate it; before the first one it is
  // empty.
  if (code == msg::TextSlot) return slot_;
  // MessageCode is signed, so a code such as -1 has to be stopped here as well.
  if (code < 0 || code >= msg::kCount) return {};
  return kTexts[code];
}

// Keeps its own copy, cut to 30 bytes; shorter texts are stored whole.
void MessageTable::setSlot(std::string_view text) { slot_ = text.substr(0, 30); }

// Literals, not strings made at the first call: the last line of a run that
// ran out of memory may be the first to need them.
std::string_view bannerText() {
  // Adjacent literals join at compile time, which needs BWX_VERSION to be a string literal too.
  return "bwx " BWX_VERSION " - binary file viewer and structure editor, built " __DATE__;
}

std::string_view productLabel() { return "bwx " BWX_VERSION; }

}  // namespace bwx
