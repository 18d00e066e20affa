#pragma once
// TerminalPlatform: the Platform on a real terminal. It owns the terminal
// between saveConsole and restoreConsole (raw mode, alternate screen, cursor,
// keyboard protocol modes) and gives it back on every exit, signals included.

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/colour_palette.h"
#include "platform/platform.h"

namespace bwx {

class TerminalPlatform : public Platform {
 public:
  // Opens the controlling terminal and reads the locale; writes nothing.
  TerminalPlatform();
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  TermSize size() override;
  bool outputIsTerminal() override;
  void setColourChoice(ColourChoice choice) override;
  void saveConsole() override;
  void restoreConsole() override;

  void writeCells(int row, int col, const Cell* cells, int count) override;
  void setCursor(int row, int col) override;
  void setCursorVisible(bool visible) override;
  void setCursorShape(CursorShape shape) override;
  void flush() override;

  InputEvent waitEvent(int timeoutMs) override;
  std::optional<InputEvent> pollEvent() override;
  void discardInput() override;
  void setMouseReporting(bool on) override;
  unsigned shiftState() override;

  void bell() override;
  void setClipboard(std::string_view text) override;
  std::uint32_t nowSeconds() override;

 private:
  struct State;
  void enterTerminalModes(std::string_view init);
  void detectKitty();
  ColourDepth colourDepth() const;
  bool waitForAnswers(std::uint64_t end);
  void readAvailable();
  bool shiftChanged();
  void drainSignals();
  void noteResize();
  void suspend();
  void resume();

  std::unique_ptr<State> s_;
};

}  // namespace bwx
