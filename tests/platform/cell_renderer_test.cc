/*
 * Checks the renderer by playing its output back rather than by comparing bytes alone. Most tests
 * write cells into a CellRenderer, call render to append the bytes that bring the terminal up to
 * date, feed these to a MiniTerminal and compare its grid with the cells wanted. The renderer
 * remembers what it has sent, so where a test goes on with the same pair, the terminal must be fed
 * each output in order, or the two drift apart. Other tests pin exact bytes, since a wasteful
 * output can still show the right picture.
 */
#include "platform/cell_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace bwx {
namespace {

// A small terminal that understands exactly what the renderer may send:
// CUP, CUF, SGR, ED 2, DECTCEM, DECSCUSR, the Linux cursor form and UTF-8
// text. Anything else fails the test, so stray bytes cannot hide.
constexpr int kDirect = 1 << 24, kFixed = 1 << 25;

// Holds a grid, a cursor and a pen (fg, bg, blink), all kept between calls to feed, so a frame may
// rely on the colour or position the last one left. Text is drawn with the current pen, and escape
// sequences change the pen, the cursor or the whole grid.
struct MiniTerminal {
  // A cell never drawn, or cleared by ED 2, has colours of -1. The helper expected() gives 30 to
  // 37 or 90 to 97 for the text and 40 to 47 for the background, so a cell that was merely cleared
  // cannot pass for one painted black.
  struct Shown {
    char32_t cp = U' ';
    int fg = -1, bg = -1;  // SGR colour numbers, -1 for the default
    bool blink = false;
    bool operator==(const Shown&) const = default;
  };
  int rows, cols;
  std::vector<Shown> grid;
  int row = 0, col = 0;
  int fg = -1, bg = -1;
  bool blink = false;
  bool cursorVisible = true;
  int shape = 0;  // DECSCUSR number, or 100 + the Linux console number
  // Counts sequences of every kind and is never reset here; a test sets it to 0 before the output
  // it wants to measure.
  int escapes = 0;

  MiniTerminal(int r, int c) : rows(r), cols(c), grid(static_cast<std::size_t>(r) * c) {}

  // Only the product is used as an index, with no check of c against cols: a c beyond the row runs
  // on into the next rows, which one test below makes use of.
  Shown& at(int r, int c) { return grid[static_cast<std::size_t>(r) * cols + c]; }

  // The ASSERTs leave only this function, not the test that called it: the test is marked failed
  // but goes on, with the rest of s undrawn. A sequence must be whole within one call, since no
  // half-read state is kept.
  void feed(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
      unsigned char b = static_cast<unsigned char>(s[i]);
      if (b == 0x1B) {
        i = escape(s, i);
        continue;
      }
      ASSERT_GE(b, 0x20) << "control byte " << int(b) << " at " << i;
      ASSERT_NE(b, 0x7F);
      // The lead byte gives the length: below 0x80 one byte, 0xC0 to 0xDF two, from 0xE0 three.
      // Four-byte forms are not handled; a cell's glyph is a char16_t, which never needs more than
      // three.
      int n = b < 0x80 ? 1 : b >= 0xE0 ? 3 : 2;
      char32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : (b & 0x0F);
      for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      ASSERT_FALSE(cp >= 0x80 && cp < 0xA0) << "C1 control";
      i += n;
      // Checked before the store because at() does not check. After text in the last column col
      // equals cols, which is allowed as long as a move comes before the next character: there is
      // no wrapping.
      ASSERT_LT(row, rows);
      ASSERT_LT(col, cols) << "text beyond the last column";
      at(row, col) = {cp, fg, bg, blink};
      ++col;
    }
  }

