#include "map/map_view.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "config/help_window.h"
#include "console/console.h"
#include "console/modal_loop.h"
#include "fileio/viewed_file.h"
#include "map/file_map.h"
#include "map/map_colours.h"
#include "map/map_cursor.h"
#include "map/map_refresh.h"
#include "map/map_scanner.h"

namespace bwx {
namespace {

// Rows the view keeps for itself: the title line, the legend and the key bar.
constexpr int kOwnRows = 3;
// How often the cells are drawn again while they are counted.
constexpr int kDrawEveryMs = 100;
// How often the view looks whether another program changed the file.
constexpr int kWatchEveryMs = 1000;

// A cell's entropy level as a bar from the bottom of the cell: the lower
// eighth blocks of Unicode (U+2581 to U+2588) on a UTF-8 terminal, ASCII
// of rising weight elsewhere. Level 0 is blank.
constexpr char16_t kLevelGlyph[kMapLevels] = {0,         u'\u2581', u'\u2582', u'\u2583', u'\u2584',
                                              u'\u2585', u'\u2586', u'\u2587', u'\u2588'};
constexpr char kLevelAscii[kMapLevels + 1] = " .:-=+*#@";
// Code-page-437 cells: the dot of a cell not counted yet, the diamond of
// the dump cursor's cell.
constexpr std::uint8_t kUnknownGlyph = 0xFA, kDumpCursorGlyph = 0x04;

// A cell of a class at a level: the class's attribute with the bar's
// glyph, and the colours of its own for richer terminals.
Cell levelCell(const MapColours& colours, MapClass cls, int level) {
  Cell cell{static_cast<std::uint8_t>(kLevelAscii[level]), colours.cls[static_cast<int>(cls)]};
  cell.glyph = kLevelGlyph[level];
  const ColourPair p = mapCellColours(colours, cls, level);
  cell.ownColours = true;
  cell.fg = p.fg;
  cell.bg = p.bg;
  return cell;
}

class MapScreen {
 public:
  MapScreen(MapViewing& v, MapGrid grid, std::uint32_t dumpCell)
      : v_(v), grid_(grid), dumpCell_(dumpCell), cursor_(dumpCell) {
    // Worked out once: the colours are the same for every cell of a kind.
    for (int k = 0; k < kMapClassCount; ++k)
      for (int level = 0; level < kMapLevels; ++level)
        levelCells_[k][level] = levelCell(v.colours, static_cast<MapClass>(k), level);
  }

  void draw(const MapScanner* scanner);
  std::uint32_t cursor() const { return cursor_; }
  void moveTo(std::uint32_t cell) { cursor_ = cell; }
  // The map was cut anew: the cursor stays on its cell where there is one.
  void reset(MapGrid grid, std::uint32_t dumpCell) {
    grid_ = grid;
    dumpCell_ = dumpCell;
    cursor_ = grid.count == 0 ? 0 : std::min(cursor_, grid.count - 1);
  }
  const MapGrid& grid() const { return grid_; }

 private:
  void drawCells();
  void drawTitle();
  void drawLegend(const MapScanner* scanner);

  MapViewing& v_;
  std::array<std::array<Cell, kMapLevels>, kMapClassCount> levelCells_;
  MapGrid grid_;
  std::uint32_t dumpCell_, cursor_;
};

void MapScreen::drawCells() {
  Screen& s = v_.console.screen;
  const FileMap& map = v_.map;
  const int rows = s.rows() - kOwnRows;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < s.columns(); ++c) {
      const std::uint64_t i = static_cast<std::uint64_t>(r) * grid_.cols + c;
      Cell* cell = s.cellPtr(r + 1, c);
      if (c >= grid_.cols || i >= map.cellCount()) {
        *cell = Cell{0x20, v_.colours.legend};
        continue;
      }
      const MapCell& m = map.cell(static_cast<std::uint32_t>(i));
      const std::uint8_t attr = v_.colours.cls[static_cast<int>(m.cls)];
      if (m.cls == MapClass::Unknown) {
        *cell = Cell{kUnknownGlyph, attr};
      } else {
        const int level =
            mapLevel(m.entropy, map.geometry().cellLength(static_cast<std::uint32_t>(i)));
        *cell = levelCells_[static_cast<int>(m.cls)][level];
      }
      if (i == dumpCell_) {
        const Rgb24 bg = cell->bg;
        const bool own = cell->ownColours;
        *cell = Cell{kDumpCursorGlyph, static_cast<std::uint8_t>((attr & 0x70) | 0x0F)};
        cell->ownColours = own;
        cell->fg = Rgb24{255, 255, 255};
        cell->bg = bg;
      }
      // The map cursor in its own colour everywhere.
      if (i == cursor_) {
        cell->attr = v_.colours.cursor;
        cell->ownColours = false;
      }
    }
    s.flushCells(r + 1, 0, s.columns());
  }
}

void MapScreen::drawTitle() {
  Screen& s = v_.console.screen;
  std::string text = mapCellTitle(v_.map, cursor_);
  if (v_.map.cellCount() > 0) text += "  (cell " + sizeText(v_.map.geometry().cellSize) + ")";
  s.putLine(0, 0, text, s.columns(), ' ', v_.console.colours[Role::TitleLine]);
}

