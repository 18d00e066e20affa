#include "definitions/def_search.h"

#include <algorithm>

#include "config/help_window.h"
#include "definitions/def_editor.h"
#include "definitions/def_pane.h"
#include "definitions/def_text.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "search/search_commands.h"
#include "search/search_spec.h"

namespace bwx {
namespace {

// The text as a file window of its own that holds all of it. The search
// never needs to load, and a window without a handle could not reach the
// definition file on disk even if it tried, so the edited text in memory
// cannot be replaced by the file's old contents.
ViewedFile textWindow(const DefText& dt) {
  const std::uint32_t length =
      static_cast<std::uint32_t>(std::min<std::size_t>(dt.length, dt.text.size()));
  return ViewedFile{
      FileWindow::overBytes(reinterpret_cast<const std::uint8_t*>(dt.text.data()), length)};
}

}  // namespace

bool defSearchKey(DefEditing& p, KeyCode k) {
  const bool first = k == key::F7;
  if (!first && k != key::CTRLF7 && k != key::SHIFTF7 && k != key::CTRLENTER) return false;
  DefText& dt = p.defText;
  if (dt.lineCount == 0) return true;
  ViewedFile w = textWindow(dt);
  SearchTarget t{p.console, w, p.defSearch,
                 [&p] { p.help.show(helpSectionName(ViewMode::DefFile)); }};
  SearchResult result;
  if (first) {
    w.cursor = dt.lineStarts[dt.currentLine];
    result = searchCommand(t);
  } else {
    result = searchNextCommand(t);
  }
  if (result == search::Found)
    dt.currentLine = static_cast<std::int16_t>(
        centreOnLine(dt, p.layout.pane(ViewMode::DefFile).height,
                     lineAtOffset(dt, static_cast<std::uint32_t>(p.defSearch.hitOffset))));
  return true;
}

}  // namespace bwx
