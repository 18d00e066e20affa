// A small program on the terminal platform alone, for the end-to-end tests
// of that layer: it draws every code-page-437 glyph and a coloured line,
// shows each key it reads and the shift state, and ends on F10.

#include <cstdio>
#include <string>

#include "base/key_codes.h"
#include "platform/terminal_platform.h"

namespace {

void put(bwx::Platform& p, int row, const std::string& text, std::uint8_t attr) {
  std::string line = text;
  line.resize(40, ' ');
  bwx::Cell cells[40];
  for (int i = 0; i < 40; ++i) cells[i] = {static_cast<std::uint8_t>(line[i]), attr};
  p.writeCells(row, 0, cells, 40);
}

std::string hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

// Everything but the key and shift lines, as after start and every resize.
void paint(bwx::Platform& t) {
  put(t, 0, "probe ready", 0x1E);
  for (int row = 0; row < 4; ++row) {  // rows 1..4: bytes 0..255, 64 a row
    bwx::Cell cells[64];
    for (int i = 0; i < 64; ++i) cells[i] = {static_cast<std::uint8_t>(row * 64 + i), 0x8F};
    t.writeCells(1 + row, 0, cells, 64);
  }
  bwx::TermSize size = t.size();
  put(t, 7, "size " + std::to_string(size.rows) + "x" + std::to_string(size.cols), 0x07);
}

}  // namespace

int main() {
  bwx::TerminalPlatform t;
  t.saveConsole();
  paint(t);
  unsigned shown = ~0u;
  for (;;) {
    unsigned shift = t.shiftState();
    if (shift != shown) put(t, 6, "shift " + std::to_string(shift), 0x07);
    shown = shift;
    const bwx::InputEvent event = t.waitEvent(-1);
    if (event.kind == bwx::InputEvent::Kind::Resized) {
      paint(t);
      shown = ~0u;
    }
    if (!event.isKey()) continue;
    bwx::KeyCode k = event.key;
    if (k == bwx::key::F10) break;
    put(t, 5, "key " + hex(k), 0x07);
    if (k == 'c') {
      t.setCursor(10, 7);
      t.setCursorVisible(true);
    }
    if (k == 'b') t.setCursorShape(bwx::CursorShape::Block);
    if (k == 'g') t.bell();
  }
  t.restoreConsole();
  std::puts("probe done");
  return 0;
}
