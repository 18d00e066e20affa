#include "compare/compare_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "base/text_helpers.h"
#include "compare/aligned_compare.h"
#include "compare/compare_geometry.h"
#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/line_editor.h"
#include "console/modal_loop.h"
#include "dump/dump_edit.h"
#include "fileio/file_descriptor.h"
#include "fileio/undo_command.h"
#include "fileio/viewed_file.h"
#include "search/search_commands.h"

namespace bwx {
namespace {

constexpr int kLine = kCompareBytesPerLine;

// "1 byte", "5 bytes".
std::string bytesText(std::uint64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

// The bytes of one pane's screen, and which of them the file holds.
struct PaneBytes {
  std::vector<std::uint8_t> bytes;
  std::vector<bool> held;
};

// The other file, open in a window of its own while the view runs.
struct OtherWindow {
  ViewedFile file;
  ~OtherWindow() { closeFileWindow(file.file); }
};

class CompareScreen {
 public:
  CompareScreen(CompareViewing& v, ViewedFile& other)
      : v_(v),
        other_(other),
        alignment_(v.memory.alignment),
        compare_(alignment_, v.viewed.file.handle(), v.viewed.size(), other.file.handle(),
                 other.size()) {
    moveTo(alignment_.positionOf(0, v.viewed.cursor));
    top_ = cursor_ / kLine * kLine;
  }

  void draw();
  // A key of the view; false for the keys that leave it.
  bool key(KeyCode k);
  // A click on a byte of either pane chooses that pane and puts the
  // cursor there (while typing, only in the pane typed into); the wheel
  // moves both panes three lines.
  void mouse(const MouseReport& m);
  // The viewed file's offset at the cursor, or the nearest one after it.
  FileOffset firstOffset() const { return offsetFrom(0, cursor_); }

 private:
  ViewedFile& fileOf(CompareSide s) { return s == 0 ? v_.viewed : other_; }
  const std::string& nameOf(CompareSide s) const {
    return s == 0 ? v_.viewedName : v_.memory.otherName;
  }
  UndoJournal& journalOf(CompareSide s) { return s == 0 ? v_.undo : *v_.memory.otherUndo; }
  // Both files as they are now: a write may have opened one anew.
  void sync() {
    compare_.setFile(0, v_.viewed.file.handle(), v_.viewed.size());
    compare_.setFile(1, other_.file.handle(), other_.size());
  }
  CompareGeometry geometry() const {
    return compareGeometry(v_.console.screen.rows(), v_.console.screen.columns());
  }
  std::uint64_t page() const {
    return static_cast<std::uint64_t>(geometry().panes[0].rows) * kLine;
  }
  std::uint64_t lastPosition() const {
    const std::uint64_t e = compare_.end();
    return e == 0 ? 0 : e - 1;
  }
  // The offset of side's byte at x, or of its first byte after x where
  // x lies in a gap of that file.
  FileOffset offsetFrom(CompareSide side, std::uint64_t x) const;
  // The offset of a byte side holds at x, if it holds one.
  std::optional<FileOffset> heldAt(CompareSide side, std::uint64_t x) const {
    const std::optional<FileOffset> at = alignment_.offsetAt(side, x);
    if (!at || *at >= compare_.size(side)) return std::nullopt;
    return at;
  }
  void moveTo(std::uint64_t x);
  void readPane(CompareSide side, std::size_t count, PaneBytes& out);
  void drawPane(CompareSide side, const ComparePaneGeometry& g, const PaneBytes& mine,
                const PaneBytes& theirs);
  std::string paneTitle(CompareSide side) const;
  bool navigate(KeyCode k);
  void step(bool forward);
  void lineUp();
  void dropShift();
  void takeRun();
  void undo(UndoWay way);
  void search(bool again);
  void goTo();
  void edit();
  bool typeKey(KeyCode k);

  CompareViewing& v_;
  ViewedFile& other_;
  CompareAlignment& alignment_;
  AlignedCompare compare_;
  std::uint64_t top_ = 0, cursor_ = 0;
  CompareSide active_ = 0;  // the file edits, undo and searches act on
  // Bytes typed over the active file (by its offsets), not yet written.
  std::map<FileOffset, std::uint8_t> typed_;
  int digit_ = 0;  // the digit of the cursor's byte the next one replaces
  bool editing_ = false;
  bool text_ = false;  // typing characters rather than hex digits
  std::string note_;   // what the last step found, on the title line
  // The last search hit, shown in the searched pane until the next key.
  struct Hit {
    CompareSide side = 0;
    FileOffset offset = 0, length = 0;
  };
  std::optional<Hit> hit_;
};

FileOffset CompareScreen::offsetFrom(CompareSide side, std::uint64_t x) const {
  const std::vector<AlignedPiece>& pieces = alignment_.pieces();
  for (std::size_t i = alignment_.pieceAt(x); i < pieces.size(); ++i) {
    const AlignedPiece& p = pieces[i];
    if (p.kind == PieceKind::Both || (p.kind == PieceKind::OnlyFirst) == (side == 0)) {
      const std::uint64_t at = std::max(x, p.position);
      return (side == 0 ? p.first : p.second) + (at - p.position);
    }
  }
  return 0;  // the last piece holds both files
}

void CompareScreen::moveTo(std::uint64_t x) {
  cursor_ = std::min(x, lastPosition());
  if (cursor_ < top_) top_ = cursor_ / kLine * kLine;
  if (cursor_ >= top_ + page()) top_ = (cursor_ / kLine + 1) * kLine - page();
}

// The pane's bytes in reads of the stretches whose offsets follow each
// other: one read a line or fewer.
void CompareScreen::readPane(CompareSide side, std::size_t count, PaneBytes& out) {
  out.bytes.assign(count, 0);
  out.held.assign(count, false);
  const int fd = fileOf(side).file.handle();
  std::size_t i = 0;
  while (i < count) {
    const std::optional<FileOffset> at = heldAt(side, top_ + i);
    if (!at) {
      ++i;
      continue;
    }
    std::size_t n = 1;
    while (i + n < count && heldAt(side, top_ + i + n) == *at + n) ++n;
    const ssize_t got = ::pread(fd, out.bytes.data() + i, n, static_cast<off_t>(*at));
    // What a read does not bring stays zero, as a shortened file reads.
    (void)got;
    std::fill_n(out.held.begin() + static_cast<std::ptrdiff_t>(i), n, true);
    i += n;
  }
}

std::string CompareScreen::paneTitle(CompareSide side) const {
  std::string title = "[" + nameOf(side) + "]";
  if (side == active_) title += !editing_ ? " *" : text_ ? " editing text" : " editing hex";
  if (side == 1) {
    const AlignedPiece& p = alignment_.pieces()[alignment_.pieceAt(cursor_)];
    char text[64] = "";
    if (p.kind != PieceKind::Both)
      std::snprintf(text, sizeof text, " %llu bytes only in the %s here",
                    static_cast<unsigned long long>(p.length),
                    p.kind == PieceKind::OnlyFirst ? "first" : "second");
    else if (const std::int64_t shift = alignment_.shiftAt(cursor_); shift != 0)
      std::snprintf(text, sizeof text, " shifted %+lld", static_cast<long long>(shift));
    title += text;
  }
  return title;
}

void CompareScreen::drawPane(CompareSide side, const ComparePaneGeometry& g, const PaneBytes& mine,
                             const PaneBytes& theirs) {
  Screen& s = v_.console.screen;
  const CompareColours& col = v_.colours;
  s.putLine(g.titleRow, g.column, paneTitle(side), g.width, ' ',
            side == active_ ? col.title : col.text);
  for (int r = 0; r < g.rows; ++r) {
    const int row = g.firstRow + r;
    s.fillCells(row, g.column, g.width, ' ', col.text);
    const std::uint64_t line = top_ + static_cast<std::uint64_t>(r) * kLine;
    // The line's offset is that of its first byte the file holds.
    for (int i = 0; i < kLine; ++i) {
      if (!mine.held[static_cast<std::size_t>(r * kLine + i)]) continue;
      char head[24];
      std::snprintf(head, sizeof head, "%010llX",
                    static_cast<unsigned long long>(*heldAt(side, line + i)));
      s.putField(row, g.column, head, 10, col.text);
      break;
    }
    for (int i = 0; i < kLine; ++i) {
      const std::size_t at = static_cast<std::size_t>(r * kLine + i);
      const bool has = mine.held[at], other = theirs.held[at];
      std::uint8_t byte = mine.bytes[at];
      std::uint8_t attr = col.text;
      if (has != other) attr = col.oneSide;
      else if (has && byte != theirs.bytes[at]) attr = col.differs;
      if (hit_ && side == hit_->side && has) {
        const FileOffset o = *heldAt(side, line + i);
        if (o >= hit_->offset && o - hit_->offset < hit_->length) attr = v_.highlight;
      }
      if (line + static_cast<std::uint64_t>(i) == cursor_) attr = col.cursor;
      if (has && side == active_ && !typed_.empty()) {
        const auto typed = typed_.find(*heldAt(side, line + i));
        if (typed != typed_.end()) {
          byte = typed->second;
          attr = v_.console.colours[Role::InputField];
        }
      }
      char hex[4] = "   ";
      if (has) {
        hex[0] = kHexDigits[byte >> 4];
        hex[1] = kHexDigits[byte & 15];
      }
      s.putField(row, g.hexColumn + i * 3, hex, 2, attr);
      if (g.chars) {
        // The byte as a glyph: never a control character on the terminal.
        const std::uint8_t glyph = has ? (byte == 0 ? std::uint8_t{'.'} : byte) : ' ';
        *s.cellPtr(row, g.charColumn() + i) = Cell{glyph, attr};
      }
    }
    s.flushCells(row, g.column, g.width);
  }
}

void CompareScreen::draw() {
  sync();
  // A write or another process may have shortened a file.
  moveTo(cursor_);
  Screen& s = v_.console.screen;
  const CompareGeometry g = geometry();
  const std::size_t count = static_cast<std::size_t>(g.panes[0].rows) * kLine;
  PaneBytes first, second;
  readPane(0, count, first);
  readPane(1, count, second);
  int differing = 0;
  for (std::size_t i = 0; i < count; ++i)
    differing +=
        first.held[i] != second.held[i] || (first.held[i] && first.bytes[i] != second.bytes[i]);
  char at[24] = "----------";
  if (const std::optional<FileOffset> o = heldAt(active_, cursor_))
    std::snprintf(at, sizeof at, "%010llX", static_cast<unsigned long long>(*o));
  char title[200];
  std::snprintf(title, sizeof title, "%llu : %llu bytes  at %s  %d differ here  %s",
                static_cast<unsigned long long>(v_.viewed.size()),
                static_cast<unsigned long long>(other_.size()), at, differing, note_.c_str());
  s.putLine(0, 0, title, s.columns(), ' ', v_.console.colours[Role::TitleLine]);
  for (int row = 1; row < s.rows() - 1; ++row)
    s.fillCells(row, 0, s.columns(), ' ', v_.colours.text);
  drawPane(0, g.panes[0], first, second);
  drawPane(1, g.panes[1], second, first);
  for (int row = 1; row < s.rows() - 1; ++row) s.flushCells(row, 0, s.columns());
  const ComparePaneGeometry& p = g.panes[active_];
  const int cursorRow = p.firstRow + static_cast<int>((cursor_ - top_) / kLine);
  const int column = static_cast<int>(cursor_ % kLine);
  if (editing_ && text_ && p.chars) s.setCursor(cursorRow, p.charColumn() + column);
  else s.setCursor(cursorRow, p.hexColumn + column * 3 + (editing_ ? digit_ : 0));
}

void CompareScreen::step(bool forward) {
  const std::optional<DiffRun> run =
      forward ? compare_.nextRun(cursor_ + 1) : compare_.previousRun(cursor_);
  if (!run) {
    note_ = forward ? "no further difference" : "no earlier difference";
    v_.console.keyboard.beep();
    return;
  }
  note_ = std::string(run->state == ByteState::Differs ? "run: " : "one side only: ") +
          bytesText(run->length);
  moveTo(run->offset);
}

void CompareScreen::lineUp() {
  std::uint64_t at = cursor_;
  if (compare_.stateAt(at) != ByteState::Differs) {
    const std::optional<DiffRun> run = compare_.nextRun(at);
    if (!run || run->state != ByteState::Differs) {
      note_ = "no difference to line up";
      return;
    }
    at = run->offset;
  } else if (const std::optional<DiffRun> run = compare_.runAt(at)) {
    at = run->offset;  // the run from its start
  }
  const LineUpResult r = compare_.lineUp(at);
  char text[80];
  switch (r.outcome) {
    case LineUp::NoShift: note_ = "no shift within 4096 bytes"; return;
    case LineUp::InPlace: note_ = "the bytes differ in place"; break;
    case LineUp::Refused: note_ = "reaches back over the last shift"; break;
    case LineUp::Shifted:
      // Short enough for the title line of 80 columns beside the rest.
      std::snprintf(text, sizeof text, "+%lld bytes in the %s",
                    static_cast<long long>(r.by < 0 ? -r.by : r.by), r.by > 0 ? "second" : "first");
      note_ = text;
      break;
  }
  moveTo(r.at);
}

void CompareScreen::dropShift() {
  note_ = alignment_.dropAt(cursor_) ? "shift dropped" : "no shift here";
  moveTo(cursor_);
}

// The active file takes the other file's bytes of the run at the cursor:
// a differing run in place, or the other file's tail past the active
// file's end, which lengthens it. One command, written and committed
// through that file's own road, undone as any other change of it (the
// tail's undo cuts the file back). Bytes inserted in the middle of the
// other file (a gap) would need an insertion and are refused.
void CompareScreen::takeRun() {
  const std::optional<DiffRun> run = compare_.runAt(cursor_);
  const CompareSide from = 1 - active_;
  const std::optional<FileOffset> to =
      run ? alignment_.offsetAt(active_, run->offset) : std::nullopt;
  const std::optional<FileOffset> source =
      run ? alignment_.offsetAt(from, run->offset) : std::nullopt;
  const bool inPlace = run && run->state == ByteState::Differs;
  const bool tail = run && run->state != ByteState::Differs && to && source &&
                    *to == compare_.size(active_) && *source < compare_.size(from);
  if (!inPlace && !tail) {
    note_ = !run                           ? "no differing run here"
            : !to                          ? "an insertion: not carried over"
            : *to < compare_.size(active_) ? "this file holds the run: Tab, then F9"
                                           : "no differing run here";
    v_.console.keyboard.beep();
    return;
  }
  FileWindow& file = fileOf(active_).file;
  JournalCommand entry(file.journal(), "Copy run");
  entry.changes = run->length;
  constexpr std::uint64_t kPart = 64 * 1024;
  std::vector<std::uint8_t> bytes;
  bool ok = true;
  for (std::uint64_t done = 0; ok && done < run->length; done += kPart) {
    const std::uint64_t n = std::min(kPart, run->length - done);
    bytes.assign(static_cast<std::size_t>(n), 0);
    ok = ::pread(fileOf(from).file.handle(), bytes.data(), bytes.size(),
                 static_cast<off_t>(*source + done)) == static_cast<ssize_t>(n) &&
         changeFile(nameOf(active_), file, bytes.data(), *to + done, static_cast<std::uint32_t>(n),
                    kNoStatusBox, tail ? WriteReach::MayLengthen : WriteReach::InsideFile,
                    Commit::Later) == ChangeResult::Written;
  }
  // Whatever part was written is committed, so the disk holds what the
  // journal says it does.
  ok = commitWrites(file) && ok;
  file.clearWriteFailed();
  reloadWindow(file);
  note_ = ok ? "took " + bytesText(run->length) : "copy failed";
}

void CompareScreen::undo(UndoWay way) {
  ViewedFile& f = fileOf(active_);
  UndoJournal& journal = journalOf(active_);
  // The other file opens read-only each time the view opens; what its
  // journal takes back from an earlier showing needs it writable.
  const bool pending = way == UndoWay::Undo ? journal.canUndo() : journal.canRedo();
  if (pending && reopenForWriting(nameOf(active_), f.file) != OpenMode::ReadWrite) return;
  if (undoLastCommand(f, journal, way, [&] { draw(); }))
    moveTo(alignment_.positionOf(active_, f.cursor));
  note_.clear();
}

// A search in the active file from the cursor; a hit moves both panes.
void CompareScreen::search(bool again) {
  ViewedFile& f = fileOf(active_);
  f.cursor = std::min(offsetFrom(active_, cursor_), f.lastOffset());
  SearchTarget target{v_.console, f, v_.search, [this] { v_.help.show(kCompareHelp); }};
  SearchResult result;
  if (again && v_.search.patternLength > 0) {
    // From the cursor on, whichever file the last hit was in.
    v_.search.hitOffset = f.cursor;
    result = searchNextCommand(target);
  } else {
    result = searchCommand(target);
  }
  if (result != search::Found) return;
  hit_ = Hit{active_, v_.search.hitOffset, static_cast<FileOffset>(v_.search.patternLength)};
  moveTo(alignment_.positionOf(active_, v_.search.hitOffset));
  char text[64];
  std::snprintf(text, sizeof text, "found in the %s file", active_ == 0 ? "first" : "second");
  note_ = text;
}

void CompareScreen::goTo() {
  NumberPrompt prompt;
  prompt.format = "Goto(Hex): %14s";
  prompt.fieldOffset = 11;
  prompt.initial = offsetFrom(active_, cursor_);
  prompt.max = fileOf(active_).lastOffset();
  if (const std::optional<std::uint64_t> to = promptNumber(v_.console, prompt))
    moveTo(alignment_.positionOf(active_, *to));
}

bool CompareScreen::navigate(KeyCode k) {
  switch (k) {
    case key::LEFT: moveTo(cursor_ == 0 ? 0 : cursor_ - 1); break;
    case key::RIGHT: moveTo(cursor_ + 1); break;
    case key::UP: moveTo(cursor_ < kLine ? cursor_ : cursor_ - kLine); break;
    case key::DOWN: moveTo(cursor_ + kLine); break;
    case key::PGUP:
      top_ = top_ > page() ? top_ - page() : 0;
      moveTo(cursor_ > page() ? cursor_ - page() : 0);
      break;
    case key::PGDOWN:
      top_ = std::min(top_ + page(), lastPosition() / kLine * kLine);
      moveTo(cursor_ + page());
      break;
    case key::CTRLHOME:
    case key::HOME: moveTo(0); break;
    case key::CTRLEND:
    case key::END: moveTo(lastPosition()); break;
    default: return false;
  }
  digit_ = 0;
  return true;
}

void CompareScreen::mouse(const MouseReport& m) {
  constexpr std::uint64_t kWheelLines = 3;
  if (m.action == MouseAction::WheelUp || m.action == MouseAction::WheelDown) {
    const std::uint64_t by = kWheelLines * kLine;
    if (m.action == MouseAction::WheelUp) moveTo(cursor_ > by ? cursor_ - by : cursor_ % kLine);
    else if (cursor_ + by <= lastPosition()) moveTo(cursor_ + by);
    return;
  }
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return;
  const CompareGeometry g = geometry();
  for (CompareSide side : {0, 1}) {
    const ComparePaneGeometry& p = g.panes[side];
    if (m.row < p.firstRow || m.row >= p.firstRow + p.rows) continue;
    if (m.col < p.column || m.col >= p.column + p.width) continue;
    int i = -1;
    if (m.col >= p.hexColumn && m.col < p.hexColumn + kLine * 3) i = (m.col - p.hexColumn) / 3;
    else if (p.chars && m.col >= p.charColumn() && m.col < p.charColumn() + kLine)
      i = m.col - p.charColumn();
    const std::uint64_t x = top_ + static_cast<std::uint64_t>(m.row - p.firstRow) * kLine +
                            static_cast<std::uint64_t>(i);
    if (i < 0 || x > lastPosition() || (editing_ && side != active_)) {
      v_.console.keyboard.beep();
      return;
    }
    active_ = side;
    digit_ = 0;
    moveTo(x);
    return;
  }
}

// A key typed over the active file's byte at the cursor: in hex a digit,
// the high one first, then the low one, then on to the next byte; as text
// a character, its code the byte, then on. False for other keys.
bool CompareScreen::typeKey(KeyCode k) {
  int value = -1;
  if (text_) {
    if (k >= 0x20 && k <= 0xFF && k != 0x7F) value = k;
  } else if (k >= '0' && k <= '9') {
    value = k - '0';
  } else if (k >= 'a' && k <= 'f') {
    value = k - 'a' + 10;
  } else if (k >= 'A' && k <= 'F') {
    value = k - 'A' + 10;
  }
  if (value < 0) return false;
  const std::optional<FileOffset> at = heldAt(active_, cursor_);
  if (!at) {
    v_.console.keyboard.beep();  // the file holds no byte here
    return true;
  }
  std::uint8_t byte = 0;
  if (const auto t = typed_.find(*at); t != typed_.end()) byte = t->second;
  else if (::pread(fileOf(active_).file.handle(), &byte, 1, static_cast<off_t>(*at)) != 1)
    return true;
  if (text_) byte = static_cast<std::uint8_t>(value);
  else if (digit_ == 0) byte = static_cast<std::uint8_t>((value << 4) | (byte & 0x0F));
  else byte = static_cast<std::uint8_t>((byte & 0xF0) | value);
  typed_[*at] = byte;
  if (!text_ && digit_ == 0) {
    digit_ = 1;
  } else if (const std::optional<FileOffset> next = heldAt(active_, cursor_ + 1);
             next && *next == *at + 1) {
    digit_ = 0;
    moveTo(cursor_ + 1);
  }
  return true;
}

// F3: typing over the active file's bytes, as hex digits or (after Tab)
// characters, until F9 or Enter writes them (one command for undo) or Esc
// drops them.
void CompareScreen::edit() {
  if (!heldAt(active_, cursor_)) {
    note_ = "no byte of this file here";
    v_.console.keyboard.beep();
    return;
  }
  KeyBarSet bars;
  setKeyLabel(bars.plain, 1, "Help", 1);
  setKeyLabel(bars.plain, 9, "Write", 1);
  ModalInput input;
  input.bars = &bars;
  input.typeAhead = TypeAhead::Keep;
  editing_ = true;
  digit_ = 0;
  note_.clear();
  runModal(
      v_.console, input, [&] { draw(); },
      [&](const InputEvent& e) {
        if (e.isMouse()) mouse(e.mouse);
        if (!e.isKey()) return false;
        const KeyCode k = e.key;
        if (k == key::ESCAPE) return true;
        if (k == key::F9 || k == key::ENTER) {
          if (!typed_.empty()) {
            const std::size_t count = typed_.size();
            const bool written = writeTypedBytes(nameOf(active_), fileOf(active_).file, typed_);
            note_ = written ? "wrote " + bytesText(count) : "write failed";
          }
          return true;
        }
        if (k == key::F1 || k == key::ALTH) {
          v_.help.show(kCompareHelp);
        } else if (k == key::TAB || k == key::BACKTAB) {
          // Between the hex and the characters beside it.
          text_ = !text_;
          digit_ = 0;
        } else if (!navigate(k) && !typeKey(k)) {
          v_.console.keyboard.beep();
        }
        return false;
      });
  editing_ = false;
  text_ = false;
  typed_.clear();
  digit_ = 0;
}

bool CompareScreen::key(KeyCode k) {
  sync();
  hit_.reset();
  if (const std::optional<UndoWay> way = undoKeyWay(k)) {
    undo(*way);
    return true;
  }
  if (navigate(k)) return true;
  switch (k) {
    case key::ESCAPE:
    case key::F10: return false;
    case key::TAB:
    case key::BACKTAB: active_ = 1 - active_; break;
    case key::F2: search(false); break;
    case key::CTRLF7:
    case key::SHIFTF7:
    case key::CTRLENTER: search(true); break;
    case key::F3: edit(); break;
    case key::F8: step(true); break;
    case key::F7: step(false); break;
    case key::F6: lineUp(); break;
    case key::F9: takeRun(); break;
    case key::F4: dropShift(); break;
    case key::F5: goTo(); break;
    case key::F1:
    case key::ALTH: v_.help.show(kCompareHelp); break;
    default: break;
  }
  return true;
}

KeyBarSet compareKeyBars() {
  KeyBarSet bars;
  setKeyLabel(bars.plain, 1, "Help", 1);
  setKeyLabel(bars.plain, 2, "Search", 1);
  setKeyLabel(bars.plain, 3, "Edit", 1);
  setKeyLabel(bars.plain, 4, "NoShft", 1);
  setKeyLabel(bars.plain, 5, "Goto", 1);
  setKeyLabel(bars.plain, 6, "Resync", 1);
  setKeyLabel(bars.plain, 7, "PrvDif", 1);
  setKeyLabel(bars.plain, 8, "NxtDif", 1);
  setKeyLabel(bars.plain, 9, "Take", 1);
  setKeyLabel(bars.plain, 10, "Back", 1);
  return bars;
}

bool askOtherName(CompareViewing& v) {
  Console& c = v.console;
  const std::string label = "Compare with: ";
  c.screen.putLine(0, 0, label, c.screen.columns(), ' ', c.colours[Role::Dialog]);
  const int width = c.screen.columns() - static_cast<int>(label.size()) - 1;
  return editLine(c, 0, static_cast<int>(label.size()), v.memory.otherName, width, {},
                  c.colours[Role::InputField], c.colours[Role::Dialog]) == 1 &&
         !v.memory.otherName.empty();
}

}  // namespace

std::optional<FileOffset> runCompareView(CompareViewing& v) {
  CompareMemory& m = v.memory;
  if (m.otherName.empty() && !askOtherName(v)) return std::nullopt;
  {
    // Opened once to be told whether it can be; the window opens it again.
    const FileDescriptor probe = openFile(m.otherName, O_RDONLY, FileUse::Read);
    struct stat st {};
    if (!probe || ::fstat(probe.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
      showMessageWith(v.console, msg::OpenError, m.otherName);
      m.otherName.clear();
      return std::nullopt;
    }
  }
  if (!m.otherUndo || m.undoName != m.otherName) {
    // Another file: what was undone in the last one means nothing here.
    m.otherUndo.emplace();
    m.alignment.reset();
    m.undoName = m.otherName;
  }
  if (m.alignedName != v.viewedName) {
    m.alignment.reset();
    m.alignedName = v.viewedName;
  }
  OtherWindow other;
  initFileWindow(other.file.file, kViewedBufferSize, kViewedHalfWindow, v.viewed.file.notices());
  other.file.file.setJournal(&*m.otherUndo);
  openFileWindow(m.otherName, other.file.file);
  CompareScreen screen(v, other.file);
  const KeyBarSet bars = compareKeyBars();
  ModalInput input;
  input.bars = &bars;
  runModal(
      v.console, input, [&] { screen.draw(); },
      [&](const InputEvent& e) {
        if (e.isMouse()) screen.mouse(e.mouse);
        return e.isKey() && !screen.key(e.key);
      });
  v.console.screen.hideCursor();
  // The other file may be the viewed one under another name (or a link to
  // it): the dumps show what the disk holds now.
  if (v.viewed.file.handle() >= 0) reloadWindow(v.viewed.file);
  return screen.firstOffset();
}

}  // namespace bwx
