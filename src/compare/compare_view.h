#pragma once
// The compare view: the viewed file and a second one as two hex dumps, one
// above the other or side by side, moving together; bytes that differ and
// bytes one file holds alone drawn in colours of their own; keys to the
// next and the previous differing run, to line the files up again after an
// insertion, to search, and to change either file (typed bytes, a run
// copied over from the other file), each undone in its own file.

#include <optional>
#include <string>
#include <string_view>

#include "compare/compare_alignment.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"

namespace bwx {

class Console;
class HelpWindow;
struct SearchSpec;
struct ViewedFile;

inline constexpr std::string_view kCompareHelp = "[Compare]";

// The colours of the view's byte cells.
struct CompareColours {
  std::uint8_t text = 0x1B, differs = 0x4F, oneSide = 0x5E, cursor = 0x70, title = 0x1F;
};

// What the view keeps from one showing to the next: the other file's name,
// and while the name stays the same, the undo journal of the changes made
// to that file and how the two files were lined up.
struct CompareMemory {
  std::string otherName;                 // asked for when empty
  std::optional<UndoJournal> otherUndo;  // made anew for each other file
  CompareAlignment alignment;
  std::string undoName;     // the file otherUndo and alignment are of
  std::string alignedName;  // the viewed file the alignment pairs with it
};

struct CompareViewing {
  Console& console;
  HelpWindow& help;
  ViewedFile& viewed;
  const std::string& viewedName;
  UndoJournal& undo;  // the viewed file's changes, as in the dumps
  CompareMemory& memory;
  const CompareColours& colours;
  SearchSpec& search;             // the dumps' search record: one pattern for both
  std::uint8_t highlight = 0x78;  // a search hit, as the hex dump shows one
};

// Runs the view until Esc; the first file's offset under the cursor comes
// back for the dump (nothing when the second file could not be opened or
// none was named).
std::optional<FileOffset> runCompareView(CompareViewing& v);

}  // namespace bwx
