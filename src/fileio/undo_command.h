#pragma once
// Undo and redo of the viewed file's last command, as the keys of every view
// carry them out: the journal's bytes written back, the outcome told, the
// cursor put on what changed.

#include <functional>
#include <optional>

#include "base/key_codes.h"
#include "fileio/undo_journal.h"
#include "fileio/viewed_file.h"

namespace bwx {

enum class UndoWay { Undo, Redo };

// Alt-Backspace and Ctrl-Z undo; Alt-Shift-Backspace and Ctrl-Y redo.
std::optional<UndoWay> undoKeyWay(KeyCode k);

// The text that tells the user what an undo or redo did.
std::string undoReportText(UndoWay way, const JournalReport& report);

// Takes back (or does again) the last command on f, tells what became of
// it through f's notices, and on success reloads the window and puts the
// cursor on the first byte it changed. True when the file changed.
// showChange, called once the file has changed and before the message, lets
// the view draw what the file now holds, so the message stands over it.
// When an insert or a delete comes next, it is taken back (or done again)
// through the journal's moves(); the cursor, the block and the highlight
// follow the bytes, and followed, when given, is told the move the file
// went through, for the positions the caller keeps.
bool undoLastCommand(ViewedFile& f, UndoJournal& journal, UndoWay way,
                     const std::function<void()>& showChange = {},
                     const std::function<void(const MoveRequest&)>& followed = {});

}  // namespace bwx
