/*
 * Runs searches over a viewed file, from the dialog, from the last hit or from given bytes, and
 * leaves the hit in the spec for the next search to start from. The commands bracket a run with
 * beginSearchRun and endSearchRun, which save the view's place and put it back when nothing is
 * found. Between them searchFirst or searchNext picks the start, and searchForward or
 * searchBackward hands pattern, area and file window to the scan.
 */
#include "search/search_commands.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/dialogs.h"
#include "search/pattern_editor.h"
#include "search/search_engine.h"

namespace bwx {

namespace {

constexpr int kDialogWidth = 69;
constexpr std::string_view kDialogTitle = "[F2:        /F4:     ]";

bool blockMarked(const ViewedFile& f) { return f.block.state == BlockState::Marked; }

// The area is half-open while a block's end is its last byte: a block 100..199 gives {100, 200}.
SearchArea areaOf(const SearchTarget& t) {
  const ViewedFile& f = t.file;
  if (t.spec.inBlock & 1) return {f.block.begin, static_cast<FileOffset>(f.block.end + 1)};
  return {0, f.size()};
}

// Text input compares the upper-case copy, so fillUpperPattern must have run since the pattern
// last changed.
ScanPattern patternOf(const SearchSpec& s) {
  if (s.hexInput) return {s.pattern.data(), s.patternLength, CaseRule::Exact};
  return {s.upperPattern.data(), s.patternLength, CaseRule::IgnoreCase};
}

// The target is copied but its spec is a reference, so the hit reaches the caller. Without a hit
// hitOffset keeps its old value.
SearchResult finish(SearchTarget t, ScanOutcome out) {
  if (out.result == search::Found) t.spec.hitOffset = out.hit;
  return out.result;
}

}  // namespace

SearchResult searchForward(SearchTarget t, FileOffset a) {
  FileWindowSource src(t.file.file, &t.console.keyboard);
  return finish(t, scanForward(patternOf(t.spec), areaOf(t), a, src));
}

SearchResult searchBackward(SearchTarget t, FileOffset a) {
  FileWindowSource src(t.file.file, &t.console.keyboard);
  return finish(t, scanBackward(patternOf(t.spec), areaOf(t), a, src));
}

// With a block 100..199 and the cursor at 500, a forward search starts at 100 and a backward one
// at 199; for a 4-byte pattern scanBackward lowers that to 196, the last start that fits.
SearchResult searchFirst(SearchTarget t, FileOffset forwardStart, FileOffset backwardStart) {
  const ViewedFile& f = t.file;
  if (t.spec.inBlock & 1) {
    if (!blockMarked(f)) return search::BlockNotMarked;
    if (f.block.begin <= f.cursor && f.cursor <= f.block.end) {
      forwardStart = backwardStart = f.cursor;
    } else {
      forwardStart = f.block.begin;
      backwardStart = f.block.end;
    }
  }
  return t.spec.backward ? searchBackward(t, backwardStart) : searchForward(t, forwardStart);
}

SearchResult searchNext(SearchTarget t, StatusBox status) {
  SearchSpec& s = t.spec;
  if (s.patternLength == 0) {
    t.console.keyboard.pushKey(key::F7);
    return search::Cancelled;
  }
  SavedPlace saved;
  // Hidden is for a caller with a run of its own open, such as replaceCommand: ending a run here
  // would restore the cursor and show the message too early.
  if (status == StatusBox::Shown) saved = beginSearchRun(t);
  const ViewedFile& f = t.file;
  SearchResult result;
  if ((s.inBlock & 1) &&
      !(blockMarked(f) && f.block.begin <= s.hitOffset && s.hitOffset <= f.block.end))
    result = search::OutOfBlock;
  else if (!s.backward) result = searchForward(t, s.hitOffset + 1);
  else  // nothing lies before offset 0
    result = s.hitOffset == 0 ? search::NotFound : searchBackward(t, s.hitOffset - 1);
  if (status == StatusBox::Shown) endSearchRun(t, saved, result);
  return result;
}

SearchResult searchNextCommand(SearchTarget t) { return searchNext(t, StatusBox::Shown); }

SearchResult searchCommand(SearchTarget t) {
  if (searchDialog(t.console, t.spec, t.help) == 0) return search::Cancelled;
  SavedPlace saved = beginSearchRun(t);
  SearchResult result = searchFirst(t, t.file.cursor, t.file.cursor);
  endSearchRun(t, saved, result);
  return result;
}

SavedPlace beginSearchRun(SearchTarget t) {
  ViewedFile& f = t.file;
  // Another process may have shortened or grown the file since the window
  // was loaded; bytes cut off must not be found.
  if (f.file.handle() >= 0 && currentFileLength(f.file) != f.size()) reloadWindow(f.file);
  SavedPlace s{f.file.windowStart(), f.cursor, f.mark, f.block};
  showStatus(t.console, 0);
  return s;
}

void endSearchRun(SearchTarget t, const SavedPlace& saved, SearchResult result) {
  closeStatus(t.console);
  if (result == search::Found) return;
  ViewedFile& f = t.file;
  f.cursor = saved.cursor;
  f.mark = saved.mark;
  f.block = saved.block;
  FileWindow& w = f.file;
  // Either the window's start or the loaded bytes may have moved during the scan, so both are
  // compared with the saved start.
  if ((w.windowStart() != saved.windowStart || w.loadedAt() != saved.windowStart) &&
      w.size() > w.bufferSize())
    w.loadFrom(saved.windowStart);
  if (const auto message = messageOf(result)) showMessage(t.console, *message);
}

// The settings stay in the spec after the search. Bytes beyond kMaxPattern are dropped, and
// inBlock is cleared so that searchNext accepts a cursor outside the block as its last hit.
SearchResult searchForBytes(SearchTarget t, std::span<const std::uint8_t> bytes, bool backward,
                            SearchStart start) {
  SearchSpec& s = t.spec;
  s.patternLength = static_cast<std::int16_t>(std::min<std::size_t>(bytes.size(), kMaxPattern));
  std::copy_n(bytes.begin(), s.patternLength, s.pattern.begin());
  s.hexInput = -1;
  s.backward = backward ? -1 : 0;
  s.inBlock = 0;
  fillUpperPattern(s);
  // Past the cursor is search-next from a hit at the cursor.
  if (start == SearchStart::AfterCursor) {
    s.hitOffset = t.file.cursor;
    return searchNext(t, StatusBox::Shown);
  }
  SavedPlace saved = beginSearchRun(t);
  const SearchResult result = searchFirst(t, t.file.cursor, t.file.cursor);
  endSearchRun(t, saved, result);
  return result;
}

int searchDialog(Console& c, SearchSpec& spec, const std::function<void()>& help) {
  const std::string_view lines[] = {"ASCII:", " ", "  Hex:"};
  c.screen.openWindow(3, kDialogWidth,
                      c.screen.buildBox(3, kDialogWidth, kDialogTitle, 'L', "", 'C', 3, lines, 'L'),
                      c.colours[Role::Dialog], 0);
  PatternField field{spec.pattern, spec.patternLength};
  int length = editPattern(c, spec, c.screen.centreRow(3), c.screen.centreCol(kDialogWidth) + 7,
                           field, 1, help);
  c.screen.closeWindow();
  // Needed after a cancelled edit too, because the field refers to the spec's own bytes and a
  // later searchNext uses whatever they hold.
  fillUpperPattern(spec);
  return length;
}

}  // namespace bwx
