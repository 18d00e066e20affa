#pragma once
// The help window: F1 or Alt-H in every view shows the view's section of the help
// file; Enter on a line that names a key hands that key to the view.

#include <string_view>

#include "base/view_mode.h"

namespace bwx {

class Program;

// Reads the help file on the first request, then shows section in a list
// box. Enter on a line whose first word is a key name pushes that key; on a
// line that names another section ("  [Structure menu] ...") opens that one.
void showHelp(Program& p, std::string_view section);
inline constexpr std::string_view kStructureMenuHelp = "[Structure menu]";
// The section a view's help key shows: "[Ascii dump]", "[DefFile]", ...
std::string_view helpSectionName(ViewMode mode);

}  // namespace bwx
