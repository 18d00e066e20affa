#pragma once
// DumpViewer: the ASCII or the hex dump view, its pane and its key loop.

#include <string_view>

#include "base/view_mode.h"
#include "layout/view.h"

namespace bwx {

class Program;

class DumpViewer final : public View {
 public:
  // mode is AsciiDump or HexDump.
  DumpViewer(Program& program, ViewMode mode) : p_(program), mode_(mode) {}

  void drawPane(PaneState state) const override;
  void run() override;
  std::string_view paneTitle() const override;

 private:
  Program& p_;
  ViewMode mode_;
};

}  // namespace bwx
