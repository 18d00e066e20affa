#include "compare/compare_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "compare/file_compare.h"
#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/line_editor.h"
#include "console/modal_loop.h"
#include "fileio/undo_command.h"
#include "fileio/undo_journal.h"
#include "fileio/viewed_file.h"

namespace bwx {
namespace {

constexpr int kBytesPerLine = 16;

struct OtherFile {
  int fd = -1;
  std::uint64_t size = 0;
  ~OtherFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The bytes of one pane's screen, and which of them the file holds.
struct PaneBytes {
  std::vector<std::uint8_t> bytes;
  std::vector<bool> held;
};

void readPane(int fd, std::uint64_t size, std::int64_t from, std::size_t count, PaneBytes& out) {
  out.bytes.assign(count, 0);
  out.held.assign(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t at = from + static_cast<std::int64_t>(i);
    out.held[i] = at >= 0 && static_cast<std::uint64_t>(at) < size;
  }
  const std::int64_t start = std::max<std::int64_t>(0, from);
  const std::size_t skip = static_cast<std::size_t>(start - from);
  if (skip >= count) return;
  const ssize_t got = ::pread(fd, out.bytes.data() + skip, count - skip, static_cast<off_t>(start));
  (void)got;  // what a read does not bring stays zero, as a shortened file reads
}

class CompareScreen {
 public:
  CompareScreen(CompareViewing& v, int otherFd, std::uint64_t otherSize)
      : v_(v),
        otherFd_(otherFd),
        otherSize_(otherSize),
        compare_(v.viewed.file.handle(), v.viewed.size(), otherFd, otherSize) {
    cursor_ = std::min<std::uint64_t>(v.viewed.cursor, lastPosition());
    top_ = cursor_ / kBytesPerLine * kBytesPerLine;
  }

  void draw();
  // A key of the view; false for the keys that leave it.
  bool key(KeyCode k);
  std::uint64_t cursor() const { return cursor_; }

 private:
  int paneRows() const { return std::max(1, (v_.console.screen.rows() - 4) / 2); }
  std::uint64_t lastPosition() const {
    const std::uint64_t e = compare_.end();
    return e == 0 ? 0 : e - 1;
  }
  void moveTo(std::uint64_t x);
  void drawPane(int titleRow, bool second, const PaneBytes& mine, const PaneBytes& theirs);
  void step(bool forward);
  void resynchronise();
  void takeRun();
  void undo(UndoWay way);

