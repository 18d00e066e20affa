#pragma once
// The definition editor's commands: editing, inserting and deleting whole
// lines, compiling with the structure list, the jump to an embedded
// structure, going to a line, error navigation and saving. The view's key

namespace bwx {

class Program;

// Edits line n in place on its own row of the pane. 0 when Enter stored
// the edited line (it then counts as changed even if nothing was altered),
// 1 when the text has no such line, Esc cancelled or the text would grow
// too long.
int editDefLine(Program& program, int n);

// What became of an insertion.
enum class InsertResult { Added, Refused, Cancelled };
// Inserts an empty line before line n (n may be the line count) and edits
// it; a cancelled or refused edit withdraws the line again, leaving the
// text as it was.
InsertResult insertAndEditLine(Program& program, int n);

// The command keys, each as the editor's key switch runs it.
void editCurrentLine(Program& program);          // F3, going on with the next line
void insertLineAfterCurrent(Program& program);   // Ins, going on with another line
void deleteCurrentLine(Program& program);        // Del
void compileAndList(Program& program);           // F2
void jumpToEmbeddedStructure(Program& program);  // "*"
void goToDefLine(Program& program);              // F5
void saveDefinitions(Program& program);          // F9

}  // namespace bwx
