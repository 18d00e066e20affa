#pragma once
// DefinitionViewer: the definition editor as a view: its pane and its key
// loop (the key bars brought up to date, the pane, the full redraw, and one
// command per key).

#include <string_view>

#include "definitions/def_editor.h"
#include "layout/view.h"

namespace bwx {

class DefinitionViewer final : public View {
 public:
  explicit DefinitionViewer(const DefEditing& editing) : p_(editing) {}

  void drawPane(PaneState state) const override;
  void run() override;
  std::string_view paneTitle() const override;

 private:
  DefEditing p_;
};

}  // namespace bwx
