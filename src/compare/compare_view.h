#pragma once
// The compare view: the viewed file and a second one as two hex dumps, one
// above the other, moving together; bytes that differ and bytes one file
// has past the other's end drawn in colours of their own; keys to the next
// and the previous differing run, and to line the files up again after an
// insertion.

#include <optional>
#include <string>
#include <string_view>

#include "fileio/file_window.h"

namespace bwx {

class Console;
class HelpWindow;
class UndoJournal;
struct ViewedFile;

inline constexpr std::string_view kCompareHelp = "[Compare]";

// The colours of the view's byte cells.
struct CompareColours {
  std::uint8_t text = 0x1B, differs = 0x4F, oneSide = 0x5E, cursor = 0x70, title = 0x1F;
};

struct CompareViewing {
  Console& console;
  HelpWindow& help;
  ViewedFile& viewed;
  const std::string& viewedName;
  UndoJournal& undo;       // a run taken over is undone as any change of the viewed file
  std::string& otherName;  // asked for when empty, kept for the next time
  const CompareColours& colours;
};

// Runs the view until Esc; the first file's offset under the cursor comes
// back for the dump (nothing when the second file could not be opened or
// none was named).
std::optional<FileOffset> runCompareView(CompareViewing& v);

}  // namespace bwx
