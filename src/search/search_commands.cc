/*
 * Takes a search from the pattern dialog or a repeat key through one scan to its hit, or back to
 * where the window stood. A run is bracketed by beginSearchRun, which snapshots the window, and
 * endSearchRun, which restores it unless there was a hit. In between, the block setting and
 * direction choose the start and the scan. The hit offset kept in the spec is where the next
 * search resumes.
 */
#include "search/search_commands.h"

#include <string_view>

#include "console/console.h"
#include "console/dialogs.h"
#include "search/pattern_editor.h"
#include "search/search_engine.h"

namespace bwx {

namespace {

constexpr int kDialogWidth = 69;
constexpr std::string_view kDialogTitle = "[F2:        /F4:     ]";

bool blockMarked(const FileWindow& f) { return f.blockState == kBlockMarked; }

SearchArea areaOf(const SearchTarget& t) {
  const FileWindow& f = t.file;
  // blockEnd is the block's last byte while the area's end is exclusive: a block 10..19 becomes
  // [10, 20).
  if (t.spec.inBlock & 1) return {f.blockBegin, static_cast<FileOffset>(f.blockEnd + 1)};
  return {0, f.fileSize};
}

ScanPattern patternOf(const SearchSpec& s) {
  if (s.hexInput) return {s.pattern.data(), s.patternLength, CaseRule::Exact};
  // upperPattern must match pattern here, so fillUpperPattern has to run after every edit.
  return {s.upperPattern.data(), s.patternLength, CaseRule::IgnoreCase};
}

MessageCode finish(SearchTarget t, ScanOutcome out) {
  // Without a hit the old hitOffset stays, so search-next can still go on from it.
  if (out.result == search::Found) t.spec.hitOffset = out.hit;
  return out.result;
}

}  // namespace

MessageCode searchForward(SearchTarget t, FileOffset a) {
  FileWindowSource src(t.file, &t.console.keyboard);
  return finish(t, scanForward(patternOf(t.spec), areaOf(t), a, src));
}

MessageCode searchBackward(SearchTarget t, FileOffset a) {
  FileWindowSource src(t.file, &t.console.keyboard);
  return finish(t, scanBackward(patternOf(t.spec), areaOf(t), a, src));
}

MessageCode searchFirst(SearchTarget t, FileOffset forwardStart, FileOffset backwardStart) {
  const FileWindow& f = t.file;
  if (t.spec.inBlock & 1) {
    if (!blockMarked(f)) return search::BlockNotMarked;
    if (f.blockBegin <= f.cursor && f.cursor <= f.blockEnd) {
      forwardStart = backwardStart = f.cursor;
    } else {
      forwardStart = f.blockBegin;
      // The backward scan lowers this start until the pattern fits: with block 10..19 and 3 bytes
      // it begins at 17.
      backwardStart = f.blockEnd;
    }
  }
  return t.spec.backward ? searchBackward(t, backwardStart) : searchForward(t, forwardStart);
}

MessageCode searchNext(SearchTarget t, StatusBox status) {
  SearchSpec& s = t.spec;
  if (s.patternLength == 0) {
    t.console.keyboard.pushKey(key::F7);
    return search::Cancelled;
  }
  SavedPlace saved;
  // With Hidden the caller has its own run open, and saved stays unused.
  if (status == StatusBox::Shown) saved = beginSearchRun(t);
  const FileWindow& f = t.file;
  MessageCode result;
  // Stepping one byte from the last hit also finds overlapping matches: "aa" in "aaa" hits at 0,
  // then 1. A last hit outside the block ends the search without a scan.
  if ((s.inBlock & 1) &&
      !(blockMarked(f) && f.blockBegin <= s.hitOffset && s.hitOffset <= f.blockEnd))
    result = search::OutOfBlock;
  else if (!s.backward) result = searchForward(t, s.hitOffset + 1);
  else  // nothing lies before offset 0
    result = s.hitOffset == 0 ? search::NotFound : searchBackward(t, s.hitOffset - 1);
  if (status == StatusBox::Shown) endSearchRun(t, saved, result);
  return result;
}

MessageCode searchNextCommand(SearchTarget t) { return searchNext(t, StatusBox::Shown); }

MessageCode searchCommand(SearchTarget t) {
  if (searchDialog(t.console, t.spec) == 0) return search::Cancelled;
  SavedPlace saved = beginSearchRun(t);
  // The cursor's own byte is a candidate here, unlike in searchNext.
  MessageCode result = searchFirst(t, t.file.cursor, t.file.cursor);
  endSearchRun(t, saved, result);
  return result;
}

SavedPlace beginSearchRun(SearchTarget t) {
  FileWindow& f = t.file;
  // Another process may have shortened or grown the file since the window
  // was loaded; bytes cut off must not be found.
  if (f.handle >= 0 && currentFileLength(f) != f.fileSize) reloadWindow(f);
  SavedPlace s{f.windowStart, f.cursor,   f.markStart, f.markLength,
               f.blockBegin,  f.blockEnd, f.blockState};
  showStatus(t.console, 0);
  return s;
}

void endSearchRun(SearchTarget t, const SavedPlace& saved, MessageCode result) {
  closeStatus(t.console);
  if (result >= search::Found) return;
  FileWindow& f = t.file;
  f.cursor = saved.cursor;
  f.markStart = saved.markStart;
  f.markLength = saved.markLength;
  f.blockBegin = saved.blockBegin;
  f.blockEnd = saved.blockEnd;
  f.blockState = saved.blockState;
  // loadedAt is compared too, since the buffer may hold another stretch than windowStart says.
  if (f.windowStart != saved.windowStart || f.loadedAt != saved.windowStart) {
    f.windowStart = saved.windowStart;
    if (f.fileSize > f.bufferSize) reloadWindow(f);
  }
  // Cancelled and the codes between it and Found restore the window silently.
  if (result < search::Cancelled) showMessage(t.console, result);
}

int searchDialog(Console& c, SearchSpec& spec) {
  const std::string_view lines[] = {"ASCII:", " ", "  Hex:"};
  c.screen.openWindow(3, kDialogWidth,
                      c.screen.buildBox(3, kDialogWidth, kDialogTitle, 'L', "", 'C', 3, lines, 'L'),
                      c.colours[Role::Dialog], 0);
  PatternField field{spec.pattern, spec.patternLength};
  int length =
      editPattern(c, spec, c.screen.centreRow(3), c.screen.centreCol(kDialogWidth) + 7, field, 1);
  c.screen.closeWindow();
  // Needed even after a cancel, because the editor changes spec.pattern in place.
  fillUpperPattern(spec);
  return length;
}

}  // namespace bwx
