#pragma once
// DumpViewer: the ASCII or the hex dump view, its pane and its key loop.

#include <string_view>

#include "base/view_mode.h"
#include "dump/dump_viewing.h"
#include "layout/view.h"

namespace bwx {

class DumpViewer final : public View {
 public:
  // mode is AsciiDump or HexDump.
  DumpViewer(const DumpViewing& viewing, ViewMode mode) : p_(viewing), mode_(mode) {}

  void drawPane(PaneState state) const override;
  void run() override;
  std::string_view paneTitle() const override;

 private:
  DumpViewing p_;
  ViewMode mode_;
};

}  // namespace bwx
