#pragma once
// KeyDecoder: turns the bytes a terminal sends into input events (keys as
// KeyCodes, pasted characters, mouse reports), and
// tracks which modifier keys are held where the terminal reports them (the
// kitty keyboard protocol). Pure: the caller passes the clock in, so the
// lone-Esc timeout is explicit and testable.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/key_codes.h"
#include "platform/input_event.h"

namespace bwx {

// How bytes 0x80..0xFF from the terminal are to be read.
enum class InputEncoding { Utf8, Latin1 };

// Settings of a decoder.
struct KeyDecoderOptions {
  // The terminal's erase character (termios VERASE): that byte is Backspace,
  // the other of 0x08 and 0x7F is Ctrl+Backspace.
  std::uint8_t erase = 0x7F;
  InputEncoding encoding = InputEncoding::Utf8;
  // An Esc followed by a key within this time is Alt+key; alone it is Esc.
  int escTimeoutMs = 50;
  // A started escape sequence that stops arriving is dropped after this.
  int sequenceTimeoutMs = 300;
};

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  // Adds bytes read at time nowMs (a monotonic clock in milliseconds).
  void feed(std::string_view bytes, std::uint64_t nowMs);
  // Resolves a held-back incomplete sequence once its time is up.
  void expire(std::uint64_t nowMs);
  // When expire() will resolve the held-back bytes, if any are held back.
  std::optional<std::uint64_t> deadline() const;

  bool hasEvent() const { return !events_.empty(); }
  InputEvent takeEvent();
  // The next key's code, typed or pasted, skipping other events; 0 when
  // there is none.
  KeyCode takeKey();
  // True when the next event is a character of a bracketed paste.
  bool nextKeyPasted() const {
    return !events_.empty() && events_.front().kind == InputEvent::Kind::Paste;
  }
  // Drops the typed keys decoded so far; pasted text, mouse reports (the
  // rest of a drag must not be lost while the screen follows its start),
  // modifier state and held-back bytes stay.
  void discardKeys();

  // kShiftCtrl, kShiftAlt and kShiftShift for the modifier keys held at the
  // last report.
  unsigned heldModifiers() const;
  // True once after heldModifiers() changed.
  bool takeModifierChange();

  // Answers to the start-up queries: the kitty flags report (CSI ? n u)
  // and the primary device attributes (CSI ? ... c) that end the answers.
  bool kittyReported() const { return kittyReported_; }
  bool takeDeviceAttributes();
  // The cursor style (DECSCUSR number) the terminal reported, if it did.
  std::optional<int> cursorStyle() const { return cursorStyle_; }
  // The column of the last cursor position report on a row other than the
  // first (a report on row 1 cannot be told from a modified F3).
  std::optional<int> reportedColumn() const { return reportedColumn_; }
  // What the terminal answered for a private mode (DECRQM: 0 unknown to it,
  // 1 set, 2 reset, 3 set for good, 4 reset for good), if it answered.
  std::optional<int> modeState(int mode) const;
  // xterm's modifyOtherKeys value, if the terminal reported it.
  std::optional<int> modifyOtherKeys() const { return modifyOtherKeys_; }
  // The terminal reported a 24-bit colour back as it was set.
  bool directColourReported() const { return directColour_; }

 private:
  struct Parsed;
  struct Press;

  // What is left to throw away of a sequence that outgrew the held-back
  // limit: its remaining parameter bytes and its final byte.
  enum class Overlong : std::uint8_t { None, Csi, Ss3 };

  void parseBuffer(std::uint64_t nowMs);
  std::size_t skipOverlong(std::size_t pos);
  void resolveTimedOut();
  Parsed parseAt(std::size_t pos) const;
  Parsed parseEsc(std::size_t pos) const;
  Parsed parseCsi(std::size_t start, std::size_t p) const;
  Parsed tildeKey(char final, int number, Press press, std::size_t length) const;
  Parsed otherKey(int code, Press press, std::size_t length) const;
  Parsed kittyKey(int number, Press press, std::size_t length) const;
  Parsed parseSs3(std::size_t start, std::size_t p) const;
  Parsed parsePlain(std::size_t pos) const;
  Parsed parseDcs(std::size_t start) const;
  void apply(const Parsed& parsed);
  void applyPress(const Press& press);

  KeyDecoderOptions options_;
  std::string buffer_;
  std::uint64_t lastByteMs_ = 0;
  std::deque<InputEvent> events_;
  bool pasting_ = false;               // between the start and the end mark of a paste
  bool ctrlKeys_[2] = {false, false};  // left, right
  bool altKeys_[2] = {false, false};
  bool shiftKeys_[2] = {false, false};
  bool modifierChanged_ = false;
  bool kittyReported_ = false;
  bool deviceAttributes_ = false;
  std::optional<int> cursorStyle_;
  std::optional<int> reportedColumn_;
  std::map<int, int> modeStates_;
  std::optional<int> modifyOtherKeys_;
  bool directColour_ = false;
  Overlong overlong_ = Overlong::None;
};

}  // namespace bwx