// "█ zero  █ 0xFF  █ text  █ high entropy  █ other  ▁▂▃▄▅▆▇█ entropy" and
// the progress of the count, or what stopped it.
void MapScreen::drawLegend(const MapScanner* scanner) {
  Screen& s = v_.console.screen;
  const int row = s.rows() - 2;
  const std::uint8_t plain = v_.colours.legend;
  s.fillCells(row, 0, s.columns(), ' ', plain);
  int col = 0;
  const auto put = [&](std::string_view text, std::uint8_t attr) {
    const int n = std::min(static_cast<int>(text.size()), s.columns() - col);
    if (n <= 0) return;
    s.putField(row, col, text.data(), n, attr);
    col += n;
  };
  const auto putCell = [&](const Cell& cell) {
    if (col >= s.columns()) return;
    *s.cellPtr(row, col++) = cell;
  };
  for (int k = 0; k < kMapClassCount; ++k) {
    // A full block in the class's background colour.
    const int background = (v_.colours.cls[k] >> 4) & 7;
    Cell swatch{0xDB, static_cast<std::uint8_t>(background << 4 | background)};
    swatch.ownColours = true;
    swatch.fg = swatch.bg = mapCellColours(v_.colours, static_cast<MapClass>(k), 1).bg;
    putCell(swatch);
    put(" ", plain);
    put(mapClassName(static_cast<MapClass>(k)), plain);
    put("  ", plain);
  }
  // The levels' bars, in the colours of the class "other".
  for (int level = 1; level < kMapLevels; ++level) {
    Cell bar = levelCells_[static_cast<int>(MapClass::Other)][level];
    bar.attr = plain;
    putCell(bar);
  }
  put(" entropy", plain);
  std::string state;
  if (scanner != nullptr && scanner->readError() != 0) {
    state = "Read error: map stopped";
  } else if (!v_.map.complete() && scanner != nullptr && scanner->running()) {
    const std::uint64_t todo = std::max<std::uint64_t>(1, scanner->bytesToDo());
    state = "Mapping " + std::to_string(scanner->bytesDone() * 100 / todo) + "%";
  } else if (!v_.map.complete()) {
    state = "Map stopped";
  }
  if (!state.empty() && static_cast<int>(state.size()) + 2 <= s.columns()) {
    col = std::max(col + 2, s.columns() - static_cast<int>(state.size()));
    put(state, plain);
  }
  s.flushCells(row, 0, s.columns());
}

void MapScreen::draw(const MapScanner* scanner) {
  Screen& s = v_.console.screen;
  {
    // The cells change under a running count.
    std::unique_lock<std::mutex> lock;
    if (scanner != nullptr) lock = std::unique_lock(const_cast<MapScanner*>(scanner)->mutex());
    drawCells();
    drawTitle();
  }
  drawLegend(scanner);
  if (grid_.count > 0) {
    s.setCursor(1 + static_cast<int>(cursor_ / grid_.cols), static_cast<int>(cursor_ % grid_.cols));
  }
}

KeyBarSet mapKeyBars() {
  KeyBarSet bars;
  setKeyLabel(bars.plain, 0, "Help", 1);
  return bars;
}

}  // namespace

std::optional<FileOffset> runMapView(MapViewing& v) {
  Screen& s = v.console.screen;
  const int cols = s.columns();
  const int rows = std::max(1, s.rows() - kOwnRows);
  std::optional<MapScanner> scanner;
  // Brings the map up to date with the file and counts what it lacks.
  const auto start = [&] {
    scanner.reset();
    const bool toCount =
        refreshFileMap(v.map, static_cast<std::uint32_t>(cols * rows), v.viewed.file);
    if (toCount) scanner.emplace(v.viewed.file.handle(), v.map);
    return toCount;
  };
  const bool toCount = start();
  const auto dumpCell = [&] { return v.map.geometry().cellOf(v.viewed.cursor); };
  MapScreen screen(v, MapGrid{v.map.cellCount(), cols}, dumpCell());

  const KeyBarSet bars = mapKeyBars();
  ModalInput input;
  input.bars = &bars;
  input.timeoutMs = toCount ? kDrawEveryMs : kWatchEveryMs;
  // The waits end every so often to draw the count's progress: a key typed
  // meanwhile (an Esc still being told from a sequence) is kept.
  input.typeAhead = TypeAhead::Keep;
  const auto draw = [&] {
    // Another program's change, seen once no count is under way, is
    // counted anew (a change during a count is seen at its end).
    if ((!scanner || !scanner->running()) && v.viewed.file.noticeChangesByOthers()) {
      if (start()) input.timeoutMs = kDrawEveryMs;
      screen.reset(MapGrid{v.map.cellCount(), cols}, dumpCell());
    }
    screen.draw(scanner ? &*scanner : nullptr);
    // Once the count is done the view only looks at the file now and then.
    if (scanner && !scanner->running()) input.timeoutMs = kWatchEveryMs;
  };
  using Outcome = std::optional<FileOffset>;
  const Outcome outcome =
      runModal(v.console, input, draw, [&](const InputEvent& e) -> std::optional<Outcome> {
        if (!e.isKey()) return std::nullopt;
        if (e.key == key::ESCAPE) return Outcome{};
        if (e.key == key::ENTER) {
          if (screen.grid().count == 0) return Outcome{};
          return Outcome{v.map.geometry().cellStart(screen.cursor())};
        }
        if (e.key == key::F1 || e.key == key::ALTH) {
          v.help.show(kMapHelp);
          return std::nullopt;
        }
        if (const std::optional<std::uint32_t> to =
                moveMapCursor(screen.cursor(), e.key, screen.grid()))
          screen.moveTo(*to);
        return std::nullopt;
      });
  s.hideCursor();
  return outcome;
}

}  // namespace bwx
