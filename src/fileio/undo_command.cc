#include "fileio/undo_command.h"

#include <algorithm>
#include <string>

#include "fileio/move_follow.h"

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
    case JournalOutcome::WriteUndone:
      return "Not redone: " + r.command + " - a write failed; the file is as it was";
    case JournalOutcome::WriteFailed:
      // Part of it went out: a try again writes the rest.
      return std::string("Write error: ") + r.command +
             (undo ? " is partly undone - undo again to finish"
                   : " is partly redone - redo again to finish");
    case JournalOutcome::IsMove:
      // undoLastCommand takes a move back itself; a caller of the journal
      // alone is told to.
      return std::string(undo ? "Not undone: " : "Not redone: ") + r.command + " - it moves bytes";
    case JournalOutcome::ReadFailed: break;  // told by its message code
  }
  return {};
}

namespace {

// The insert or delete the journal has next, taken back or done again.
bool undoMove(ViewedFile& viewed, UndoJournal& journal, UndoWay way,
              const std::function<void()>& showChange,
              const std::function<void(const MoveRequest&)>& followed) {
  FileWindow& f = viewed.file;
  const bool undo = way == UndoWay::Undo;
  // Pending changes go to the disk first: the move reads the file itself.
  if (!writeBack(f) || reopenForWriting(f.name(), f) != OpenMode::ReadWrite) return false;
  if (f.notices() != nullptr) f.notices()->showStatus(0);
  MoveRequest r;
  const MoveUndo out = undo ? journal.moves().undo(f.handle(), f.name(), r)
                            : journal.moves().redo(f.handle(), f.name(), r);
  if (f.notices() != nullptr) f.notices()->closeStatus();
  const std::string what = moveName(r);
  const std::string refused = undo ? "Not undone: " : "Not redone: ";
  if (out == MoveUndo::Done) {
    reloadWindow(f);
    const MoveRequest moved = movedBy(r, undo);
    followMove(viewed, moved);
    if (undo) journal.moveUndone();
    else journal.moveRedone();
    if (followed) followed(moved);
    if (showChange) showChange();
    if (f.notices() != nullptr) f.notices()->note((undo ? "Undone: " : "Redone: ") + what);
    return true;
  }
  if (f.notices() != nullptr && out != MoveUndo::Nothing)
    f.notices()->messageText(
        refused + what +
        (out == MoveUndo::Changed ? " - the file was changed since" : " - the move failed"));
  return false;
}

}  // namespace

bool undoLastCommand(ViewedFile& viewed, UndoJournal& journal, UndoWay way,
                     const std::function<void()>& showChange,
                     const std::function<void(const MoveRequest&)>& followed) {
  if (way == UndoWay::Undo ? journal.undoIsMove() : journal.redoIsMove())
    return undoMove(viewed, journal, way, showChange, followed);
  FileWindow& f = viewed.file;
  JournalFile file(f);
  // A large entry takes a while; the screen says the program is at work.
  const bool work =
      f.notices() != nullptr && (way == UndoWay::Undo ? journal.canUndo() : journal.canRedo());
  if (work) f.notices()->showStatus(0);
  const JournalReport r = way == UndoWay::Undo ? journal.undo(file) : journal.redo(file);
  if (work) f.notices()->closeStatus();
  // Bytes may have reached the disk even when a write or the commit then
  // failed, and a taken-back redo wrote some and took them back.
  const bool changed = r.outcome == JournalOutcome::Done ||
                       r.outcome == JournalOutcome::WriteFailed ||
                       r.outcome == JournalOutcome::WriteUndone;
  if (changed) reloadWindow(f);
  if (r.outcome == JournalOutcome::Done) viewed.cursor = std::min(r.firstOffset, f.lastOffset());
  if (changed && showChange) showChange();
  if (f.notices() == nullptr) return changed;
  // Done, or nothing to do: told on the status line, so that the next key
  // (another undo, a redo) acts at once. A refusal or a failure waits.
  if (r.outcome == JournalOutcome::ReadFailed) f.notices()->message(msg::ReadError);
  else if (r.outcome == JournalOutcome::Done || r.outcome == JournalOutcome::Nothing)
    f.notices()->note(undoReportText(way, r));
  else f.notices()->messageText(undoReportText(way, r));
  return changed;
}

}  // namespace bwx
