#include "inspector/inspector_view.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/typed_value.h"
#include "blocks/copy_out.h"
#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "console/line_editor.h"
#include "console/modal_loop.h"
#include "fileio/file_window.h"
#include "fileio/offset_text.h"
#include "fileio/undo_journal.h"
#include "fileio/viewed_file.h"
#include "inspector/inspector_rows.h"
#include "layout/frame.h"
#include "layout/layout.h"
#include "search/search_commands.h"
#include "search/search_spec.h"

namespace bwx {

namespace {

// A row's cells: its name, then its value.
constexpr int kNameWidth = 9;
constexpr int kColumnWidth = 40;

// Up to kInspectorBytes bytes at the cursor, as the window shows them
// (changes not yet written included); fewer at the end of the file.
std::vector<std::uint8_t> bytesAtCursor(ViewedFile& v) {
  std::vector<std::uint8_t> bytes;
  const FileOffset size = v.size();
  for (FileOffset o = v.cursor; o < size && bytes.size() < kInspectorBytes; ++o) {
    bytes.push_back(*bytePointer(o, v.file));
  }
  return bytes;
}

// Rows run across the line, then down: with two columns each line holds a
// type in both byte orders. As many columns as the width takes.
struct Grid {
  int columns = 1;
  int lines = kInspectorRowCount;
  int columnWidth = kColumnWidth;
};

Grid gridFor(int width) {
  Grid g;
  g.columns = std::clamp(width / kColumnWidth, 1, kInspectorRowCount);
  g.lines = (kInspectorRowCount + g.columns - 1) / g.columns;
  g.columnWidth = width / g.columns;
  return g;
}

// The first line shown: the stored one, moved as little as it must to
// show the selected row.
int shownTopLine(const InspectorState& s, const Grid& g, int height) {
  const int line = s.selected / g.columns;
  int top = std::min(s.topLine, line);
  if (line >= top + height) top = line - height + 1;
  return std::clamp(top, 0, std::max(g.lines - height, 0));
}

std::string cellText(const InspectorRow& row, int width) {
  std::string text(row.name);
  text.resize(kNameWidth, ' ');
  text += row.value ? *row.value : std::string("-");
  text.resize(static_cast<std::size_t>(std::max(width - 1, 0)), ' ');
  return text;
}

const Pane& bottomPane(const Layout& layout) { return layout.pane(ViewMode::StructureView); }

void drawRows(const InspectorContext& c, PaneState state) {
  Screen& s = c.console.screen;
  const Pane& pane = bottomPane(c.layout);
  const int height = std::max<int>(pane.height, 0);
  const Grid g = gridFor(s.columns());
  const std::vector<std::uint8_t> bytes = bytesAtCursor(c.viewed);
  const std::vector<InspectorRow> rows = inspectAll(bytes.data(), bytes.size());
  const int top = shownTopLine(c.state, g, height);
  const ScreenAttribute text = pane.colour(PaneRole::Text);
  for (int r = 0; r < height; ++r) {
    const int screenRow = pane.top + 1 + r;
    s.putLine(screenRow, 0, "", s.columns(), ' ', text);
    for (int col = 0; col < g.columns; ++col) {
      const int index = (top + r) * g.columns + col;
      if (top + r >= g.lines || index >= kInspectorRowCount) continue;
      const bool selected = state == PaneState::Active && index == c.state.selected;
      s.putLine(screenRow, col * g.columnWidth,
                cellText(rows[static_cast<std::size_t>(index)], g.columnWidth), g.columnWidth - 1,
                ' ', selected ? pane.colour(PaneRole::Cursor) : text);
    }
  }
  const std::string left = std::to_string(bytes.size()) + " bytes";
  const std::string right =
      std::to_string(c.state.selected + 1) + "/" + std::to_string(kInspectorRowCount);
  drawPaneSideFields(s, pane, state, left, right);
}

void keepSelectionShown(InspectorContext& c) {
  const Grid g = gridFor(c.console.screen.columns());
  c.state.topLine = shownTopLine(c.state, g, std::max<int>(bottomPane(c.layout).height, 1));
}

void moveSelection(InspectorContext& c, KeyCode k) {
  int& sel = c.state.selected;
  const int across = gridFor(c.console.screen.columns()).columns;
  const int page = std::max<int>(bottomPane(c.layout).height, 1) * across;
  switch (k) {
    case key::LEFT: sel = std::max(sel - 1, 0); break;
    case key::RIGHT: sel = std::min(sel + 1, kInspectorRowCount - 1); break;
    case key::UP: sel = sel >= across ? sel - across : sel; break;
    case key::DOWN: sel = sel + across < kInspectorRowCount ? sel + across : sel; break;
    case key::PGUP: sel = std::max(sel - page, 0); break;
    case key::PGDOWN: sel = std::min(sel + page, kInspectorRowCount - 1); break;
    case key::HOME: sel = 0; break;
    case key::END: sel = kInspectorRowCount - 1; break;
    default: break;
  }
  keepSelectionShown(c);
}

InspectorRow selectedRow(InspectorContext& c) {
  const std::vector<std::uint8_t> bytes = bytesAtCursor(c.viewed);
  return inspectRow(static_cast<InspectorRowKind>(c.state.selected), bytes.data(), bytes.size());
}

// The selected row's bytes at the cursor (none when it has no value).
std::vector<std::uint8_t> selectedBytes(InspectorContext& c) {
  const std::vector<std::uint8_t> bytes = bytesAtCursor(c.viewed);
  const InspectorRow row =
      inspectRow(static_cast<InspectorRowKind>(c.state.selected), bytes.data(), bytes.size());
  if (!row.value) return {};
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(row.size)};
}

void tell(InspectorContext& c, std::string_view text) {
  c.console.keyboard.beep();
  (void)messageBox(c.console, text, "", "", 0);
}

// F3/Enter: a value typed into a number row is written at the cursor, as
// exactly the bytes of the row's type, through the one road every change
// of the file takes (committed, and undone like any other).
void editSelected(InspectorContext& c) {
  const auto type = inspectorRowNumberType(static_cast<InspectorRowKind>(c.state.selected));
  const InspectorRow row = selectedRow(c);
  if (!type || !row.value) {
    c.console.keyboard.beep();
    return;
  }
  const Pane& pane = bottomPane(c.layout);
  const Grid g = gridFor(c.console.screen.columns());
  const int line = c.state.selected / g.columns - c.state.topLine;
  const int screenRow = pane.top + 1 + std::clamp(line, 0, std::max<int>(pane.height - 1, 0));
  const int col = c.state.selected % g.columns * g.columnWidth + kNameWidth;
  std::string text = *row.value;
  const int accepted = editLine(c.console, screenRow, col, text, g.columnWidth - kNameWidth - 1, "",
                                pane.colour(PaneRole::Edit), pane.colour(PaneRole::Text));
  if (accepted != 1) return;
  const TypedBytes bytes = encodeNumber(*type, text);
  if (const auto* fault = std::get_if<TypedValueFault>(&bytes)) {
    tell(c, typedValueFaultText(*fault));
    return;
  }
  const auto& b = std::get<std::vector<std::uint8_t>>(bytes);
  JournalCommand undoEntry(c.viewed.file.journal(), "Inspector edit");
  undoEntry.changes = 1;
  (void)changeFile(c.viewedName, c.viewed.file, b.data(), c.viewed.cursor,
                   static_cast<std::uint32_t>(b.size()), 0, WriteReach::InsideFile);
  // The window shows the bytes as they are on the disk now.
  reloadWindow(c.viewed.file);
}

// F7: the next place after the cursor that holds the selected row's bytes;
// the dumps' search pattern becomes those bytes, so search-next goes on.
void searchSelected(InspectorContext& c, bool backward) {
  const std::vector<std::uint8_t> bytes = selectedBytes(c);
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(kMaxPattern)) {
    c.console.keyboard.beep();
    return;
  }
  if (searchForBytes(SearchTarget{c.console, c.viewed, c.dumpSearch}, bytes, backward,
                     SearchStart::AfterCursor) == SearchResult::Found) {
    c.viewed.cursor = c.dumpSearch.hitOffset;
    c.viewed.mark = {c.viewed.cursor, bytes.size()};
  }
}

