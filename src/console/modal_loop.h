#pragma once
// The one road by which views and dialogs take input: a modal loop draws,
// waits for the next key or mouse report with its key bar shown (the bar
// following the held modifier), hands the event to its step, and goes on
// until the step says it is done. Resizes, modifier changes and, where no
// text is taken, pasted text are dealt with on the way.

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/input_event.h"

namespace bwx {

class Console;
struct KeyBarSet;

// Whether the wait drops keys typed before it began: a command key must
// not act on keys typed while the last command worked, but a text being
// typed must lose none.
enum class TypeAhead { Discard, Keep };

struct ModalInput {
  // The bar set shown while waiting; nullptr: the blank one.
  const KeyBarSet* bars = nullptr;
  // False for a box that leaves the bar as it stands.
  bool showBar = true;
  // Pasted text comes as typed where the loop takes text, and is dropped
  // as a whole elsewhere.
  bool takesText = false;
  TypeAhead typeAhead = TypeAhead::Discard;
  // Called after a resize was noted on the screen, to repaint for it;
  // empty: the screen goes out again as it stands, the new size waiting
  // for the next full redraw.
  std::function<void()> onResize;
  // How long a wait may last before it ends with a TimedOut event, for a
  // loop that has work of its own going on; -1: as long as it takes.
  int timeoutMs = -1;
};

// Waits for the next key, pasted character (where text is taken) or mouse
// report, as the loop's input says.
[[nodiscard]] InputEvent nextModalEvent(Console& console, const ModalInput& input);

// Runs draw, then step with the next event, until step is done: a step
// that returns bool is done at true (and runModal returns nothing), one
// that returns std::optional<R> is done at a value (and runModal returns
// it). The step may change input for the waits that follow.
template <class Draw, class Step>
auto runModal(Console& console, ModalInput& input, Draw&& draw, Step&& step) {
  using Result = std::invoke_result_t<Step&, const InputEvent&>;
  for (;;) {
    draw();
    const InputEvent event = nextModalEvent(console, input);
    if constexpr (std::is_same_v<Result, bool>) {
      if (step(event)) return;
    } else {
      if (Result done = step(event)) return std::move(*done);
    }
  }
}

// A loop that has nothing to draw between events.
inline void drawNothing() {}

}  // namespace bwx
