#pragma once
// InspectorState: whether the value inspector is shown under the dumps,
// whether it has the keys, and which of its rows is selected.

namespace bwx {

struct InspectorState {
  bool shown = false;    // drawn in the bottom pane while a dump is current
  bool focused = false;  // its rows take the keys
  int selected = 0;      // the selected row (an InspectorRowKind)
  int topLine = 0;       // the first line of rows the pane shows
};

}  // namespace bwx
