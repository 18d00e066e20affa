#pragma once
// An in-memory platform for tests: a screen of any size read back as text
// rows or cell by cell, a script of keys with shift states and callbacks
// between them, a clock the test moves, and a bell counter.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace bwx {

// Thrown when the program asks for a key after the script has run out, so a
// test that forgot to quit fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class FakePlatform : public Platform {
 public:
  explicit FakePlatform(int rows = 25, int cols = 80);

  // --- script -----------------------------------------------------------
  // Appends keys in the textual notation of the key-name table, for example
  // "F2 DOWN DOWN ENTER ESCAPE". A word of one character is that character;
  // "'text'" types each character of text; 0xNNNN is a raw KeyCode.
  void keys(const std::string& script);
  void key(std::uint16_t code);
  // Keys that count as typed before the program looks (pollEvent sees
  // them without a wait). Scripted keys are otherwise typed only when the
  // program waits for input.
  void typeAhead(const std::string& script);
  // Text pasted at this point of the script: each byte a character key
  // that is there at once and reads as pasted.
  void paste(const std::string& text);
  // From this point of the script on, the shift state reads as given.
  void shift(unsigned state);
  // Runs fn when the script reaches this point (the program is waiting
  // for a key then), for example to look at the screen.
  void call(std::function<void()> fn);
  // Changes the terminal size when the script reaches this point.
  void resize(int rows, int cols);
  // A mouse report at this point of the script.
  void mouse(MouseReport report);
  bool scriptDone() const { return script_.empty(); }
  // Keys typed while the program works, between two looks for input: put
  // in front of the rest of the script as type-ahead. For calling from a
  // hook below.
  void typeNow(const std::string& script);
  // Runs fn at every flush (the program sends a notice out before long
  // work) or every bell, for a test to look at what no key waits on, or
  // to type at that moment.
  void onFlush(std::function<void()> fn) { onFlush_ = std::move(fn); }
  void onBell(std::function<void()> fn) { onBell_ = std::move(fn); }

  // --- what the program showed -------------------------------------------
  Cell cell(int row, int col) const { return cells_[row * cols_ + col]; }
  // One screen row as text; characters 0 show as blanks, others as their
  // byte (code-page-437 bytes above 0x7F are kept as they are).
  std::string row(int r) const;
  std::string screenText() const;  // all rows joined with '\n'
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }
  CursorShape cursorShape() const { return cursorShape_; }
  int bells() const { return bells_; }
  // Every text handed to the clipboard, in order.
  const std::vector<std::string>& clipboard() const { return clipboard_; }
  bool consoleSaved() const { return saved_; }
  int writeCalls() const { return writeCalls_; }

  // --- clock ---------------------------------------------------------------
  void setTime(std::uint32_t seconds) { now_ = seconds; }
  void advance(std::uint32_t seconds) { now_ += seconds; }

  // --- Platform -------------------------------------------------------------
  TermSize size() override { return {rows_, cols_}; }
  bool outputIsTerminal() override { return outputIsTerminal_; }
  void setOutputIsTerminal(bool yes) { outputIsTerminal_ = yes; }
  void saveConsole() override { saved_ = true; }
  void restoreConsole() override { saved_ = false; }
  void writeCells(int row, int col, const Cell* cells, int count) override;
  void setCursor(int row, int col) override;
  void setCursorVisible(bool visible) override { cursorVisible_ = visible; }
  void setCursorShape(CursorShape shape) override { cursorShape_ = shape; }
  void flush() override {
    if (onFlush_) onFlush_();
  }
  InputEvent waitEvent(int timeoutMs) override;
  std::optional<InputEvent> pollEvent() override;
  void discardInput() override;
  void setMouseReporting(bool on) override { mouseReporting_ = on; }
  bool mouseReporting() const { return mouseReporting_; }
  unsigned shiftState() override { return shift_; }
  void bell() override {
    ++bells_;
    if (onBell_) onBell_();
  }
  void setClipboard(std::string_view text) override { clipboard_.emplace_back(text); }
  std::uint32_t nowSeconds() override { return now_; }

 private:
  struct Event {
    enum Kind { Key, Mouse, Shift, Call, Resize } kind;
    explicit Event(Kind k, std::uint16_t c = 0) : kind(k), code(c) {}
    std::uint16_t code = 0;
    unsigned shift = 0;
    int rows = 0, cols = 0;
    bool typedAhead = false;
    bool pasted = false;
    MouseReport report{};
    std::function<void()> fn;
    bool isInput() const { return kind == Key || kind == Mouse; }
    InputEvent event() const;
  };
  // Applies the non-input events at the head of the script, one a call.
  void runPending();
  // Takes the input event at the head of the script.
  InputEvent takeInput();

  int rows_, cols_;
  std::vector<Cell> cells_;
  std::deque<Event> script_;
  unsigned shift_ = 0;
  std::uint32_t now_ = 1000;
  int bells_ = 0;
  std::vector<std::string> clipboard_;
  int writeCalls_ = 0;
  bool outputIsTerminal_ = true;
  int cursorRow_ = 0, cursorCol_ = 0;
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::Underline;
  bool saved_ = false;
  bool mouseReporting_ = true;
  bool resized_ = false;  // a resize no wait has reported yet
  std::function<void()> onFlush_, onBell_;
};

}  // namespace bwx
