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
FileWindow textWindow(const DefText& dt) {
  FileWindow w;
  const std::uint32_t length =
      static_cast<std::uint32_t>(std::min<std::size_t>(dt.length, dt.text.size()));
  w.buffer.assign(dt.text.begin(), dt.text.begin() + length);
  w.buffer.resize(length + 16, 0);
  w.bufferSize = static_cast<std::uint16_t>(std::max<std::uint32_t>(length, 1));
  w.halfWindow = static_cast<std::uint16_t>(w.bufferSize / 2);
  w.bytesInBuffer = static_cast<std::uint16_t>(length);
  w.fileSize = length;
  w.lastOffset = length ? length - 1 : 0;
  w.windowEnd = length;
  w.openMode = kReadOnly;
  return w;
}

}  // namespace

bool defSearchKey(DefEditing& p, KeyCode k) {
  const bool first = k == key::F7;
  if (!first && k != key::CTRLF7 && k != key::SHIFTF7 && k != key::CTRLENTER) return false;
  DefText& dt = p.defText;
  if (dt.lineCount == 0) return true;
  FileWindow w = textWindow(dt);
  SearchTarget t{p.console, w, p.defSearch};
  MessageCode result;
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
