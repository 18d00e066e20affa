// The cell renderer's scrolls, read back through libvterm: after every
// frame the emulated screen that received only the renderer's updates must
// equal, cell for cell and colour for colour, a screen that received the
// same frame drawn from nothing.

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "core/program.h"
#include "platform/cell_renderer.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

// One emulated terminal.
class Emulator {
 public:
  Emulator(int rows, int cols) : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // The first row and column where the two screens differ, or "".
  std::string differenceFrom(const Emulator& other) const {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        VTermScreenCell a{}, b{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &a);
        vterm_screen_get_cell(other.screen_, VTermPos{r, c}, &b);
        const bool same = a.chars[0] == b.chars[0] && vterm_color_is_equal(&a.fg, &b.fg) &&
                          vterm_color_is_equal(&a.bg, &b.bg) && a.attrs.blink == b.attrs.blink;
        if (!same) return "row " + std::to_string(r) + " column " + std::to_string(c);
      }
    return "";
  }

 private:
  int rows_, cols_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
};

// The frame in cells, sent through a renderer that keeps what it sent to
// one emulator, and judged against a fresh renderer drawing it whole.
class Terminal {
 public:
  Terminal(int rows, int cols)
      : rows_(rows),
        cols_(cols),
        cells_(static_cast<std::size_t>(rows) * cols),
        shown_(rows, cols) {
    renderer_.resize(rows, cols);
  }
  Cell& at(int r, int c) { return cells_[static_cast<std::size_t>(r) * cols_ + c]; }
  // Sends the frame; the number of bytes it took.
  std::size_t update() {
    for (int r = 0; r < rows_; ++r) renderer_.write(r, 0, &at(r, 0), cols_);
    std::string out;
    renderer_.render(out);
    shown_.feed(out);
    return out.size();
  }
  std::string differenceFromAFreshDraw() {
    CellRenderer fresh;
    fresh.resize(rows_, cols_);
    for (int r = 0; r < rows_; ++r) fresh.write(r, 0, &at(r, 0), cols_);
    std::string out;
    fresh.render(out);
    Emulator whole(rows_, cols_);
    whole.feed(out);
    return shown_.differenceFrom(whole);
  }

 private:
  int rows_, cols_;
  std::vector<Cell> cells_;
  CellRenderer renderer_;
  Emulator shown_;
};