  // Takes the index of the ESC and returns the index just after the final byte, where feed goes
  // on. It uses EXPECT and ADD_FAILURE since ASSERT needs a function that returns void.
  std::size_t escape(const std::string& s, std::size_t i) {
    ++escapes;
    EXPECT_EQ(s[i + 1], '[');
    std::size_t p = i + 2;
    std::string params;
    while (p < s.size() && (s[p] < 0x40 || s[p] > 0x7E)) params += s[p++];
    char final = s[p];
    std::vector<int> nums;
    std::string cur;
    // The added ";" closes the last number. An empty parameter becomes -1 so that num() can put
    // the default in its place: "8;21" gives 8 and 21, and "" gives a single -1. Other characters
    // are skipped, so forms with "?" or a space are told apart by params itself.
    for (char c : params + ";") {
      if (c == ';') {
        nums.push_back(cur.empty() ? -1 : std::stoi(cur));
        cur.clear();
      } else if (c >= '0' && c <= '9') {
        cur += c;
      }
    }
    auto num = [&](std::size_t k, int d) { return k < nums.size() && nums[k] >= 0 ? nums[k] : d; };
    if (final == 'H' && params.find('?') == std::string::npos) {
      // The terminal counts from 1 and the grid from 0: "ESC [ 8;21 H" goes to row 7, column 20,
      // and a bare "ESC [ H" to 0, 0.
      row = num(0, 1) - 1;
      col = num(1, 1) - 1;
    } else if (final == 'C') {
      col += num(0, 1);
    } else if (final == 'm') {
      for (std::size_t k = 0; k < nums.size(); ++k) {
        const int n = nums[k];
        // 38;2;r;g;b and 38;5;n (48 for the background): colours beyond
        // the sixteen, kept as kDirect | rgb and kFixed | n.
        if ((n == 38 || n == 48) && k + 1 < nums.size()) {
          int& which = n == 38 ? fg : bg;
          if (nums[k + 1] == 2 && k + 4 < nums.size()) {
            // The tag bit lies above the 24 bits of the colour, so direct black is 1 << 24 and is
            // confused neither with the default nor with an SGR number such as 40.
            which = kDirect | nums[k + 2] << 16 | nums[k + 3] << 8 | nums[k + 4];
            // Steps over the colour's own numbers; otherwise the 5 of 38;5;n would be read as
            // blink, or a red of 40 as a background.
            k += 4;
          } else if (nums[k + 1] == 5 && k + 2 < nums.size()) {
            which = kFixed | nums[k + 2];
            k += 2;
          } else {
            ADD_FAILURE() << "SGR " << n << ";" << nums[k + 1];
          }
          continue;
        }
        // An empty parameter (-1) counts as 0, the full reset.
        if (n <= 0) fg = bg = -1, blink = false;
        else if (n == 5) blink = true;
        else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) fg = n;
        else if (n >= 40 && n <= 47) bg = n;
        else ADD_FAILURE() << "SGR " << n;
      }
    } else if (final == 'J' && params == "2") {
      for (auto& g : grid) g = Shown{};
    } else if (params == "?25" && (final == 'h' || final == 'l')) {
      cursorVisible = final == 'h';
    } else if (final == 'q' && params.size() == 2 && params[1] == ' ') {
      shape = params[0] - '0';
    } else if (final == 'c' && params.size() == 2 && params[0] == '?') {
      shape = 100 + (params[1] - '0');
    } else {
      ADD_FAILURE() << "unexpected sequence ESC [" << params << final;
    }
    return p + 1;
  }
};

// Works out the 16-colour look of a cell by its attribute: low four bits text, next three
// background, top bit blink. For 0x1E the text is 14, so 90 + ansiColour(6) = 93, and the
// background 1 gives 44. The cell's own glyph and colours are ignored, so it serves plain cells
// only.
MiniTerminal::Shown expected(const Cell& c) {
  int f = c.attr & 15, b = (c.attr >> 4) & 7;
  return {cp437CodePoint(c.ch), (f < 8 ? 30 : 90) + ansiColour(f & 7), 40 + ansiColour(b),
          (c.attr & 0x80) != 0};
}

// want is laid out in rows of cols cells, while the grid has rows of t.cols, so the index is
// rebuilt from row and column. A mismatch ends this function alone; a caller that must stop wraps
// it in ASSERT_NO_FATAL_FAILURE.
void expectShows(MiniTerminal& t, const std::vector<Cell>& want, int cols) {
  for (std::size_t i = 0; i < want.size(); ++i)
    ASSERT_EQ(t.grid[(i / cols) * t.cols + i % cols], expected(want[i]))
        << "row " << i / cols << " col " << i % cols;
}

