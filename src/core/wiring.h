#pragma once
// The start-up and exit sequence's links into the subsystems that own the
// work: the viewed file, the definition file and the pane drawers. Each is
// one call here so that the sequence itself never changes when they land.

namespace bwx {

class Program;

// Registers the dump, definition and structure code's drawers on program.drawers.
void installPaneDrawers(Program& program);
// Opens program.viewedName read-only; a failure is fatal.
void openViewedFile(Program& program);
void closeViewedFile(Program& program);
// Loads the definition file (named, in the current directory, or beside the program).
void loadDefinitionFile(Program& program);
// Offers to save a changed definition text, then forgets it.
void releaseDefinitionFile(Program& program);
// Before the quit the user asked for; false keeps the program running.
bool mayQuit(Program& program);

}  // namespace bwx