// The value whose cell holds the screen cell (row, col), if any.
std::optional<int> valueAt(const InspectorContext& c, int row, int col) {
  const Pane& pane = bottomPane(c.layout);
  const int line = row - pane.top - 1;
  if (line < 0 || line >= pane.height) return std::nullopt;
  const Grid g = gridFor(c.console.screen.columns());
  const int column = col / std::max(g.columnWidth, 1);
  if (column >= g.columns) return std::nullopt;
  const int index = (shownTopLine(c.state, g, pane.height) + line) * g.columns + column;
  if (index >= kInspectorRowCount) return std::nullopt;
  return index;
}

// A left click on a value selects it; elsewhere it ends the inspector's
// turn, as Esc does. The wheel moves the selection a line.
bool mouseStep(InspectorContext& c, const MouseReport& m) {
  if (m.action == MouseAction::WheelUp || m.action == MouseAction::WheelDown) {
    moveSelection(c, m.action == MouseAction::WheelUp ? key::UP : key::DOWN);
    return false;
  }
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return false;
  if (std::optional<int> at = valueAt(c, m.row, m.col)) {
    c.state.selected = *at;
    return false;
  }
  return true;
}

bool step(InspectorContext& c, const InputEvent& e) {
  if (e.isMouse()) return mouseStep(c, e.mouse);
  if (!e.isKey()) return false;
  const KeyCode k = e.key;
  switch (k) {
    case key::ESCAPE: return true;
    case key::F8:
    case key::ALTI: c.state.shown = false; return true;
    case key::UP:
    case key::DOWN:
    case key::PGUP:
    case key::PGDOWN:
    case key::HOME:
    case key::END:
    case key::LEFT:
    case key::RIGHT: moveSelection(c, k); return false;
    case key::CTRLLEFT:
      if (c.viewed.cursor > 0) --c.viewed.cursor;
      return false;
    case key::CTRLRIGHT:
      if (c.viewed.cursor < c.viewed.lastOffset()) ++c.viewed.cursor;
      return false;
    case key::F3:
    case key::ENTER: editSelected(c); return false;
    case key::F7: searchSelected(c, false); return false;
    case key::CTRLF7: searchSelected(c, true); return false;
    case key::CTRLF9:
    case key::ALTW: copyOut(c.console, selectedBytes(c)); return false;
    case key::F1:
    case key::ALTH: c.help.show(kInspectorHelp); return false;
    case key::F10: c.frame.modes().currentMode = ViewMode::Quit; return true;
    default: return false;
  }
}

}  // namespace

void InspectorView::drawPane(PaneState state) const {
  drawRows(c_, c_.state.focused ? PaneState::Active : state);
}

void InspectorView::runFromClick(int row, int col) {
  c_.state.shown = true;
  if (std::optional<int> at = valueAt(c_, row, col)) c_.state.selected = *at;
  run();
}

void InspectorView::run() {
  InspectorContext& c = c_;
  c.state.shown = true;
  c.state.focused = true;
  keepSelectionShown(c);
  ModalInput input = c.frame.input(&c.console.bars.inspector);
  runModal(
      c.console, input,
      [&] {
        c.viewed.mark = {c.viewed.cursor, std::max<FileOffset>(selectedBytes(c).size(), 1)};
        c.frame.repaint();
      },
      [&](const InputEvent& e) { return step(c, e); });
  c.state.focused = false;
}

}  // namespace bwx
