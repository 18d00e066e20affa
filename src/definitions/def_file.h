#pragma once
// The definition file on disk: finding and loading it at start-up, saving
// it back, and letting it go at exit.

#include <string>
#include <string_view>

#include "base/messages.h"
#include "config/file_places.h"

namespace bwx {

class Console;
struct DefText;

// Finds and loads the definition file: fileName when nameGiven is set (the
// name given on the command line); else fileName (BWX.DEF unless set) if
// it exists, else the first of definitionFiles that exists. Faults are
// shown; a file that exists but cannot be opened or read ends the program
// (fatalError).
void loadDefText(DefText& dt, Console& c, const FilePlaces& places);

// What finding and reading the definition file came to: fault 0 when the
// text is loaded (its signature read into version, not judged); a fault
// that the program shows and then runs without definitions; or, with
// fatal set, "Open error" or "Read error" of a file that exists, with the
// system's error number.
struct DefLoad {
  MessageCode fault = 0;
  bool fatal = false;
  int error = 0;
};
// The search and the read of loadDefText, without a screen.
DefLoad readDefinitionFile(DefText& dt, const FilePlaces& places);
// Offers a changed text for saving, then empties the record and closes the file.
// Before a quit the user asked for: unsaved changes are offered for saving
// (" Save def-file ? "). False when the user chose to save and the save
// failed, so that the program stays and the changes are not lost; any other
// answer discards them.
bool offerDefSaveBeforeQuit(DefText& dt, Console& c);

// Without a definition file (none found, or none that could be read) the
// editor would show no line: a new text is offered, the signature and a
// commented example structure, to be saved by F9 as BWX.DEF in the current
// folder. Never offered where a file of that name is there already, which
// a save would replace. True when the new text was taken.
bool offerNewDefText(DefText& dt, Console& c);
void unloadDefText(DefText& dt, Console& c);
// Before a compilation the user asked for: a changed text (outside test
// mode) is offered for saving (" Save def-file ? "); the answer only
// decides whether it is saved first.
void offerDefSaveBeforeCompile(DefText& dt, Console& c);
// Writes the text back with CR LF line ends, cuts the file to the text's
// length and commits it. A file that cannot be opened for writing, or a
// failed write, is reported and leaves the text marked as changed.
void saveDefText(DefText& dt, Console& c);

}  // namespace bwx
