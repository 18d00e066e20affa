#pragma once
// The errors view: the compiler's error list in the bottom pane, one entry
// a row, and the road from an entry to its line in the definition editor.

#include <string_view>

#include "base/key_codes.h"
#include "layout/view.h"
#include "platform/input_event.h"

namespace bwx {

class Frame;
class HelpWindow;
class UndoJournal;
struct DefText;
struct ViewedFile;

class ErrorsViewer final : public View {
 public:
  ErrorsViewer(Frame& frame, DefText& defText, HelpWindow& help, ViewedFile& viewedFile,
               UndoJournal& undo)
      : frame_(frame), defText_(defText), help_(help), viewedFile_(viewedFile), undo_(undo) {}

  void drawPane(PaneState state) const override;
  void run() override;
  std::string_view paneTitle() const override;
  bool hasEntries() const override;

 private:
  // Makes entry the selection, scrolled into view, and its line the
  // definition editor's current line.
  void select(int entry);
  // A click selects an entry or switches to another pane; the wheel moves.
  void mouse(const MouseReport& m);
  void command(KeyCode k);

  Frame& frame_;
  DefText& defText_;
  HelpWindow& help_;
  ViewedFile& viewedFile_;  // the undo keys work here too
  UndoJournal& undo_;
};

// While the definition editor is current the selection follows its line:
// the entry of that line, or the nearest one, scrolled into a pane of
// height rows.
void followDefLine(DefText& defText, int height);

}  // namespace bwx
