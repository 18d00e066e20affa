#include "dump/dump_edit.h"

#include <algorithm>
#include <vector>

#include "config/help_window.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "dump/dump_editor.h"
#include "dump/dump_render.h"
#include "dump/dump_state.h"
#include "dump/dump_viewing.h"
#include "fileio/file_window.h"
#include "fileio/undo_journal.h"
#include "layout/frame.h"

namespace bwx {

namespace {

constexpr std::string_view kWriteQuestion = "Write the changed bytes ?";

// The typed bytes and the terminal's cursor are shown while the edit runs
// and never after it.
class EditShown {
 public:
  EditShown(Screen& screen, DumpView& view, const DumpOverlay& overlay)
      : screen_(screen), view_(view) {
    view_.overlay = &overlay;
  }
  ~EditShown() {
    view_.overlay = nullptr;
    screen_.hideCursor();
  }
  EditShown(const EditShown&) = delete;
  EditShown& operator=(const EditShown&) = delete;

 private:
  Screen& screen_;
  DumpView& view_;
};

// The terminal's cursor on the cell the next key types into: in the hex
// dump the digit or the character beside the hex, in the ASCII dump the
// byte.
void placeCursor(DumpViewing& p, ViewMode mode, const DumpEditor& editor) {
  const DumpContext c = dumpContext(p, mode);
  const DumpState& s = c.state;
  const Pane& pane = p.layout.pane(mode);
  const std::uint64_t line = (biased(s, s.cursorLineStart) - biased(s, s.topOffset)) / s.lineWidth;
  const auto h = static_cast<std::uint16_t>(c.view.firstColumn);
  if (line >= static_cast<std::uint64_t>(std::max(0, c.rows)) || s.cursorColumn < h) return;
  const bool characters = editor.kind() == DumpEditKind::Characters;
  std::uint32_t index = s.cursorColumn - h;
  // Past the last byte, the cell after it, where the line has one.
  if (editor.appending(c) && c.file.size() > 0 &&
      index + 1 < static_cast<std::uint16_t>(c.view.visibleBytes))
    ++index;
  int col = byteCellColumn(c, index, characters);
  if (mode == ViewMode::HexDump && !characters) col += 1 + editor.digit();
  p.console.screen.setCursor(pane.top + 1 + static_cast<int>(line), col);
}

// The edit's mode on the key bar (F2 names the mode it switches to), in
// the title line and by the cursor's shape (a block while inserting), for
// as long as the edit runs.
class ModeShown {
 public:
  ModeShown(Frame& frame, KeyBar& bar, Screen& screen)
      : frame_(frame), bar_(bar), screen_(screen) {}
  ~ModeShown() {
    frame_.setTitleNote({});
    setKeyLabel(bar_, 2, "", 0);
    screen_.setCursorShape(CursorShape::Underline);
  }
  ModeShown(const ModeShown&) = delete;
  ModeShown& operator=(const ModeShown&) = delete;
  void show(bool inserting, bool appending) const {
    frame_.setTitleNote(appending ? "Insert at the end" : inserting ? "Insert" : "Overwrite");
    setKeyLabel(bar_, 2, inserting ? "Ovrwrt" : "Insert", 1);
    screen_.setCursorShape(editCursorShape(inserting));
  }

 private:
  Frame& frame_;
  KeyBar& bar_;
  Screen& screen_;
};

// A left click on a byte of the edited dump moves the edit there, into the
// column clicked; clicks elsewhere and other buttons do nothing.
void clickWhileEditing(DumpViewing& p, ViewMode mode, DumpEditor& editor, const MouseReport& m) {
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return;
  const std::optional<int> row = p.frame.paneRow(mode, m);
  DumpContext c = dumpContext(p, mode);
  const std::optional<FileOffset> at = row ? byteAt(c, *row, m.col) : std::nullopt;
  if (at) editor.clickAt(c, *at, inCharColumn(c, m.col));
}

// F10: Y writes, N drops, anything else goes on editing.
enum class Leave { Write, Drop, Stay };
Leave askLeave(Console& c) {
  switch (replyOf(messageBox(c, kWriteQuestion, "", c.messages.text(msg::YesNo), 0))) {
    case Reply::Yes: return Leave::Write;
    case Reply::No: return Leave::Drop;
    default: return Leave::Stay;
  }
}

}  // namespace

bool writeTypedBytes(const std::string& viewedName, FileWindow& file,
                     const std::map<FileOffset, std::uint8_t>& typed) {
  if (typed.empty()) return true;
  JournalCommand undoEntry(file.journal(), "Edit");
  undoEntry.changes = typed.size();
  bool ok = true;
  std::vector<std::uint8_t> run;
  for (auto it = typed.begin(); ok && it != typed.end();) {
    const FileOffset start = it->first;
    run.clear();
    for (FileOffset next = start; it != typed.end() && it->first == next; ++it, ++next)
      run.push_back(it->second);
    ok = changeFile(viewedName, file, run.data(), start, static_cast<std::uint32_t>(run.size()),
                    kNoStatusBox, WriteReach::InsideFile, Commit::Later) == ChangeResult::Written;
  }
  // Whatever part was written is committed, so the disk holds what the
  // journal says it does.
  ok = commitWrites(file) && ok;
  file.clearWriteFailed();
  reloadWindow(file);
  return ok;
}

// The hex dump with its characters beside the hex edits in either column:
// F3 (and Tab) moves between them, and its label names the other one. The
// column the edit ends in is where the cursor stays.
class ColumnShown {
 public:
  ColumnShown(KeyBar& bar, DumpView& view, const DumpEditor& editor)
      : bar_(bar), view_(view), editor_(editor) {}
  ~ColumnShown() {
    setKeyLabel(bar_, 3, "", 0);
    if (editor_.switchable()) view_.cursorInChars = editor_.kind() == DumpEditKind::Characters;
  }
  ColumnShown(const ColumnShown&) = delete;
  ColumnShown& operator=(const ColumnShown&) = delete;
  void show() const {
    if (editor_.switchable())
      setKeyLabel(bar_, 3, editor_.kind() == DumpEditKind::HexDigits ? "Chars " : "HexDig", 1);
  }