// The expected strings all start with 0, so no blink or colour from the pen before survives. PC
// and ANSI number colours differently: background 1 is blue and becomes 44, while 4 is red and
// becomes 41.
TEST(CellRenderer, AttributesMapToSgr) {
  struct Case {
    std::uint8_t attr;
    const char* sgr;
  } cases[] = {
      {0x1E, "\x1b[0;93;44m"}, {0x8F, "\x1b[0;5;97;40m"}, {0x07, "\x1b[0;37;40m"},
      {0x70, "\x1b[0;30;47m"}, {0x00, "\x1b[0;30;40m"},   {0x4E, "\x1b[0;93;41m"},
      {0x21, "\x1b[0;34;42m"}, {0x5F, "\x1b[0;97;45m"},   {0x36, "\x1b[0;33;46m"},
      {0x08, "\x1b[0;90;40m"}, {0xF4, "\x1b[0;5;31;47m"}, {0x63, "\x1b[0;36;43m"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendSgr(out, c.attr);
    EXPECT_EQ(out, c.sgr) << std::hex << int(c.attr);
  }
}

// Renderer and terminal live through all 40 frames, so an error in what the renderer believes is
// on the screen shows up in a later frame. The fixed seed makes a failing frame repeatable.
TEST(CellRenderer, RandomFramesAreShownExactly) {
  const int rows = 25, cols = 80;
  CellRenderer r;
  r.resize(rows, cols);
  MiniTerminal t(rows, cols);
  std::vector<Cell> want(rows * cols);
  std::mt19937 rng(12345);
  for (int frame = 0; frame < 40; ++frame) {
    int runs = frame == 0 ? 0 : 1 + static_cast<int>(rng() % 30);
    if (frame == 0) r.write(0, 0, want.data(), rows * cols);  // full first paint
    for (int k = 0; k < runs; ++k) {
      int row = static_cast<int>(rng() % static_cast<unsigned>(rows));
      int col = static_cast<int>(rng() % static_cast<unsigned>(cols));
      // At least 1 and at most the cells left in the row, so a run never crosses into the next
      // one.
      int len = 1 + static_cast<int>(rng() % static_cast<unsigned>(cols - col));
      std::uint8_t attr = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0x1B);
      std::vector<Cell> run(len);
      for (Cell& c : run) c = {static_cast<std::uint8_t>(rng()), attr};
      r.write(row, col, run.data(), len);
      // Copied in the order of the writes, so where runs overlap the last one wins, in want as in
      // the renderer.
      std::copy(run.begin(), run.end(), want.begin() + row * cols + col);
    }
    std::string out;
    r.render(out);
    t.feed(out);
    ASSERT_NO_FATAL_FAILURE(expectShows(t, want, cols)) << "frame " << frame;
  }
}

TEST(CellRenderer, SendsOnlyWhatChanged) {
  CellRenderer r;
  r.resize(25, 80);
  std::string out;
  r.render(out);
  MiniTerminal t(25, 80);
  t.feed(out);

  out.clear();
  r.render(out);
  EXPECT_EQ(out, "") << "an unchanged screen sends nothing";

  // After resize the cells hold character 0 and attribute 0, so this write changes nothing and
  // must cost no bytes.
  Cell same{0, 0};
  r.write(3, 3, &same, 1);  // the value it already has
  r.render(out);
  EXPECT_EQ(out, "");

  std::vector<Cell> run(10, Cell{'x', 0x1E});
  r.write(7, 20, run.data(), 10);
  t.escapes = 0;
  r.render(out);
  t.feed(out);
  EXPECT_EQ(t.escapes, 2) << "one move and one colour change for a run";
  // Row 7, column 20 is sent as 8;21, and 0x1E as 93;44. Beyond these two sequences there is just
  // one byte for each of the ten cells.
  EXPECT_EQ(out.size(), std::string("\x1b[8;21H\x1b[0;93;44m").size() + 10);
  EXPECT_EQ(t.at(7, 29).cp, U'x');
  EXPECT_EQ(t.at(7, 30).cp, U' ');

  // Two changes on one row, apart: a short move forward, no second colour.
  out.clear();
  Cell a{'a', 0x1E};
  // The pen still holds 0x1E from the run before, so the two escapes are both moves. The search
  // for 'm' is sound because the only text sent is the letter a.
  r.write(7, 40, &a, 1);
  r.write(7, 50, &a, 1);
  t.escapes = 0;
  r.render(out);
  t.feed(out);
  EXPECT_EQ(t.escapes, 2);
  EXPECT_EQ(out.find('m'), std::string::npos);
  EXPECT_EQ(t.at(7, 40).cp, U'a');
  EXPECT_EQ(t.at(7, 50).cp, U'a');
}

