#include "console/modal_loop.h"

#include "console/console.h"

namespace bwx {
namespace {

const KeyBar* barFor(const KeyBarSet& bars, unsigned shiftState) {
  if (shiftState & kShiftCtrl) return &bars.ctrl;
  if (shiftState & kShiftAlt) return &bars.alt;
  return &bars.plain;
}

}  // namespace

InputEvent nextModalEvent(Console& c, const ModalInput& input) {
  const KeyBarSet& bars = input.bars ? *input.bars : c.bars.blank;
  Keyboard& kb = c.keyboard;
  for (;;) {
    // Once at the start, and again after a resize redrew the screen.
    if (input.showBar) drawKeyBar(c, bars.plain);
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
        case InputEvent::Kind::Key:
        case InputEvent::Kind::Mouse: return *e;
        case InputEvent::Kind::Paste:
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
