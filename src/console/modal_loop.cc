#include "console/modal_loop.h"

#include "console/console.h"

namespace bwx {
namespace {

const KeyBar* barFor(const KeyBarSet& bars, unsigned shiftState) {
  if (shiftState & kShiftCtrl) return &bars.ctrl;
  if (shiftState & kShiftAlt) return &bars.alt;
  if ((shiftState & kShiftShift) && hasLabels(bars.shift)) return &bars.shift;
  return &bars.plain;
}

// The one key of the Shift bars that has a code of its own.
constexpr int kShiftKey = 7;

// What a mouse report means before any view or dialog looks at it: a left
// click on a key bar label is that key (Ctrl, Alt or Shift held with the
// click, or on the keyboard, pick their bar), and one outside the open
// window closes it as Esc would.
InputEvent translated(Console& c, const ModalInput& input, const InputEvent& e) {
  const MouseReport& m = e.mouse;
  if (m.action != MouseAction::Press || m.button != MouseButton::Left) return e;
  Screen& s = c.screen;
  const int key = input.showBar && m.row == s.lastRow() ? keyAtColumn(s.columns(), m.col) : 0;
  if (key != 0) {
    const int k = key - 1;
    const unsigned held = c.platform.shiftState();
    if ((m.modifiers & kMouseCtrl) || (held & kShiftCtrl))
      return InputEvent::typed(static_cast<KeyCode>(key::CTRLF1 + k));
    if ((m.modifiers & kMouseAlt) || (held & kShiftAlt))
      return InputEvent::typed(static_cast<KeyCode>(key::ALTF1 + k));
    const KeyBarSet& bars = input.bars ? *input.bars : c.bars.blank;
    if (((m.modifiers & kMouseShift) || (held & kShiftShift)) && hasLabels(bars.shift))
      return key == kShiftKey ? InputEvent::typed(key::SHIFTF7) : e;
    return InputEvent::typed(static_cast<KeyCode>(key::F1 + k));
  }
  if (!s.insideTopWindow(m.row, m.col)) return InputEvent::typed(key::ESCAPE);
  return e;
}

}  // namespace

InputEvent nextModalEvent(Console& c, const ModalInput& input) {
  const KeyBarSet& bars = input.bars ? *input.bars : c.bars.blank;
  Keyboard& kb = c.keyboard;
  for (;;) {
    // Once at the start, and again after a resize redrew the screen.
    if (input.showBar) drawKeyBar(c, bars.plain);
    c.status.draw(c.screen, c.colours[Role::StatusBox]);
    if (input.typeAhead == TypeAhead::Discard) kb.discardTypeAhead();
    const KeyBar* shown = &bars.plain;
    bool resized = false;
    while (!resized) {
      std::optional<InputEvent> e = kb.pollEvent();
      if (!e) {
        const KeyBar* wanted = barFor(bars, c.platform.shiftState());
        if (input.showBar && wanted != shown) {
          drawKeyBar(c, *wanted);
          shown = wanted;
        }
        e = kb.nextEvent(input.timeoutMs);
      }
      switch (e->kind) {
        case InputEvent::Kind::Key: c.status.clear(c.screen); return *e;
        case InputEvent::Kind::Mouse: c.status.clear(c.screen); return translated(c, input, *e);
        case InputEvent::Kind::Paste:
          c.status.clear(c.screen);
          if (input.takesText) return *e;
          break;
        case InputEvent::Kind::Resized:
          c.screen.noteResize(c.platform.size());
          if (input.onResize) input.onResize();
          else c.screen.flushScreen();
          resized = true;
          break;
        case InputEvent::Kind::TimedOut:
          if (input.timeoutMs >= 0) return *e;
          break;
        case InputEvent::Kind::ModifiersChanged: break;
      }
    }
  }
}

}  // namespace bwx