TEST(CellRenderer, ShortGapsAreSentAgainRatherThanJumped) {
  CellRenderer r;
  r.resize(25, 80);
  std::vector<Cell> want(25 * 80);
  Cell* row = &want[5 * 80];
  for (int c = 0; c < 80; ++c) row[c] = Cell{' ', 0x1B};
  row[30].attr = 0x4E;  // a blank in another colour among the changes
  for (int rr = 0; rr < 25; ++rr) r.write(rr, 0, &want[rr * 80], 80);
  std::string out;
  r.render(out);
  MiniTerminal t(25, 80);
  t.feed(out);

  // A hex dump's next page: the two digits of every three cells change.
  for (int c = 0; c < 60; c += 3) row[c + 1].ch = row[c + 2].ch = '7';
  // The whole row is written, but the renderer compares it with what was sent, so the unchanged
  // cells count as gaps and not as changes.
  r.write(5, 0, row, 80);
  out.clear();
  t.escapes = 0;
  r.render(out);
  t.feed(out);
  expectShows(t, want, 80);
  // A move and a colour to start, then the 40 digits with the 18 blanks
  // between them sent again (1 byte each, where "ESC [ C" takes 3). Only
  // over the blank of the other colour does the renderer jump.
  std::string digits;
  for (int c = 1; c < 60; ++c) digits += c == 30 ? "\x1b[C" : c % 3 ? "7" : " ";
  EXPECT_EQ(t.escapes, 3) << out;
  EXPECT_EQ(out, "\x1b[6;2H\x1b[0;96;44m" + digits);
}

TEST(CellRenderer, TerminalBeyondTheMostUsesTheTopLeftArea) {
  const int rows = CellRenderer::kMaxRows + 20, cols = CellRenderer::kMaxCols + 30;
  CellRenderer r;
  r.resize(rows, cols);
  EXPECT_EQ(r.rows(), CellRenderer::kMaxRows);
  EXPECT_EQ(r.cols(), CellRenderer::kMaxCols);
  std::vector<Cell> line(static_cast<std::size_t>(cols), Cell{'#', 0x07});
  // Written past the area on purpose, to the right and below: those cells must be dropped, neither
  // wrapped into the next row nor stored out of range.
  for (int row = 0; row < rows; ++row) r.write(row, 0, line.data(), cols);
  std::string out;
  r.render(out);
  MiniTerminal t(rows, cols);
  t.feed(out);
  const int lastRow = CellRenderer::kMaxRows - 1, lastCol = CellRenderer::kMaxCols - 1;
  EXPECT_EQ(t.at(lastRow, lastCol).cp, U'#');
  EXPECT_EQ(t.at(lastRow, lastCol + 1), MiniTerminal::Shown{}) << "right of the area stays blank";
  EXPECT_EQ(t.at(lastRow + 1, 0), MiniTerminal::Shown{}) << "below the area stays blank";
}

// Every size up to the most is used whole: each cell reaches the terminal.
TEST(CellRenderer, BigTerminalsAreUsedWhole) {
  for (const auto& [rows, cols] : {std::pair{50, 200}, std::pair{100, 300}, std::pair{256, 512}}) {
    SCOPED_TRACE(std::to_string(rows) + "x" + std::to_string(cols));
    CellRenderer r;
    r.resize(rows, cols);
    ASSERT_EQ(r.rows(), rows);
    ASSERT_EQ(r.cols(), cols);
    std::vector<Cell> line(static_cast<std::size_t>(cols));
    for (int row = 0; row < rows; ++row) {
      // The letter depends on row plus column, so a cell shown one row or one column off has the
      // wrong letter.
      for (int c = 0; c < cols; ++c)
        line[c] = Cell{static_cast<std::uint8_t>('a' + (row + c) % 26), 0x07};
      r.write(row, 0, line.data(), cols);
    }
    std::string out;
    r.render(out);
    MiniTerminal t(rows, cols);
    t.feed(out);
    for (int row : {0, rows / 2, rows - 1})
      for (int c : {0, cols / 2, cols - 1})
        EXPECT_EQ(t.at(row, c).cp, static_cast<char32_t>('a' + (row + c) % 26)) << row << "," << c;
  }
}

