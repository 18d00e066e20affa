#pragma once
// The help window: F1 or Alt-H in every view shows the view's section of the help
// file; Enter on a line that names a key hands that key to the view.

#include <string>
#include <string_view>

#include "base/view_mode.h"
#include "config/help_file.h"

namespace bwx {

class Console;
class FileNotices;

// HelpWindow: the help file, read on the first request, and the list box
// that shows one of its sections.
class HelpWindow {
 public:
  HelpWindow(Console& console, FileNotices& notices) : console_(console), notices_(notices) {}

  // Shows section in a list box. Enter on a line whose first word is a key
  // name pushes that key; on a line that names another section
  // ("  [Structure menu] ...") opens that one.
  void show(std::string_view section);

  std::string path;  // the help file beside the program
  HelpFile file;

 private:
  std::string showSection(const std::string& name);

  Console& console_;
  FileNotices& notices_;
};
inline constexpr std::string_view kStructureMenuHelp = "[Structure menu]";
// The section a view's help key shows: "[Ascii dump]", "[DefFile]", ...
std::string_view helpSectionName(ViewMode mode);

}  // namespace bwx
