#include "fileio/undo_command.h"

#include <algorithm>
#include <string>

namespace bwx {

std::optional<UndoWay> undoKeyWay(KeyCode k) {
  if (k == key::ALTBACKSPACE || k == key::CTRLZ) return UndoWay::Undo;
  if (k == key::ALTSHIFTBACKSPACE || k == key::CTRLY) return UndoWay::Redo;
  return std::nullopt;
}

std::string undoReportText(UndoWay way, const JournalReport& r) {
  const bool undo = way == UndoWay::Undo;
  switch (r.outcome) {
    case JournalOutcome::Done: {
      std::string text = undo ? "Undone: " : "Redone: ";
      text +=
          r.command + ", " + std::to_string(r.changes) + (r.changes == 1 ? " change" : " changes");
      return text;
    }
    case JournalOutcome::Nothing: return undo ? "Nothing to undo" : "Nothing to redo";
    case JournalOutcome::ChangedOutside:
      return std::string(undo ? "Not undone: " : "Not redone: ") + r.command +
             " - the file was changed since";
    case JournalOutcome::ReadFailed:
    case JournalOutcome::WriteFailed: break;  // told by their message codes
  }
  return {};
}

bool undoLastCommand(ViewedFile& viewed, UndoJournal& journal, UndoWay way,
                     const std::function<void()>& showChange) {
  FileWindow& f = viewed.file;
  JournalFile file(f);
  // A large entry takes a while; the screen says the program is at work.
  const bool work =
      f.notices() != nullptr && (way == UndoWay::Undo ? journal.canUndo() : journal.canRedo());
  if (work) f.notices()->showStatus(0);
  const JournalReport r = way == UndoWay::Undo ? journal.undo(file) : journal.redo(file);
  if (work) f.notices()->closeStatus();
  // Bytes may have reached the disk even when the commit then failed.
  if (r.outcome == JournalOutcome::Done || r.outcome == JournalOutcome::WriteFailed)
    reloadWindow(f);
  if (r.outcome == JournalOutcome::Done) viewed.cursor = std::min(r.firstOffset, f.lastOffset());
  const bool changed =
      r.outcome == JournalOutcome::Done || r.outcome == JournalOutcome::WriteFailed;
  if (changed && showChange) showChange();
  if (f.notices() == nullptr) return changed;
  if (r.outcome == JournalOutcome::ReadFailed) f.notices()->message(msg::ReadError);
  else if (r.outcome == JournalOutcome::WriteFailed) f.notices()->message(msg::WriteError);
  else f.notices()->messageText(undoReportText(way, r));
  return changed;
}

}  // namespace bwx