  CompareViewing& v_;
  int otherFd_;
  std::uint64_t otherSize_;
  FileCompare compare_;
  std::uint64_t top_ = 0, cursor_ = 0;
  std::string note_;  // what the last step found, on the title line
};

void CompareScreen::moveTo(std::uint64_t x) {
  cursor_ = std::min(x, lastPosition());
  const std::uint64_t page = static_cast<std::uint64_t>(paneRows()) * kBytesPerLine;
  if (cursor_ < top_) top_ = cursor_ / kBytesPerLine * kBytesPerLine;
  if (cursor_ >= top_ + page) top_ = (cursor_ / kBytesPerLine + 1) * kBytesPerLine - page;
}

void CompareScreen::drawPane(int titleRow, bool second, const PaneBytes& mine,
                             const PaneBytes& theirs) {
  Screen& s = v_.console.screen;
  const CompareColours& col = v_.colours;
  const std::string& name = second ? v_.otherName : v_.viewedName;
  std::string title = "[" + name + "]";
  if (second && compare_.shift() != 0) {
    char text[48];
    std::snprintf(text, sizeof text, " shifted %+lld", static_cast<long long>(compare_.shift()));
    title += text;
  }
  s.putLine(titleRow, 0, title, s.columns(), ' ', col.title);
  const std::int64_t shift = second ? compare_.shift() : 0;
  for (int r = 0; r < paneRows(); ++r) {
    const int row = titleRow + 1 + r;
    s.fillCells(row, 0, s.columns(), ' ', col.text);
    const std::uint64_t line = top_ + static_cast<std::uint64_t>(r) * kBytesPerLine;
    const std::int64_t offset = static_cast<std::int64_t>(line) + shift;
    char head[24];
    if (offset >= 0)
      std::snprintf(head, sizeof head, "%010llX", static_cast<unsigned long long>(offset));
    else std::snprintf(head, sizeof head, "%10s", "");
    s.putField(row, 0, head, 10, col.text);
    for (int i = 0; i < kBytesPerLine; ++i) {
      const std::size_t at = static_cast<std::size_t>(r * kBytesPerLine + i);
      const bool has = mine.held[at], other = theirs.held[at];
      std::uint8_t attr = col.text;
      if (has != other) attr = col.oneSide;
      else if (has && mine.bytes[at] != theirs.bytes[at]) attr = col.differs;
      if (line + static_cast<std::uint64_t>(i) == cursor_) attr = col.cursor;
      char hex[4] = "   ";
      if (has) std::snprintf(hex, sizeof hex, "%02X", mine.bytes[at]);
      s.putField(row, 12 + i * 3, hex, 2, attr);
      // The byte as a glyph: never a control character on the terminal.
      const std::uint8_t glyph =
          has ? (mine.bytes[at] == 0 ? std::uint8_t{'.'} : mine.bytes[at]) : ' ';
      Cell* c = s.cellPtr(row, 12 + kBytesPerLine * 3 + 1 + i);
      *c = Cell{glyph, attr};
    }
    s.flushCells(row, 0, s.columns());
  }
}

void CompareScreen::draw() {
  Screen& s = v_.console.screen;
  const std::size_t count = static_cast<std::size_t>(paneRows()) * kBytesPerLine;
  PaneBytes first, second;
  readPane(v_.viewed.file.handle(), v_.viewed.size(), static_cast<std::int64_t>(top_), count,
           first);
  readPane(otherFd_, otherSize_, static_cast<std::int64_t>(top_) + compare_.shift(), count, second);
  int differing = 0;
  for (std::size_t i = 0; i < count; ++i)
    differing +=
        first.held[i] != second.held[i] || (first.held[i] && first.bytes[i] != second.bytes[i]);
  char title[160];
  std::snprintf(title, sizeof title, "%llu : %llu bytes  at %010llX  %d differ here  %s",
                static_cast<unsigned long long>(v_.viewed.size()),
                static_cast<unsigned long long>(otherSize_),
                static_cast<unsigned long long>(cursor_), differing, note_.c_str());
  s.putLine(0, 0, title, s.columns(), ' ', v_.console.colours[Role::TitleLine]);
  drawPane(1, false, first, second);
  drawPane(2 + paneRows(), true, second, first);
  for (int row = 3 + 2 * paneRows(); row < s.rows() - 1; ++row)
    s.fillCells(row, 0, s.columns(), ' ', v_.colours.text);
  const int cursorRow = 2 + static_cast<int>((cursor_ - top_) / kBytesPerLine);
  s.setCursor(cursorRow, 12 + static_cast<int>(cursor_ % kBytesPerLine) * 3);
}

void CompareScreen::step(bool forward) {
  const std::optional<DiffRun> run =
      forward ? compare_.nextRun(cursor_ + 1) : compare_.previousRun(cursor_);
  if (!run) {
    note_ = forward ? "no further difference" : "no earlier difference";
    v_.console.keyboard.beep();
    return;
  }
  char text[80];
  std::snprintf(text, sizeof text, "%s: %llu bytes",
                run->state == ByteState::Differs ? "run" : "one side only",
                static_cast<unsigned long long>(run->length));
  note_ = text;
  moveTo(run->offset);
}

void CompareScreen::resynchronise() {
  std::uint64_t at = cursor_;
  if (compare_.stateAt(at) != ByteState::Differs) {
    const std::optional<DiffRun> run = compare_.nextRun(at);
    if (!run || run->state != ByteState::Differs) {
      note_ = "no difference to line up";
      return;
    }
    at = run->offset;
  }
  const std::optional<Resync> r = compare_.resynchronise(at);
  if (!r) {
    note_ = "no shift within 4096 bytes";
    return;
  }
  if (!r->insertion) {
    note_ = "the bytes differ in place";
    moveTo(r->agreeAt);
    return;
  }
  const std::int64_t by = r->shift - compare_.shift();
  compare_.setShift(r->shift);
  char text[80];
  std::snprintf(text, sizeof text, "%lld bytes %s", static_cast<long long>(by < 0 ? -by : by),
                by > 0 ? "inserted in the second" : "inserted in the first");
  note_ = text;
  moveTo(r->agreeAt);
}

// The viewed file takes the second file's bytes of the differing run at
// the cursor: one command, written and committed through the viewed
// file's own road, undone as any other change of it.
void CompareScreen::takeRun() {
  const std::optional<DiffRun> run = compare_.runAt(cursor_);
  if (!run || run->state != ByteState::Differs) {
    note_ = "no differing run here";
    v_.console.keyboard.beep();
    return;
  }
  FileWindow& file = v_.viewed.file;
  JournalCommand entry(file.journal(), "Copy run");
  entry.changes = run->length;
  constexpr std::uint64_t kPart = 64 * 1024;
  std::vector<std::uint8_t> bytes;
  bool ok = true;
  for (std::uint64_t done = 0; ok && done < run->length; done += kPart) {
    const std::uint64_t n = std::min(kPart, run->length - done);
    bytes.assign(static_cast<std::size_t>(n), 0);
    const std::int64_t from = static_cast<std::int64_t>(run->offset + done) + compare_.shift();
    ok = ::pread(otherFd_, bytes.data(), bytes.size(), static_cast<off_t>(from)) ==
             static_cast<ssize_t>(n) &&
         changeFile(v_.viewedName, file, bytes.data(), run->offset + done,
                    static_cast<std::uint32_t>(n), kNoStatusBox, WriteReach::InsideFile,
                    Commit::Later) == ChangeResult::Written;
  }
  // Whatever part was written is committed, so the disk holds what the
  // journal says it does.
  ok = commitWrites(file) && ok;
  file.clearWriteFailed();
  reloadWindow(file);
  char text[64];
  std::snprintf(text, sizeof text, ok ? "took %llu bytes" : "copy failed",
                static_cast<unsigned long long>(run->length));
  note_ = text;
}

void CompareScreen::undo(UndoWay way) {
  (void)undoLastCommand(v_.viewed, v_.undo, way, [&] { draw(); });
  compare_.setFirst(v_.viewed.file.handle(), v_.viewed.size());
  moveTo(cursor_);
  note_.clear();
}

bool CompareScreen::key(KeyCode k) {
  compare_.setFirst(v_.viewed.file.handle(), v_.viewed.size());
  if (const std::optional<UndoWay> way = undoKeyWay(k)) {
    undo(*way);
    return true;
  }
  const std::uint64_t page = static_cast<std::uint64_t>(paneRows()) * kBytesPerLine;
  switch (k) {
    case key::ESCAPE:
    case key::F10: return false;
    case key::LEFT: moveTo(cursor_ == 0 ? 0 : cursor_ - 1); break;
    case key::RIGHT: moveTo(cursor_ + 1); break;
    case key::UP: moveTo(cursor_ < kBytesPerLine ? cursor_ : cursor_ - kBytesPerLine); break;
    case key::DOWN: moveTo(cursor_ + kBytesPerLine); break;
    case key::PGUP:
      top_ = top_ > page ? top_ - page : 0;
      moveTo(cursor_ > page ? cursor_ - page : 0);
      break;
    case key::PGDOWN:
      top_ = std::min(top_ + page, lastPosition() / kBytesPerLine * kBytesPerLine);
      moveTo(cursor_ + page);
      break;
    case key::CTRLHOME:
    case key::HOME: moveTo(0); break;
    case key::CTRLEND:
    case key::END: moveTo(lastPosition()); break;
    case key::F8: step(true); break;
    case key::F7: step(false); break;
    case key::F6: resynchronise(); break;
    case key::F9: takeRun(); break;
    case key::F4:
      compare_.setShift(0);
      note_ = "no shift";
      break;
    case key::F5: {
      NumberPrompt prompt;
      prompt.format = "Goto(Hex): %14s";
      prompt.fieldOffset = 11;
      prompt.initial = cursor_;
      prompt.max = lastPosition();
      if (const std::optional<std::uint64_t> to = promptNumber(v_.console, prompt)) moveTo(*to);
      break;
    }
    case key::F1:
    case key::ALTH: v_.help.show(kCompareHelp); break;
    default: break;
  }
  return true;
}

KeyBarSet compareKeyBars() {
  KeyBarSet bars;
  setKeyLabel(bars.plain, 0, "Help", 1);
  setKeyLabel(bars.plain, 3, "NoShft", 1);
  setKeyLabel(bars.plain, 4, "Goto", 1);
  setKeyLabel(bars.plain, 5, "Resync", 1);
  setKeyLabel(bars.plain, 6, "PrvDif", 1);
  setKeyLabel(bars.plain, 7, "NxtDif", 1);
  setKeyLabel(bars.plain, 8, "Take", 1);
  setKeyLabel(bars.plain, 9, "Back", 1);
  return bars;
}

bool askOtherName(CompareViewing& v) {
  Console& c = v.console;
  const std::string label = "Compare with: ";
  c.screen.putLine(0, 0, label, c.screen.columns(), ' ', c.colours[Role::Dialog]);
  const int width = c.screen.columns() - static_cast<int>(label.size()) - 1;
  return editLine(c, 0, static_cast<int>(label.size()), v.otherName, width, {},
                  c.colours[Role::InputField], c.colours[Role::Dialog]) == 1 &&
         !v.otherName.empty();
}

}  // namespace

std::optional<FileOffset> runCompareView(CompareViewing& v) {
  if (v.otherName.empty() && !askOtherName(v)) return std::nullopt;
  OtherFile other;
  other.fd = ::open(v.otherName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (other.fd < 0 || ::fstat(other.fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    showMessageWith(v.console, msg::OpenError, v.otherName);
    v.otherName.clear();
    return std::nullopt;
  }
  other.size = static_cast<std::uint64_t>(st.st_size);
  CompareScreen screen(v, other.fd, other.size);
  const KeyBarSet bars = compareKeyBars();
  ModalInput input;
  input.bars = &bars;
  runModal(
      v.console, input, [&] { screen.draw(); },
      [&](const InputEvent& e) { return e.isKey() && !screen.key(e.key); });
  v.console.screen.hideCursor();
  return screen.cursor();
}

}  // namespace bwx
