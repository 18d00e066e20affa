#include "search/replace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "dump/dump_engine.h"
#include "dump/dump_render.h"
#include "dump/dump_state.h"
#include "dump/dump_viewing.h"
#include "fileio/file_window.h"
#include "fileio/full_io.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "search/pattern_editor.h"
#include "search/search_spec.h"

namespace bwx {

namespace {

constexpr int kDialogWidth = 69;
constexpr std::string_view kDialogTitle = "[F2:        /F4:     ]";

SearchTarget targetOf(DumpViewing& p) { return {p.console, p.viewedFile, p.dumpSearch}; }

// The question's answer as the run goes on with it.
enum class Answer { Replace, ReplaceAll, Skip, Stop };

Answer answerOf(Reply r) {
  switch (r) {
    case Reply::Yes: return Answer::Replace;
    case Reply::All: return Answer::ReplaceAll;
    case Reply::No: return Answer::Skip;
    case Reply::Other: break;
  }
  return Answer::Stop;
}

// Puts the count into the message slot as "Total replaces: %lu".
void setTotalText(Console& c, std::uint32_t count) {
  char text[32];
  std::snprintf(text, sizeof text, "Total replaces: %lu", static_cast<unsigned long>(count));
  c.messages.setSlot(text);
}

// The report closes only at a key pressed once it is shown: an Esc typed
// as the last window was written, too late to stop the run, is dropped.
void reportTotal(Console& c, std::uint32_t count) {
  setTotalText(c, count);
  showReport(c, msg::TextSlot);
}

// The hits replaced without asking: which of them are only in the window
// and how many written but not yet committed, and the status box that
// shows the running count ("Processing... 12 replaced") from the first hit
// on, a few times a second.
class AllRun {
 public:
  explicit AllRun(Console& c) : console_(c) {}
  // After a hit at offset went into the window.
  void replaced(FileOffset offset, std::uint32_t count) {
    inWindow_.push_back(offset);
    const auto now = std::chrono::steady_clock::now();
    if (now - shown_ < std::chrono::milliseconds(250)) return;
    shown_ = now;
    closeStatus(console_);
    showStatusText(console_, "Processing... " + std::to_string(count) + " replaced");
  }
  // After the window may have been written back: the hits it held are
  // written, or, when that failed, those that reached the file are (false).
  bool settled(FileWindow& f, const SearchSpec& s, std::uint32_t& count) {
    if (f.hasChanges()) return true;
    const bool ok = !f.writeFailed();
    const std::uint32_t reached = ok ? static_cast<std::uint32_t>(inWindow_.size()) : onDisk(f, s);
    count -= static_cast<std::uint32_t>(inWindow_.size()) - reached;
    written_ += reached;
    inWindow_.clear();
    f.clearWriteFailed();
    return ok;
  }
  // At the end: the final write back and the one commit for all windows.
  // Without the commit no written hit can be counted as replaced.
  bool finish(FileWindow& f, const SearchSpec& s, std::uint32_t& count) {
    writeBack(f);
    bool ok = settled(f, s, count);
    if (!commitWrites(f)) {
      count -= written_;
      ok = false;
    }
    written_ = 0;
    f.clearWriteFailed();
    return ok;
  }

 private:
  // How many of the window's hits hold the replacement in the file after a
  // write back that failed part way (a full disk takes some of them).
  std::uint32_t onDisk(FileWindow& f, const SearchSpec& s) const {
    const auto n = static_cast<std::size_t>(std::min(s.patternLength, s.replacementLength));
    std::vector<std::uint8_t> there(n);
    std::uint32_t reached = 0;
    for (FileOffset at : inWindow_)
      reached += f.handle() >= 0 && readFullyAt(f.handle(), there.data(), n, at) &&
                 std::equal(there.begin(), there.end(), s.replacement.begin());
    return reached;
  }

