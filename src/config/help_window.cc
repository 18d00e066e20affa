/*
 * Shows a section of the help file in a list box and acts on the line the user picks. show loads
 * the file when needed, then calls showSection with one section name after another. Each call
 * returns the name to open next, and an empty one ends the loop.
 */
#include "config/help_window.h"

#include <algorithm>
#include <string>
#include <variant>

#include "config/help_file.h"
#include "console/console.h"
#include "console/dialogs.h"

namespace bwx {
namespace {

constexpr int kHelpWidth = 64;

// The list box of one section: as many rows as lines, within the screen.
ListBoxArgs helpBoxArgs(Console& c, const std::vector<ListItem>& items, std::string_view name) {
  ListBoxArgs a;
  a.items = items.data();
  a.count = static_cast<int>(items.size());
  a.barSet = &c.bars.blank;
  // Eight screen rows are kept out of the list: 40 lines on a 25-row screen give 17 visible rows.
  // An empty section still gets one row.
  a.visibleRows = std::max(1, std::min(a.count, c.screen.rows() - 8));
  a.innerWidth = kHelpWidth;
  a.title = " Help ";
  a.bottom = name;
  a.keyMode = ListKeyMode::Ignore;
  a.windowColour = c.colours[Role::HelpWindow];
  a.textColour = c.colours[Role::HelpText];
  a.selectedColour = c.colours[Role::HelpSelected];
  return a;
}

}  // namespace

// Shows one section; returns the section a chosen line refers to, or an
// empty text when the window is done.
std::string HelpWindow::showSection(const std::string& name) {
  Console& c = console_;
  const std::optional<std::size_t> header = findHelpSection(file, name);
  if (!header) {
    showMessageWith(c, msg::SectionNotFound, name);
    return {};
  }
  const HelpSectionLines section = helpSectionLines(file, *header);
  if (section.tooMany) showMessage(c, msg::TooManyHelpLines);
  std::vector<ListItem> items;
  // An item's value is its index, taken before it is added, so the chosen value can index
  // section.lines below.
  for (const char* line : section.lines)
    items.push_back({line, static_cast<std::int16_t>(items.size())});

  std::int16_t top = 0, selection = 0;
  const ListOutcome outcome = listBox(c, helpBoxArgs(c, items, name), top, selection);
  const ListChosen* picked = std::get_if<ListChosen>(&outcome);
  const int chosen = picked ? picked->value : -1;
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return {};
  const std::string_view line = section.lines[chosen];
  if (std::optional<KeyCode> k = helpLineKey(line)) {
    // The empty return ends the help loop, which leaves the pushed key for the view to read.
    c.keyboard.pushKey(*k);
    return {};
  }
  std::string next = helpCrossReference(line);
  if (next.empty()) c.keyboard.beep();
  return next;
}

void HelpWindow::show(std::string_view section) {
  if (file.helpState == 0) file.helpState = loadHelpFile(console_, &notices_, path, file);
  if (file.helpState != 1) {
    if (file.helpState != 0) showMessage(console_, file.helpState);
    return;
  }
  // No earlier name is kept, so a reference to a section that is not found ends the window after
  // its message instead of going back.
  std::string name(section);
  while (!name.empty()) name = showSection(name);
}

std::string_view helpSectionName(ViewMode mode) {
  switch (mode) {
    case ViewMode::AsciiDump: return "[Ascii dump]";
    case ViewMode::HexDump: return "[Hex dump]";
    case ViewMode::DefFile: return "[DefFile]";
    case ViewMode::StructureView: return "[Structure view]";
    case ViewMode::ErrorsView: return "[Errors view]";
    default: return "[Ascii dump]";
  }
}

}  // namespace bwx