 private:
  KeyBar& bar_;
  DumpView& view_;
  const DumpEditor& editor_;
};

DumpEditor editorFor(ViewMode mode, const DumpView& view) {
  if (mode != ViewMode::HexDump) return DumpEditor(DumpEditKind::Characters);
  if (!hasCharColumn(view)) return DumpEditor(DumpEditKind::HexDigits);
  return DumpEditor(view.cursorInChars ? DumpEditKind::Characters : DumpEditKind::HexDigits, true);
}

void editDumpBytes(DumpViewing& p, ViewMode mode, const TypedInserts& inserts) {
  ViewedFile& f = p.viewedFile;
  DumpEditor editor = editorFor(mode, dumpViewFor(p, mode));
  const ColumnShown columnShown(p.console.bars.dumpEdit.plain, dumpViewFor(p, mode), editor);
  const DumpOverlay overlay{&editor.typed(),
                            p.layout.pane(ViewMode::StructureView).colour(PaneRole::Edit)};
  EditShown shown(p.console.screen, dumpViewFor(p, mode), overlay);
  // Every typed key counts, however fast it came, the first ones too.
  ModalInput input = p.frame.input(&p.console.bars.dumpEdit, true, TypeAhead::Keep);
  KeyBar& bar = p.console.bars.dumpEdit.plain;
  // The key bar names the other mode, the title line the one in force.
  const ModeShown modeShown(p.frame, bar, p.console.screen);
  auto draw = [&] {
    f.mark.start = f.cursor;
    f.mark.length = 1;
    modeShown.show(editor.inserting(), editor.appending(dumpContext(p, mode)));
    columnShown.show();
    refreshDumpView(p, mode, LabelUpdate::Keep);
    p.frame.redraw();
    placeCursor(p, mode, editor);
  };
  runModal(p.console, input, draw, [&](const InputEvent& e) {
    if (e.isMouse()) {
      clickWhileEditing(p, mode, editor, e.mouse);
      return false;
    }
    if (!e.isKey()) return false;
    const KeyCode k = e.key;
    if (k == key::F1 || k == key::ALTH) {
      p.help.show(helpSectionName(mode));
      return false;
    }
    DumpContext c = dumpContext(p, mode);
    if ((k == key::INS || k == key::F2) && !inserts.insert) {
      p.console.keyboard.beep();
      return false;
    }
    switch (editor.key(c, k)) {
      case DumpEditStep::Go: break;
      case DumpEditStep::Insert: {
        const FileOffset at = editor.insertAt(c);
        if (inserts.insert(at, editor.insertValue())) {
          DumpContext after = dumpContext(p, mode);
          editor.inserted(after, at);
        }
        break;
      }
      case DumpEditStep::Amend:
        if (inserts.amend(f.cursor, editor.insertValue())) {
          DumpContext after = dumpContext(p, mode);
          editor.amended(after);
        }
        break;
      case DumpEditStep::Beep: p.console.keyboard.beep(); break;
      case DumpEditStep::Discard: return true;
      case DumpEditStep::Write:
        (void)writeTypedBytes(p.viewedName, f.file, editor.typed());
        return true;
      case DumpEditStep::AskWrite:
        switch (askLeave(p.console)) {
          case Leave::Stay: break;
          case Leave::Write:
            // A failed write keeps the program running, so that the user sees why.
            if (!writeTypedBytes(p.viewedName, f.file, editor.typed())) return true;
            p.console.keyboard.pushKey(key::F10);
            return true;
          case Leave::Drop: p.console.keyboard.pushKey(key::F10); return true;
        }
        break;
    }
    return false;
  });
}

}  // namespace bwx