TEST(CellRenderer, ResizeClearsAndRepaints) {
  CellRenderer r;
  r.resize(25, 80);
  std::vector<Cell> line(80, Cell{'z', 0x70});
  for (int row = 0; row < 25; ++row) r.write(row, 0, line.data(), 80);
  std::string out;
  r.render(out);
  r.resize(30, 90);
  out.clear();
  r.render(out);
  MiniTerminal t(30, 90);
  // Stands for what a real terminal may still show after its size changed. The comparison passes
  // only if the output clears or overwrites it, and since a cleared cell has colours of -1, only
  // if the cells are really painted.
  t.feed("junk left by the old size");
  t.feed(out);
  // Every cell of the new area was sent (as black blanks until redrawn).
  expectShows(t, std::vector<Cell>(30 * 90), 90);
}

TEST(CellRenderer, AfterSomeoneElseDrewEverythingIsSentAgain) {
  CellRenderer r;
  r.resize(25, 80);
  std::vector<Cell> want(25 * 80);
  for (std::size_t i = 0; i < want.size(); ++i)
    want[i] = Cell{static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 128)};
  for (int row = 0; row < 25; ++row) r.write(row, 0, &want[row * 80], 80);
  r.setCursor(3, 4);
  r.setCursorVisible(true);
  r.setCursorShape(CursorShape::Block);
  std::string out;
  r.render(out);

  // A shell drew its prompt, showed its cursor in its own shape, and left.
  MiniTerminal t(25, 80);
  t.feed(out);
  // These bytes leave the cursor hidden, with shape 0, on row 23 after the prompt. The checks on
  // visibility, shape and position therefore pass only if all three are sent again, though none
  // was changed through the renderer.
  t.feed("\x1b[2J\x1b[24;1Hprompt$ \x1b[?25l\x1b[0 q");
  // Without this the renderer would still take its last frame as being on the screen and would
  // send nothing, as with any unchanged screen.
  r.invalidate();
  out.clear();
  r.render(out);
  t.feed(out);
  expectShows(t, want, 80);
  EXPECT_TRUE(t.cursorVisible);
  EXPECT_EQ(t.shape, 2);
  EXPECT_EQ(t.row, 3);
  EXPECT_EQ(t.col, 4);
}

TEST(CellRenderer, CursorPositionVisibilityAndShape) {
  for (CursorCodes codes : {CursorCodes::Decscusr, CursorCodes::LinuxConsole}) {
    CellRenderer r(GlyphSet::Utf8, codes);
    r.resize(25, 80);
    MiniTerminal t(25, 80);
    std::string out;
    r.render(out);
    t.feed(out);
    EXPECT_FALSE(t.cursorVisible);
    int base = codes == CursorCodes::LinuxConsole ? 100 : 0;
    // The terminal starts with shape 0, so 4 (or 102 for the Linux form) proves that the first
    // render sends a shape even though none was set. A block is 2 in DECSCUSR but 6 on the Linux
    // console, hence the two sets of numbers.
    EXPECT_EQ(t.shape, base + (base ? 2 : 4));

    r.setCursor(5, 10);
    r.setCursorVisible(true);
    r.setCursorShape(CursorShape::Block);
    out.clear();
    r.render(out);
    t.feed(out);
    EXPECT_TRUE(t.cursorVisible);
    EXPECT_EQ(t.row, 5);
    EXPECT_EQ(t.col, 10);
    EXPECT_EQ(t.shape, base + (base ? 6 : 2));

    // Drawing elsewhere puts the cursor back where it belongs.
    Cell c{'q', 7};
    // Drawing this cell leaves the terminal's cursor at row 20, column 71, so the render must end
    // with a move back to 5, 10.
    r.write(20, 70, &c, 1);
    out.clear();
    r.render(out);
    t.feed(out);
    EXPECT_TRUE(t.cursorVisible);
    EXPECT_EQ(t.row, 5);
    EXPECT_EQ(t.col, 10);

    r.setCursorVisible(false);
    out.clear();
    r.render(out);
    t.feed(out);
    EXPECT_FALSE(t.cursorVisible);
  }
}

