#include "map/map_view.h"

#include <algorithm>
#include <cmath>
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

// Code-page-437 cells: the shades of the entropy levels (blank, light,
// medium, dark, full), the dot of a cell not counted yet, the diamond of
// the dump cursor's cell.
constexpr std::uint8_t kLevelGlyph[5] = {0x20, 0xB0, 0xB1, 0xB2, 0xDB};
constexpr std::uint8_t kUnknownGlyph = 0xFA, kDumpCursorGlyph = 0x04;

// The level is measured against what a cell of its length can hold (a
// cell of n bytes at most log2(n) bits a byte), so that random bytes draw
// full in small cells too.
std::uint8_t levelGlyph(float entropy, std::uint64_t length) {
  const double reachable = std::clamp(std::log2(static_cast<double>(length)), 1.0, 8.0);
  const int level = std::clamp(static_cast<int>(entropy / reachable * 5.0), 0, 4);
  return kLevelGlyph[level];
}

class MapScreen {
 public:
  MapScreen(MapViewing& v, MapGrid grid, std::uint32_t dumpCell)
      : v_(v), grid_(grid), dumpCell_(dumpCell), cursor_(dumpCell) {}

  void draw(const MapScanner* scanner);
  std::uint32_t cursor() const { return cursor_; }
  void moveTo(std::uint32_t cell) { cursor_ = cell; }
  const MapGrid& grid() const { return grid_; }

 private:
  void drawCells();
  void drawTitle();
  void drawLegend(const MapScanner* scanner);

  MapViewing& v_;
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
      cell->attr = attr;
      cell->ch =
          m.cls == MapClass::Unknown
              ? kUnknownGlyph
              : levelGlyph(m.entropy, map.geometry().cellLength(static_cast<std::uint32_t>(i)));
      if (i == dumpCell_) {
        cell->ch = kDumpCursorGlyph;
        cell->attr = static_cast<std::uint8_t>((attr & 0x70) | 0x0F);
      }
      if (i == cursor_) cell->attr = v_.colours.cursor;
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

// "█ zero █ 0xFF █ text █ high entropy █ other  ░▒▓█ 0-8 bits/byte" and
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
  for (int k = 0; k < kMapClassCount; ++k) {
    // A full block in the class's background colour.
    const char block[2] = {static_cast<char>(0xDB), 0};
    const int background = (v_.colours.cls[k] >> 4) & 7;
    put({block, 1}, static_cast<std::uint8_t>(background << 4 | background));
    put(" ", plain);
    put(mapClassName(static_cast<MapClass>(k)), plain);
    put("  ", plain);
  }
  const char shades[] = {static_cast<char>(0xB0), static_cast<char>(0xB1), static_cast<char>(0xB2),
                         static_cast<char>(0xDB)};
  put({shades, 4}, plain);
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
  const bool toCount =
      refreshFileMap(v.map, static_cast<std::uint32_t>(cols * rows), v.viewed.file);
  const MapGrid grid{v.map.cellCount(), cols};
  MapScreen screen(v, grid, v.map.geometry().cellOf(v.viewed.cursor));
  std::optional<MapScanner> scanner;
  if (toCount) scanner.emplace(v.viewed.file.handle(), v.map);

  const KeyBarSet bars = mapKeyBars();
  ModalInput input;
  input.bars = &bars;
  input.timeoutMs = toCount ? kDrawEveryMs : -1;
  // The waits end every so often to draw the count's progress: a key typed
  // meanwhile (an Esc still being told from a sequence) is kept.
  input.typeAhead = TypeAhead::Keep;
  const auto draw = [&] {
    screen.draw(scanner ? &*scanner : nullptr);
    // Once the count is done the view waits for keys alone.
    if (scanner && !scanner->running()) input.timeoutMs = -1;
  };
  using Outcome = std::optional<FileOffset>;
  const Outcome outcome =
      runModal(v.console, input, draw, [&](const InputEvent& e) -> std::optional<Outcome> {
        if (!e.isKey()) return std::nullopt;
        if (e.key == key::ESCAPE) return Outcome{};
        if (e.key == key::ENTER) {
          if (grid.count == 0) return Outcome{};
          return Outcome{v.map.geometry().cellStart(screen.cursor())};
        }
        if (e.key == key::F1 || e.key == key::ALTH) {
          v.help.show(kMapHelp);
          return std::nullopt;
        }
        if (const std::optional<std::uint32_t> to = moveMapCursor(screen.cursor(), e.key, grid))
          screen.moveTo(*to);
        return std::nullopt;
      });
  s.hideCursor();
  return outcome;
}

}  // namespace bwx
