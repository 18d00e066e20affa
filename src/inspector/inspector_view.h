#pragma once
// InspectorView: the value inspector in the bottom pane. It shows the
// bytes at the dump cursor as every common type and follows the cursor,
// because it reads them again each time it is drawn; its key loop selects
// a row, writes a value typed into it, searches for the row's bytes and
// copies them out.

#include <string>
#include <string_view>

#include "inspector/inspector_state.h"
#include "layout/view.h"

namespace bwx {

class Console;
class Frame;
class HelpWindow;
class UndoJournal;
struct Layout;
struct SearchSpec;
struct ViewedFile;

struct InspectorContext {
  Console& console;
  Layout& layout;
  Frame& frame;
  HelpWindow& help;
  ViewedFile& viewed;
  const std::string& viewedName;
  SearchSpec& dumpSearch;  // a row's search sets the dumps' pattern
  InspectorState& state;
};

class InspectorView final : public View {
 public:
  explicit InspectorView(const InspectorContext& c) : c_(c) {}

  void drawPane(PaneState state) const override;
  // The inspector's key loop: returns when the keys go back to the dump.
  void run() override;
  // A click on a value selects it, then the loop runs.
  void runFromClick(int row, int col) override;
  std::string_view paneTitle() const override { return "Inspector"; }
  // Shown in place of the structure pane under the dumps.
  bool hasEntries() const override { return c_.state.shown; }
  bool hasFocus() const override { return c_.state.focused; }

 private:
  InspectorContext c_;
};

// The help section of the inspector's keys.
inline constexpr std::string_view kInspectorHelp = "[Inspector]";

}  // namespace bwx