TEST(CellRenderer, AsciiGlyphsStayPrintable) {
  CellRenderer r(GlyphSet::Ascii);
  r.resize(25, 80);
  std::vector<Cell> all(256);
  for (int i = 0; i < 256; ++i) all[i] = {static_cast<std::uint8_t>(i), 0x07};
  // Three rows of 80 and one of 16 hold all 256 characters, control codes and box drawing
  // included.
  r.write(0, 0, all.data(), 80);
  r.write(1, 0, all.data() + 80, 80);
  r.write(2, 0, all.data() + 160, 80);
  r.write(3, 0, all.data() + 240, 16);
  std::string out;
  r.render(out);
  // Looked at as raw bytes, before the terminal decodes them: a UTF-8 sequence would be shown
  // without complaint by feed but must not occur here.
  for (unsigned char b : out) EXPECT_TRUE(b == 0x1B || (b >= 0x20 && b < 0x7F)) << int(b);
  MiniTerminal t(25, 80);
  t.feed(out);
  // Index 0xC9 is 201, beyond the 80 columns: at() runs on to row 2, column 41, which is where
  // character 201 was written.
  EXPECT_EQ(t.at(0, 0xC9).cp, U'+');
}

// A cell with a glyph and colours of its own, as a map cell is drawn.
Cell richCell(std::uint8_t ch, char16_t glyph, Rgb24 fg, Rgb24 bg) {
  // The byte and the attribute remain as the fallback, for a terminal without the glyph or with
  // sixteen colours only.
  Cell c{ch, 0x1E};
  c.glyph = glyph;
  c.ownColours = true;
  c.fg = fg;
  c.bg = bg;
  return c;
}

TEST(CellRenderer, CellsOfTheirOwnGlyphAndColoursWhereTheTerminalHasThem) {
  const Rgb24 fg{200, 100, 50}, bg{10, 20, 30};
  const Cell rich = richCell('#', u'\u2585', fg, bg);
  const int fg16 = 93, bg16 = 44;  // attribute 0x1E
  // Glyph and colours fall back independently: ASCII with direct colours shows '#' in the cell's
  // own colours, and UTF-8 with sixteen colours shows the block glyph in 93 on 44.
  struct Case {
    GlyphSet glyphs;
    ColourDepth depth;
    char32_t cp;
    int fg, bg;
  } cases[] = {
      {GlyphSet::Utf8, ColourDepth::Direct, U'\u2585', kDirect | 200 << 16 | 100 << 8 | 50,
       kDirect | 10 << 16 | 20 << 8 | 30},
      {GlyphSet::Utf8, ColourDepth::Palette256, U'\u2585', kFixed | nearestFixedColour(fg),
       kFixed | nearestFixedColour(bg)},
      {GlyphSet::Utf8, ColourDepth::Indexed16, U'\u2585', fg16, bg16},
      {GlyphSet::Ascii, ColourDepth::Direct, U'#', kDirect | 200 << 16 | 100 << 8 | 50,
       kDirect | 10 << 16 | 20 << 8 | 30},
      {GlyphSet::Ascii, ColourDepth::Indexed16, U'#', fg16, bg16},
  };
  for (const Case& c : cases) {
    CellRenderer r(c.glyphs);
    r.setColourDepth(c.depth);
    r.resize(3, 10);
    // Between two plain cells of the same attribute: the pen changes back.
    const Cell row[3] = {Cell{'a', 0x1E}, rich, Cell{'b', 0x1E}};
    r.write(1, 2, row, 3);
    std::string out;
    r.render(out);
    MiniTerminal t(3, 10);
    t.feed(out);
    SCOPED_TRACE(static_cast<int>(c.depth));
    EXPECT_EQ(t.at(1, 3).cp, c.cp);
    EXPECT_EQ(t.at(1, 3).fg, c.fg);
    EXPECT_EQ(t.at(1, 3).bg, c.bg);
    EXPECT_EQ(t.at(1, 4).cp, U'b');
    if (c.depth == ColourDepth::Indexed16) {
      EXPECT_EQ(t.at(1, 4).fg, fg16);
      EXPECT_EQ(t.at(1, 4).bg, bg16);
    } else {
      // This bound admits both a tagged direct colour and a palette number; it is the next line
      // that shows the pen was changed after the rich cell.
      EXPECT_LT(t.at(1, 4).fg, kFixed | 256);  // the attribute's readable pair again
      EXPECT_NE(t.at(1, 4).fg, t.at(1, 3).fg);
    }
  }
}

