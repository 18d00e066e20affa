#include "views/byte_commands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "blocks/block_dialog.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/line_editor.h"
#include "dump/dump_engine.h"
#include "dump/dump_state.h"
#include "dump/dump_viewing.h"
#include "fileio/file_descriptor.h"
#include "fileio/move_follow.h"
#include "fileio/move_history.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"
#include "search/search_spec.h"
#include "structure/structure_commands.h"
#include "structure/structure_context.h"
#include "structure/structure_layout.h"
#include "structure/structure_view.h"

namespace bwx {

namespace {

// A move of more than this asks first, saying how much will move.
constexpr std::uint64_t kAskAbove = std::uint64_t{4} << 20;

std::optional<std::uint64_t> askCount(Console& c, std::string_view label, std::uint64_t initial,
                                      std::uint64_t max) {
  const std::string format = std::string(label) + "%14s (limit: %lu - %lu)";
  NumberPrompt prompt;
  prompt.format = format.c_str();
  prompt.fieldOffset = static_cast<int>(label.size());
  prompt.initial = initial;
  prompt.showRadix = 10;
  prompt.parseRadix = 0;
  prompt.min = initial == 0 ? 0 : 1;
  prompt.max = max;
  return promptNumber(c, prompt);
}

std::string mib(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

// Keeps an eye on Esc while the tail moves: the move is then taken back
// from the next piece boundary, or, where it cannot be any more, goes on
// to its end.
// The status box it stands in meanwhile says how far the move has come.
struct EscapeWatch : MoveWatch {
  explicit EscapeWatch(Console& c) : console(c) {}
  void progress(std::uint64_t done, std::uint64_t total) override {
    if (!escaped && console.keyboard.escapePressed()) escaped = true;
    const auto percent = static_cast<int>(total == 0 ? 100 : done * 100 / total);
    if (percent != shown && !escaped)
      show("Moving bytes: " + std::to_string(percent) + "% - Esc takes the move back");
    shown = percent;
  }
  bool takeBack() override {
    if (escaped && !takingBack) {
      takingBack = true;
      show("Esc: taking the move back...");
    }
    return escaped;
  }
  // In place of the status box open now (the caller closes the last one).
  void show(const std::string& text) {
    Screen& screen = console.screen;
    const std::string_view line = text;
    const int width = static_cast<int>(line.size()) + 8;
    screen.closeWindow();
    screen.openWindow(1, width, screen.buildBox(1, width, "", 'C', "", 'C', 1, &line, 'C'),
                      console.colours[Role::StatusBox], -3);
    console.platform.flush();
  }
  Console& console;
  bool escaped = false, takingBack = false;
  int shown = -1;
};

void tell(Console& c, const std::string& text) { (void)messageBox(c, text, "", "", 0); }

// The structure laid out last moves with its bytes (one behind the change
// starts as many bytes later or earlier) and is laid out again there, as
// counts it reads may lie in the moved stretch.
void followStructure(DumpViewing& p, const MoveRequest& r) {
  StructureContext& s = p.structureViewer.context();
  if (s.structure.structIndex < 0 || s.structure.layoutError != 0) return;
  s.structure.base = followMove(s.structure.base, r);
  relayoutStructure(s);
}

// Says what became of a move that did not go through.
void tellRefusal(DumpViewing& p, MoveOutcome out) {
  Console& c = p.console;
  switch (out) {
    case MoveOutcome::Done:
    case MoveOutcome::NothingToDo: break;
    case MoveOutcome::TakenBack:
      tell(c, "Esc: the move was taken back; the file is as it was");
      break;
    case MoveOutcome::OutOfRange: showMessage(c, msg::FoundEndOfFile); break;
    case MoveOutcome::NoRoom: tell(c, "Not enough room on the disk: the file is unchanged"); break;
    case MoveOutcome::NotRegular: tell(c, "Only a regular file can grow or shrink"); break;
    case MoveOutcome::JournalFailed:
      tell(c, "The move journal " + moveJournalName(p.viewedName) +
                  " cannot be made: the file is unchanged");
      break;
    case MoveOutcome::Failed:
      // The undo journal's offsets no longer name the file's bytes.
      p.undo.abandon();
      tell(c, "The move failed part way: the next start of bwx on this file finishes it");
      break;
  }
}

// The positions the views keep follow a move that went through.
void followAll(DumpViewing& p, const MoveRequest& r) {
  followMove(p.viewedFile, r);
  p.dumpSearch.hitOffset = followMove(p.dumpSearch.hitOffset, r);
  followStructure(p, r);
}

// The move goes on the undo journal's order, or, where it cannot be kept
// for undo, what the journal holds goes: its offsets are from before.
void recordMove(DumpViewing& p, const MoveRequest& r, bool kept) {
  if (kept) p.undo.recordMove(moveName(r));
  else p.undo.abandon();
}

// Asks before a move of more than a few MiB, saying how much will move
// (unless question is empty), and gets the file ready for it: false when
// it should not go on.
bool readyToMove(DumpViewing& p, const MoveRequest& r, std::string_view question) {
  FileWindow& w = p.viewedFile.file;
  const std::uint64_t moving = bytesToMove(r, currentFileLength(w));
  if (!question.empty() && moving > kAskAbove &&
      replyOf(messageBox(p.console,
                         std::string(question) + mib(moving) + " of the file. Go on? (Y/N)", "", "",
                         0)) != Reply::Yes)
    return false;
  // Pending changes go to the disk first: the move reads the file itself.
  return writeBack(w) && reopenForWriting(p.viewedName, w) == OpenMode::ReadWrite;
}

void runMove(DumpViewing& p, const MoveRequest& r) {
  Console& c = p.console;
  ViewedFile& v = p.viewedFile;
  FileWindow& w = v.file;
  if (!readyToMove(p, r, "This moves ")) return;
  EscapeWatch watch(c);
  showStatus(c, 0);
  // A delete's bytes are kept first, for taking it back.
  if (!p.moves.prepare(w.handle(), r)) {
    closeStatus(c);
    tell(c, "The bytes to delete cannot be kept for undo: nothing was deleted");
    return;
  }
  MoveRequest asked = r;
  asked.keptFd = p.moves.preparedBytes();
  const MoveOutcome out = moveBytes(w.handle(), p.viewedName, asked, &watch);
  closeStatus(c);
  recentreOnTop(w, p.dump.topOffset);
  if (out == MoveOutcome::Done) {
    recordMove(p, r, p.moves.done(w.handle()));
    followAll(p, r);
    if (watch.escaped) tell(c, "Esc: the move was finished, so that the file is whole");
  } else {
    p.moves.dropPrepared();
    tellRefusal(p, out);
  }
  p.frame.repaint();
}

}  // namespace

bool moveUndoKey(DumpViewing& p, UndoWay way) {
  const bool undo = way == UndoWay::Undo;
  // The journal keeps edits and moves in one order: this takes the key only
  // when a move is what comes next.
  if (!(undo ? p.undo.undoIsMove() : p.undo.redoIsMove())) return false;
  Console& c = p.console;
  ViewedFile& v = p.viewedFile;
  FileWindow& w = v.file;
  if (!writeBack(w) || reopenForWriting(p.viewedName, w) != OpenMode::ReadWrite) return true;
  MoveRequest r;
  showStatus(c, 0);
  const MoveUndo out =
      undo ? p.moves.undo(w.handle(), p.viewedName, r) : p.moves.redo(w.handle(), p.viewedName, r);
  closeStatus(c);
  recentreOnTop(w, p.dump.topOffset);
  const std::string what = moveName(r);
  switch (out) {
    case MoveUndo::Done: {
      followAll(p, movedBy(r, undo));
      if (undo) p.undo.moveUndone();
      else p.undo.moveRedone();
      c.status.show((undo ? "Undone: " : "Redone: ") + what);
      break;
    }
    case MoveUndo::Changed:
      tell(c, (undo ? "Not undone: " : "Not redone: ") + what + " - the file was changed since");
      break;
    case MoveUndo::Failed:
      tell(c, (undo ? "Not undone: " : "Not redone: ") + what + " - the move failed");
      break;
    case MoveUndo::Nothing: break;
  }
  p.frame.repaint();
  return true;
}

bool insertTypedByte(DumpViewing& p, FileOffset at, std::uint8_t value, bool& asked) {
  FileWindow& w = p.viewedFile.file;
  MoveRequest r;
  r.kind = MoveKind::Insert;
  r.at = at;
  r.count = 1;
  r.fill = value;
  // One question an edit: each byte typed moves the tail again.
  if (!readyToMove(p, r, asked ? "" : "Each byte typed moves ")) return false;
  asked = true;
  const bool joins = p.undo.undoIsMove() && p.moves.typedEndsAt(w.handle(), at);
  if (!p.moves.prepare(w.handle(), r)) return false;  // an insert of a fill keeps nothing
  const bool long_ = bytesToMove(r, currentFileLength(w)) > kAskAbove;
  if (long_) showStatus(p.console, 0);
  const MoveOutcome out = moveBytes(w.handle(), p.viewedName, r);
  if (long_) closeStatus(p.console);
  recentreOnTop(w, p.dump.topOffset);
  if (out != MoveOutcome::Done) {
    p.moves.dropPrepared();
    tellRefusal(p, out);
    return false;
  }
  if (joins && p.moves.joinTyped(w.handle())) p.undo.renameMove(moveName(*p.moves.last()));
  else recordMove(p, r, p.moves.doneTyped(w.handle()));
  followAll(p, r);
  return true;
}

bool amendTypedByte(DumpViewing& p, FileOffset at, std::uint8_t value) {
  FileWindow& w = p.viewedFile.file;
  if (!writeBack(w) || reopenForWriting(p.viewedName, w) != OpenMode::ReadWrite) return false;
  if (!p.undo.undoIsMove() || !p.moves.amendTyped(w.handle(), at, value)) {
    tell(p.console, "The typed digit could not be written: the byte keeps its high digit");
    reloadWindow(w);
    return false;
  }
  reloadWindow(w);
  return true;
}

std::string recoveryText(Recovery r, const std::string& fileName) {
  switch (r) {
    case Recovery::Finished:
      return "An insert or delete cut short was finished: " + fileName + " is whole";
    case Recovery::TakenBack:
      return "An insert or delete cut short was taken back: " + fileName + " is as it was";
    case Recovery::Dropped: return "";
    case Recovery::Failed:
      return "An insert or delete cut short could not be finished: its journal " +
             moveJournalName(fileName) + " is kept";
    case Recovery::None: break;
  }
  return "";
}

void finishCutMove(Console& c, const std::string& fileName) {
  if (!moveJournalExists(fileName)) return;
  const FileDescriptor fd = openFile(fileName, O_RDWR, FileUse::Read);
  const Recovery r = fd ? recoverMove(fd.get(), fileName) : Recovery::Failed;
  const std::string text = recoveryText(r, fileName);
  if (!text.empty()) tell(c, text);
}

void insertBytesCommand(DumpViewing& p) {
  ViewedFile& v = p.viewedFile;
  const std::optional<std::uint64_t> count =
      askCount(p.console, "Insert bytes: ", 1, kMaxFileSize - v.size());
  if (!count) return;
  const std::optional<std::uint64_t> fill = askCount(p.console, "Byte value: ", 0, 255);
  if (!fill) return;
  MoveRequest r;
  r.kind = MoveKind::Insert;
  r.at = std::min(v.cursor, v.size());
  r.count = *count;
  r.fill = static_cast<std::uint8_t>(*fill);
  runMove(p, r);
}

void insertFileCommand(DumpViewing& p) {
  ViewedFile& v = p.viewedFile;
  const FileOffset at = std::min(v.cursor, v.size());
  const std::int64_t from = blockDialog(p.console, p.blockFileName, " Insert file ", at, at, 16);
  if (from == kDialogCancelled) return;
  const FileDescriptor source = openFile(p.blockFileName, O_RDONLY, FileUse::Copy);
  struct stat st {};
  if (!source || ::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    showMessage(p.console, msg::OpenError);
    return;
  }
  // The move reads the source while it shifts the viewed file's tail.
  if (v.file.handle() >= 0 && sameFile(source.get(), v.file.handle())) {
    tell(p.console, "Not inserted: that is the viewed file itself");
    return;
  }
  const auto length = static_cast<std::uint64_t>(st.st_size);
  if (static_cast<std::uint64_t>(from) >= length) {
    showMessage(p.console, msg::EndOfInputFile);
    return;
  }
  MoveRequest r;
  r.kind = MoveKind::Insert;
  r.at = at;
  r.count = length - static_cast<std::uint64_t>(from);
  r.sourceFd = source.get();
  r.sourceAt = static_cast<std::uint64_t>(from);
  runMove(p, r);
}

void deleteBytesCommand(DumpViewing& p) {
  ViewedFile& v = p.viewedFile;
  if (v.size() == 0) return;
  MoveRequest r;
  r.kind = MoveKind::Delete;
  if (v.block.state == BlockState::Marked) {
    r.at = v.block.begin;
    r.count = v.block.end - v.block.begin + 1;
  } else {
    const std::optional<std::uint64_t> count =
        askCount(p.console, "Delete bytes: ", 1, v.size() - v.cursor);
    if (!count) return;
    r.at = v.cursor;
    r.count = *count;
  }
  runMove(p, r);
}

}  // namespace bwx
