/*
 * Plays a scripted session in place of a real terminal: input, shift states, resizes and callbacks
 * wait in one queue, script_, and what the program draws lands in a cell array that can be read
 * back as text. waitEvent and pollEvent take input from the front of the queue, while runPending
 * carries out the other events. Everything happens in queue order, so a resize changes the screen
 * only once the events before it are consumed.
 */
#include "platform/fake_platform.h"

#include "base/key_names.h"

namespace bwx {

FakePlatform::FakePlatform(int rows, int cols)
    : rows_(rows), cols_(cols), cells_(static_cast<std::size_t>(rows) * cols) {}

void FakePlatform::keys(const std::string& script) {
  for (KeyCode k : parseKeys(script)) key(k);
}

void FakePlatform::key(std::uint16_t code) { script_.push_back(Event(Event::Key, code)); }

void FakePlatform::typeAhead(const std::string& script) {
  for (KeyCode k : parseKeys(script)) {
    Event e(Event::Key, k);
    e.typedAhead = true;
    script_.push_back(std::move(e));
  }
}

// Pushing to the front in reverse keeps the script's order: for "ab", b goes in first and then a,
// ahead of all that was queued.
void FakePlatform::typeNow(const std::string& script) {
  const std::vector<KeyCode> keys = parseKeys(script);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
    Event e(Event::Key, *k);
    e.typedAhead = true;
    script_.push_front(std::move(e));
  }
}

void FakePlatform::paste(const std::string& text) {
  for (char ch : text) {
    // Without the cast, a byte of 0x80 or more would sign-extend where char is signed and become a
    // different key code.
    Event e(Event::Key, static_cast<std::uint8_t>(ch));
    e.typedAhead = e.pasted = true;
    script_.push_back(std::move(e));
  }
}

void FakePlatform::shift(unsigned state) {
  Event e(Event::Shift);
  e.shift = state;
  script_.push_back(std::move(e));
}

void FakePlatform::call(std::function<void()> fn) {
  Event e(Event::Call);
  e.fn = std::move(fn);
  script_.push_back(std::move(e));
}

void FakePlatform::resize(int rows, int cols) {
  Event e(Event::Resize);
  e.rows = rows;
  e.cols = cols;
  script_.push_back(std::move(e));
}

void FakePlatform::mouse(MouseReport report) {
  Event e(Event::Mouse);
  e.report = report;
  script_.push_back(std::move(e));
}

InputEvent FakePlatform::Event::event() const {
  if (kind == Mouse) return InputEvent::of(report);
  return pasted ? InputEvent::pasted(code) : InputEvent::typed(code);
}

std::string FakePlatform::row(int r) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) {
    std::uint8_t ch = cells_[r * cols_ + c].ch;
    s.push_back(ch == 0 ? ' ' : static_cast<char>(ch));
  }
  return s;
}

std::string FakePlatform::screenText() const {
  std::string s;
  for (int r = 0; r < rows_; ++r) {
    if (r) s.push_back('\n');
    s += row(r);
  }
  return s;
}

void FakePlatform::writeCells(int row, int col, const Cell* cells, int count) {
  // Counts calls, not cells, so a write that falls wholly off the screen counts too.
  ++writeCalls_;
  for (int i = 0; i < count; ++i) {
    int c = col + i;
    if (row < 0 || row >= rows_ || c < 0 || c >= cols_) continue;
    cells_[row * cols_ + c] = cells[i];
  }
}

void FakePlatform::setCursor(int row, int col) {
  cursorRow_ = row;
  cursorCol_ = col;
}

void FakePlatform::runPending() {
  // One non-input event per poll, so a caller polling between keys sees
  // each shift state at least once.
  if (script_.empty() || script_.front().isInput()) return;
  // The event leaves the queue before it runs, because a callback may itself call typeNow and put
  // keys at the front.
  Event e = std::move(script_.front());
  script_.pop_front();
  switch (e.kind) {
    case Event::Shift: shift_ = e.shift; break;
    case Event::Call: e.fn(); break;
    case Event::Resize:
      rows_ = e.rows;
      cols_ = e.cols;
      cells_.assign(static_cast<std::size_t>(rows_) * cols_, Cell{});
      resized_ = true;
      break;
    case Event::Key:
    case Event::Mouse: break;
  }
}

InputEvent FakePlatform::takeInput() {
  InputEvent e = script_.front().event();
  script_.pop_front();
  return e;
}

InputEvent FakePlatform::waitEvent(int) {
  if (!resized_ && !script_.empty() && !script_.front().isInput()) {
    const Event::Kind kind = script_.front().kind;
    runPending();
    if (kind == Event::Shift) return InputEvent::only(InputEvent::Kind::ModifiersChanged);
    if (kind == Event::Call) {
      // Keys the callback typed ahead are delivered by this same wait; if none are at the front,
      // the wait reports a timeout.
      if (std::optional<InputEvent> e = pollEvent()) return *e;
      return InputEvent::only(InputEvent::Kind::TimedOut);
    }
  }
  // Reached straight after a queued resize, or when an earlier runPending call applied one; it is
  // reported once, before further input.
  if (resized_) {
    resized_ = false;
    return InputEvent::only(InputEvent::Kind::Resized);
  }
  if (script_.empty()) throw ScriptExhausted();
  return takeInput();
}

// Input not marked typedAhead stays queued here and is left for waitEvent.
std::optional<InputEvent> FakePlatform::pollEvent() {
  if (script_.empty() || !script_.front().isInput() || !script_.front().typedAhead)
    return std::nullopt;
  return takeInput();
}

// Stops at the first event that is not a typed-ahead key, or is pasted: with a and b typed ahead,
// then c pasted, then d typed ahead, only a and b go.
void FakePlatform::discardInput() {
  while (!script_.empty() && script_.front().kind == Event::Key && script_.front().typedAhead &&
         !script_.front().pasted)
    script_.pop_front();
}

}  // namespace bwx