Cell randomCell(std::mt19937& rng) {
  return Cell{static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
}

// Random frames in which a band of rows moves up or down by one or more
// rows (new rows come in at its edge, the rows around it stay or change),
// at the program's smallest and largest screens, bands of the full height
// and of part of it, with scattered cell changes in the same frames.
TEST(ScrollRender, EveryScrolledFrameEqualsAFreshDraw) {
  struct Size {
    int rows, cols;
  };
  for (const Size size : {Size{24, 80}, Size{76, 132}}) {
    std::mt19937 rng(static_cast<unsigned>(size.rows));
    Terminal t(size.rows, size.cols);
    for (int r = 0; r < size.rows; ++r)
      for (int c = 0; c < size.cols; ++c) t.at(r, c) = randomCell(rng);
    t.update();
    for (int frame = 0; frame < 300; ++frame) {
      const bool whole = frame % 3 == 0;
      const int top = whole ? 0 : static_cast<int>(rng() % (size.rows - 2));
      const int bottom =
          whole ? size.rows - 1 : top + 1 + static_cast<int>(rng() % (size.rows - top - 1));
      const int height = bottom - top + 1;
      const int by = 1 + static_cast<int>(rng() % (frame % 5 == 0 ? height : 2));
      const bool up = rng() % 2;
      if (by < height) {
        if (up) {
          for (int r = top; r + by <= bottom; ++r)
            for (int c = 0; c < size.cols; ++c) t.at(r, c) = t.at(r + by, c);
          for (int r = bottom - by + 1; r <= bottom; ++r)
            for (int c = 0; c < size.cols; ++c) t.at(r, c) = randomCell(rng);
        } else {
          for (int r = bottom; r - by >= top; --r)
            for (int c = 0; c < size.cols; ++c) t.at(r, c) = t.at(r - by, c);
          for (int r = top; r < top + by; ++r)
            for (int c = 0; c < size.cols; ++c) t.at(r, c) = randomCell(rng);
        }
      }
      for (int k = static_cast<int>(rng() % 4); k > 0; --k)
        t.at(static_cast<int>(rng() % size.rows), static_cast<int>(rng() % size.cols)) =
            randomCell(rng);
      t.update();
      ASSERT_EQ(t.differenceFromAFreshDraw(), "")
          << size.cols << "x" << size.rows << " frame " << frame << " rows " << top << "-" << bottom
          << (up ? " up " : " down ") << by;
    }
  }
}

// A band that scrolls by one row costs about one new row, not the band.
TEST(ScrollRender, AOneRowScrollSendsTheNewRowAndAFewBytes) {
  Terminal t(24, 80);
  std::mt19937 rng(5);
  for (int r = 0; r < 24; ++r)
    for (int c = 0; c < 80; ++c)
      t.at(r, c) = Cell{static_cast<std::uint8_t>('A' + (r + c) % 26), 0x17};
  t.update();
  for (int r = 2; r < 20; ++r)
    for (int c = 0; c < 80; ++c) t.at(r, c) = t.at(r + 1, c);
  for (int c = 0; c < 80; ++c) t.at(20, c) = Cell{static_cast<std::uint8_t>('a' + c % 26), 0x17};
  const std::size_t bytes = t.update();
  EXPECT_EQ(t.differenceFromAFreshDraw(), "");
  EXPECT_LT(bytes, 80u + 40u);
}

// The fake platform with a renderer and an emulator behind it: every frame
// the program shows when it waits for a key goes to the terminal.
class EmulatedPlatform : public FakePlatform {
 public:
  EmulatedPlatform(int rows, int cols) : FakePlatform(rows, cols), terminal(rows, cols) {}
  void flush() override { show(); }
  InputEvent waitEvent(int ms) override {
    show();
    return FakePlatform::waitEvent(ms);
  }
  void show() {
    for (int r = 0; r < rows(); ++r)
      for (int c = 0; c < cols(); ++c) terminal.at(r, c) = cell(r, c);
    terminal.update();
    std::string d = terminal.differenceFromAFreshDraw();
    if (!d.empty() && firstDifference.empty())
      firstDifference = d + " after " + std::to_string(frames) + " frames";
    ++frames;
  }
  int rows() { return size().rows; }
  int cols() { return size().cols; }
  Terminal terminal;
  std::string firstDifference;
  int frames = 0;
};

// The program's own scrolls, in the dumps (split and zoomed), the
// definition editor, the structure view and the help window, at both
// screen sizes.
TEST(ScrollRender, TheProgramsScrollsShowExactlyItsScreen) {
  struct Run {
    int rows, cols;
    const char* keys;
  };
  std::string down, up;
  for (int i = 0; i < 40; ++i) down += " DOWN", up += " UP";
  const std::string dumps =
      "CTRLEND CTRLHOME" + down + up + " BACKSPACE" + down + " ALTF9" + down + up;
  const std::string editor = " ALTF3" + down + up + " F1" + down + up + " ESCAPE";
  const std::string structure = " ALTF1 CTRLHOME ENTER ENTER" + down + up;
  for (const Run& run : {Run{24, 80, ""}, Run{76, 132, ""}}) {
    test::TempDir dir;
    std::string defs = "BWX 3.10\r\n/Rows\r\n";
    for (int i = 0; i < 150; ++i) defs += "U8 1 byte " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 200; ++i) defs += "/Structure " + std::to_string(i) + "\r\nU8 1 byte\r\n";
    dir.write("bwx.DEF", defs);
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    const std::string file = dir.write("view.bin", bytes);
    EmulatedPlatform fake(run.rows, run.cols);
    Program program(fake);
    fake.keys(dumps + editor + structure);
    ViewMode last = ViewMode::AsciiDump;
    fake.call([&] { last = program.modes().currentMode; });
    fake.keys("F10");
    program.run({"bwx", file}, dir.file("bwx"));
    EXPECT_GT(fake.frames, 300);
    EXPECT_EQ(last, ViewMode::StructureView);
    EXPECT_EQ(fake.firstDifference, "") << run.cols << "x" << run.rows;
  }
}

}  // namespace
}  // namespace bwx
