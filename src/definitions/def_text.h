#pragma once
// DefText: the definition file held whole in memory as lines, with the
// results of its last compilation. In memory each line is its characters,
// a 0 byte and a line feed; on disk each line ends with CR LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "definitions/compiled_defs.h"
#include "definitions/error_list.h"

namespace bwx {

inline constexpr std::uint32_t kDefTextCapacity = 131072;
inline constexpr int kMaxDefLines = 8191;
inline constexpr std::uint16_t kDefVersion = 310;

// Whether the lines compiled: not since load or save, with faults the last
// time, or cleanly with nothing changed since.
enum class CompileState : std::uint8_t { NotCompiled, Faulty, Clean };

// StructureMenuState: the structure menu's settings and list position,
// kept for the whole run.
struct StructureMenuState {
  bool showHidden = false;  // list "_" structures too
  bool menuSorted = false;  // by title instead of text order
  // Back to the top after every compilation that rebuilds the structures.
  std::int16_t menuTop = 0;
  std::int16_t menuSelection = 0;
};

// DefText: the one record of the definition text.
struct DefText {
  DefText();
  // Without its buffers: the program's start-up allocates them (text and
  // lineStarts) once the screen has been checked.
  struct Unallocated {};
  explicit DefText(Unallocated) {}

  std::string fileName = "BWX.DEF";
  std::vector<char> text;                 // kDefTextCapacity + 16 bytes
  std::uint32_t length = 0;               // bytes of text, terminators included
  std::vector<std::uint32_t> lineStarts;  // kMaxDefLines + 1 entries
  std::uint16_t lineCount = 0;
  std::uint16_t version = 0;
  bool changed = false;
  bool testMode = false;
  bool nameGiven = false;
  CompileState compileState = CompileState::NotCompiled;
  std::int16_t structCount = 0;
  std::int16_t currentLine = 0;
  std::int16_t topLine = 0;
  // Raised by every change to the lines (an edit, an insert, a delete, a
  // load), so that what was read from the text can tell it is out of date.
  std::uint32_t revision = 0;
  int handle = -1;  // the open definition file; -1 when none
  // The file's lines end in LF alone and are saved so; otherwise in CR LF,
  // as new files are.
  bool lfLineEnds = false;

  CompiledDefs compiled;
  ErrorList errors;
  StructureMenuState menu;

  // The characters of line i, without its terminator; empty past the end.
  std::string_view line(int i) const;
};

// Reads "BWX " and "major.minor" from the first line; sets and returns
// version (0 when the line has no signature or number).
std::uint16_t checkSignature(DefText& dt);

// Load first turns CR LF into 0 LF, and leaves the text to be compiled afresh.
enum class SplitMode { Load, Edit };
// Rebuilds lineStarts over the text; false when it has more than
// kMaxDefLines lines.
bool splitLines(DefText& dt, SplitMode mode);

// Takes size bytes, as a definition file holds them, as the text (bytes
// may be the text's own storage, where a reader put them), split into
// lines from the first. 0, or DefFileTooLong / TooManyDefLines.
MessageCode loadDefBytes(DefText& dt, const std::uint8_t* bytes, std::size_t size);

// The editing primitives. Each returns 0 when done, or the MessageCode of
// the refusal for the caller to show; insertEmptyLine returns -1 for the
// silent refusal of an unloaded text.
MessageCode replaceLine(DefText& dt, int n, std::string_view line);
MessageCode insertEmptyLine(DefText& dt, int n);
enum class MarkChanged { Yes, No };  // No: withdrawing a just-inserted line
void removeLine(DefText& dt, int n, MarkChanged mark = MarkChanged::Yes);

// The line holding the byte at position; 0 when none does.
int lineAtOffset(const DefText& dt, std::uint32_t position);

}  // namespace bwx
