#pragma once
// The definition editor's commands: editing, inserting and deleting whole
// lines, compiling with the structure list, the jump to an embedded
// structure, going to a line, error navigation and saving. The view's key

namespace bwx {

class Console;
class Frame;
class HelpWindow;
class UndoJournal;
struct DefText;
struct ViewedFile;
struct Layout;
struct SearchSpec;

// What the definition editor and its commands work on.
struct DefEditing {
  Console& console;
  Layout& layout;
  Frame& frame;  // the full redraw and the view switch
  DefText& defText;
  // The editor's own search record: its pattern and position are kept
  // apart from the dump views' one.
  SearchSpec& defSearch;
  HelpWindow& help;
  // The undo keys work in the editor too.
  ViewedFile& viewedFile;
  UndoJournal& undo;
};

// What became of an edit of one line.
enum class LineEditResult { Stored, NotStored };
// Edits line n in place on its own row of the pane. Stored when Enter
// stored the edited line (it then counts as changed even if nothing was
// altered); NotStored when the text has no such line, Esc cancelled or the
// text would grow too long (that is said).
[[nodiscard]] LineEditResult editDefLine(DefEditing& program, int n);

// What became of an insertion.
enum class InsertResult { Added, Refused, Cancelled };
// Inserts an empty line before line n (n may be the line count) and edits
// it; a cancelled or refused edit withdraws the line again, leaving the
// text as it was.
InsertResult insertAndEditLine(DefEditing& program, int n);

// The command keys, each as the editor's key switch runs it.
void editCurrentLine(DefEditing& program);          // F3, going on with the next line
void insertLineAfterCurrent(DefEditing& program);   // Ins, going on with another line
void deleteCurrentLine(DefEditing& program);        // Del
void compileAndList(DefEditing& program);           // F2
void jumpToEmbeddedStructure(DefEditing& program);  // "*"
void goToDefLine(DefEditing& program);              // F5
void saveDefinitions(DefEditing& program);          // F9

}  // namespace bwx