  Console& console_;
  std::vector<FileOffset> inWindow_;
  std::uint32_t written_ = 0;
  std::chrono::steady_clock::time_point shown_{};
};

// A hit replaced without asking goes into the window only; the window is
// written back when the search moves it on and when the run ends, each
// time for exactly the replaced bytes and with one commit.
SearchResult replaceInWindow(DumpViewing& p, std::uint32_t& count) {
  ViewedFile& f = p.viewedFile;
  const SearchSpec& s = p.dumpSearch;
  if (p.console.keyboard.escapePressed()) return search::Aborted;
  const auto n = static_cast<std::uint32_t>(std::min(s.patternLength, s.replacementLength));
  if (!fileTakesChange(f.file, s.hitOffset, n, WriteReach::InsideFile)) {
    showMessage(p.console, msg::FoundEndOfFile);
    return search::Stopped;
  }
  if (reopenForWriting(p.viewedName, f.file) != OpenMode::ReadWrite) {
    showMessage(p.console, msg::OpenError);
    return search::Stopped;
  }
  // No room left to undo it, and the user chose to stop: the total says
  // what was replaced.
  if (!changeWindow(f.file, s.hitOffset, s.replacement.data(), n)) return search::Stopped;
  ++count;
  return search::Found;
}

// One hit: replaced, or after No a code that lets the run go on.
SearchResult handleHit(DumpViewing& p, ViewMode mode, bool& all, std::uint32_t& count) {
  closeStatus(p.console);
  int row = showHit(p, mode);
  SearchResult r = search::Cancelled;
  Answer a = answerOf(askReplace(p.console, row));
  if (a == Answer::ReplaceAll) all = true;
  if (a == Answer::Stop) r = search::Stopped;
  if (a == Answer::Replace) r = replaceOne(p, count);
  if (a == Answer::ReplaceAll) r = replaceInWindow(p, count);
  showHit(p, mode);
  showStatus(p.console, 0);
  return r;
}

}  // namespace

SearchResult replaceCommand(DumpViewing& p, ViewMode mode) {
  if (replaceDialog(p.console, p.dumpSearch, [&p, mode] { p.help.show(helpSectionName(mode)); }) ==
      0)
    return search::Cancelled;
  SearchTarget t = targetOf(p);
  SavedPlace saved = beginSearchRun(t);
  SearchResult result =
      searchFirst(t, p.viewedFile.cursor, p.viewedFile.cursor + p.dump.screenBytes);
  bool all = false;
  std::uint32_t count = 0;
  JournalCommand undoEntry(p.viewedFile.file.journal(), "Replace");
  AllRun run(p.console);
  p.viewedFile.file.clearWriteFailed();
  p.viewedFile.file.leaveCommitToEnd();
  while (result == search::Found) {
    SearchResult r = all ? replaceInWindow(p, count) : handleHit(p, mode, all, count);
    if (r == search::Found && all) run.replaced(p.dumpSearch.hitOffset, count);
    if (r == search::Aborted || r == search::Stopped) {
      result = r;
      break;
    }
    result = searchNext(t, StatusBox::Hidden);
    if (!run.settled(p.viewedFile.file, p.dumpSearch, count)) result = search::Stopped;
  }
  if (!run.finish(p.viewedFile.file, p.dumpSearch, count)) result = search::Stopped;
  undoEntry.changes = count;
  if (all) undoEntry.rename = "Replace All";
  if (count > 0 && result == search::NotFound) result = search::Stopped;
  endSearchRun(t, saved, result);
  if (result == search::Aborted || result == search::Stopped) {
    reportTotal(p.console, count);
    p.viewedFile.cursor = p.dumpSearch.hitOffset;
  }
  return result;
}

int replaceDialog(Console& c, SearchSpec& spec, const std::function<void()>& help) {
  const std::string rule(30, static_cast<char>(0xC4));
  const std::string separator = rule + " Replace " + rule;
  const std::string_view lines[] = {"ASCII:", " ", "  Hex:", separator, "ASCII:", " ", "  Hex:"};
  c.screen.openWindow(7, kDialogWidth,
                      c.screen.buildBox(7, kDialogWidth, kDialogTitle, 'L', "", 'C', 7, lines, 'L'),
                      c.colours[Role::Dialog], 0);
  const int row = c.screen.centreRow(7), col = c.screen.centreCol(kDialogWidth) + 7;
  showPattern(c, spec, row + 4, col, spec.replacement.data(), spec.replacementLength, Dimmed::Yes);
  int length = editPattern(c, spec, row, col, {spec.pattern, spec.patternLength}, 1, help);
  fillUpperPattern(spec);
  if (length != 0)
    length =
        editPattern(c, spec, row + 4, col, {spec.replacement, spec.replacementLength}, 5, help);
  c.screen.closeWindow();
  return length;
}

SearchResult replaceOne(DumpViewing& p, std::uint32_t& count) {
  ViewedFile& f = p.viewedFile;
  const SearchSpec& s = p.dumpSearch;
  // Esc first: an aborted run has not switched the file to read-write.
  if (p.console.keyboard.escapePressed()) return search::Aborted;
  // Only the typed replacement bytes are written, never more than the hit
  // holds: the file keeps its length and no stale buffer byte reaches it.
  const int n = std::min(s.patternLength, s.replacementLength);
  switch (changeFile(p.viewedName, f.file, s.replacement.data(), s.hitOffset,
                     static_cast<std::uint32_t>(n), kNoStatusBox, WriteReach::InsideFile)) {
    case ChangeResult::Written: break;
    case ChangeResult::ReadOnly: showMessage(p.console, msg::OpenError); return search::Stopped;
    case ChangeResult::BeyondEnd:
    case ChangeResult::Failed:
    case ChangeResult::Cancelled: return search::Stopped;
  }
  // The window shows what the file now holds.
  for (int i = 0; i < n; ++i) {
    std::uint64_t at = std::uint64_t{s.hitOffset} + static_cast<std::uint64_t>(i);
    f.file.followWrittenByte(at, static_cast<std::uint8_t>(s.replacement[i]));
  }
  ++count;
  return search::Found;
}

int replaceBoxOffset(int centreRow, int hitRow) {
  if (hitRow < centreRow - 2 || hitRow > centreRow + 3) return 0;
  const int down = hitRow - (centreRow - 2) + 1;
  const int up = (centreRow + 3) - hitRow + 1;
  return down > up ? -up : down;
}

Reply askReplace(Console& c, int hitRow) {
  int offset = replaceBoxOffset(c.screen.centreRow(1), hitRow);
  // F7, the search key, reduces to 'A': a function or cursor key pressed
  // here by habit must not replace every hit.
  return replyOf(
      messageBox(c, c.messages.text(msg::YesNoAll), " Replace ", "", offset, ExtendedKeys::Refuse));
}

int showHit(DumpViewing& p, ViewMode mode) {
  ViewedFile& f = p.viewedFile;
  if (mode != ViewMode::AsciiDump && mode != ViewMode::HexDump) return 1;
  f.mark.start = p.dumpSearch.hitOffset;
  f.mark.length = static_cast<FileOffset>(p.dumpSearch.patternLength);
  f.cursor = p.dumpSearch.hitOffset;
  DumpContext c = dumpContext(p, mode);
  centreOn(c, f.cursor);
  refreshDumpView(p, mode, LabelUpdate::Keep);
  const Pane& pane = p.layout.pane(mode);
  if (pane.height <= 0 || p.dump.lineWidth == 0) return 1;
  return pane.top + 1 +
         static_cast<int>((lineStart(p.dump, f.cursor) - p.dump.topOffset) / p.dump.lineWidth);
}

}  // namespace bwx