TEST(CellRenderer, AGlyphThatIsNoPrintableCharacterDrawsTheCellByte) {
  // A control code, both ends of the C1 range's upper part and surrogates: as text they would
  // steer the terminal or be invalid UTF-8, so the cell's byte is drawn instead.
  for (char16_t g :
       {char16_t{0x0A}, char16_t{0x85}, char16_t{0x9F}, char16_t{0xD800}, char16_t{0xDFFF}}) {
    CellRenderer r;
    r.resize(1, 4);
    Cell c{'x', 0x07};
    c.glyph = g;
    r.write(0, 0, &c, 1);
    std::string out;
    r.render(out);
    MiniTerminal t(1, 4);
    t.feed(out);
    EXPECT_EQ(t.at(0, 0).cp, U'x') << std::hex << int(g);
  }
  // The first and the last of the glyphs that are drawn: two and three
  // bytes of UTF-8.
  for (char16_t g : {char16_t{0xA0}, char16_t{0x7FF}, char16_t{0x800}, char16_t{0xFFFD}}) {
    Cell c{'x', 0x07};
    c.glyph = g;
    // Room for three bytes, the longest UTF-8 form of a char16_t: U+07FF still takes two, U+0800
    // already three.
    char buf[3];
    const std::string_view bytes = cellGlyphBytes(c, GlyphSet::Utf8, buf);
    MiniTerminal t(1, 2);
    t.feed(std::string(bytes));
    EXPECT_EQ(t.at(0, 0).cp, static_cast<char32_t>(g));
  }
}

TEST(CellRenderer, RandomFramesOfRichAndPlainCellsAreShownExactly) {
  const int rows = 12, cols = 40;
  CellRenderer r;
  r.setColourDepth(ColourDepth::Direct);
  r.resize(rows, cols);
  MiniTerminal t(rows, cols);
  std::vector<Cell> want(rows * cols, Cell{0x20, 0x07});
  // The first cells of each row name it and never change, so that no row
  // looks like another and nothing scrolls.
  constexpr int kNamed = 6;
  for (int row = 0; row < rows; ++row) {
    for (int c = 0; c < kNamed; ++c)
      want[static_cast<std::size_t>(row) * cols + c] =
          Cell{static_cast<std::uint8_t>('A' + row), 0x07};
    r.write(row, 0, want.data() + row * cols, cols);
  }
  std::mt19937 rng(99);
  // A few colours only, so that neighbours often share one and gaps are
  // sent again.
  const Rgb24 colours[3] = {{1, 2, 3}, {200, 0, 0}, {0, 0, 0}};
  for (int frame = 0; frame < 60; ++frame) {
    // Dense enough that short gaps between changes are sent again.
    for (int k = 0; k < 120; ++k) {
      const int row = static_cast<int>(rng() % rows);
      // Starts after the naming columns, so these stay as they were written before the first
      // frame.
      const int col = kNamed + static_cast<int>(rng() % (cols - kNamed));
      Cell& c = want[static_cast<std::size_t>(row) * cols + col];
      // Replaces the whole cell, so a glyph or colours from an earlier frame go too and a rich
      // cell may become plain again.
      c = Cell{static_cast<std::uint8_t>('a' + rng() % 3),
               static_cast<std::uint8_t>(rng() % 2 ? 0x07 : 0x70)};
      if (rng() % 2)
        c = richCell(c.ch, rng() % 2 ? u'\u2581' : 0, colours[rng() % 3], colours[rng() % 3]);
      r.write(row, col, &c, 1);
    }
    std::string out;
    r.render(out);
    t.feed(out);
    for (int i = 0; i < rows * cols; ++i) {
      const Cell& c = want[static_cast<std::size_t>(i)];
      const MiniTerminal::Shown& s = t.grid[static_cast<std::size_t>(i)];
      ASSERT_EQ(s.cp, c.glyph != 0 ? static_cast<char32_t>(c.glyph) : cp437CodePoint(c.ch))
          << "frame " << frame << " cell " << i;
      if (c.ownColours) {
        ASSERT_EQ(s.fg, kDirect | c.fg.r << 16 | c.fg.g << 8 | c.fg.b) << frame << " " << i;
        ASSERT_EQ(s.bg, kDirect | c.bg.r << 16 | c.bg.g << 8 | c.bg.b) << frame << " " << i;
      } else {
        // At this depth a plain cell is sent in the adjusted shades of its attribute, not as SGR
        // 30 to 47, so expected() would not fit here.
        const ColourPair p = readablePair(c.attr, ColourDepth::Direct);
        ASSERT_EQ(s.fg, kDirect | p.fg.r << 16 | p.fg.g << 8 | p.fg.b) << frame << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace bwx
