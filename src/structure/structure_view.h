#pragma once
// The structure view: the rows of the current layout in the bottom pane,
// the commands that move between rows and elements, and what the other
// panes and the title line read from it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "layout/view.h"
#include "structure/structure_context.h"
#include "structure/structure_view_row.h"

namespace bwx {

struct StructureContext;
struct LayoutRow;
struct StructureViewState;
struct ViewSettings;

class StructureViewer final : public View {
 public:
  explicit StructureViewer(const StructureContext& context) : p_(context) {}

  void drawPane(PaneState state) const override;
  void run() override;
  std::string_view paneTitle() const override;
  std::optional<StructureTitle> titleFields() const override;

  StructureContext& context() { return p_; }

 private:
  StructureContext p_;
};

// The initialisation file's offset column and caption width.
void applyViewSettings(StructureViewState& view, const ViewSettings& settings);

// After every key of the structure view and its editor: the current row
// scrolled into the pane, its current element into its line, the viewed
// file's cursor and highlight on that element, and the definition editor's
// line on the row's definition.
void followCurrentElement(StructureContext& p);

// The bit position of the current part of a split field of the given bits
// and split specification, for the title line.
std::string partInfo(std::string_view specification, std::uint32_t currentPart, std::uint32_t bits);

// The structure menu's choice: lays structure index out at the dump
// cursor with the view back at its first row, and makes the structure view
// current when that succeeded.
bool openStructureView(StructureContext& p, int index);

// The line of layout row r as the pane shows it with the view's settings;
// a row whose current element is out of its line is shown scrolled as
// followCurrentElement would scroll it.
RowLine structureRowLine(StructureContext& p, int r);
// The widths the pane's lines use right now.
RowGeometry structureGeometry(const StructureContext& p);

// Offset of the current row's current element from the structure's base.
std::uint32_t currentLocalOffset(const StructureContext& p);

}  // namespace bwx
