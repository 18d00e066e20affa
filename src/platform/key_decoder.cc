#include "platform/key_decoder.h"

#include <array>
#include <string_view>

#include "platform/glyphs.h"
#include "platform/platform.h"

namespace bwx {
namespace {

constexpr char kEsc = 0x1B;

// Modifier bits as terminals encode them (the parameter minus one).
constexpr unsigned kModShift = 1, kModAlt = 2, kModCtrl = 4;
constexpr unsigned kModLocks = 64 | 128;  // Caps Lock and Num Lock never matter

// The keys that are not characters. F1..F12 follow each other.
enum class Named : std::uint8_t {
  None,
  Up,
  Down,
  Right,
  Left,
  Home,
  End,
  Ins,
  Del,
  PgUp,
  PgDn,
  Tab,
  Enter,
  Backspace,
  Escape,
  F1,
  F12 = F1 + 11,
};

constexpr Named fkey(int n) { return static_cast<Named>(static_cast<int>(Named::F1) + n - 1); }

// Which KeyCode a named key gives alone, with Shift, with Ctrl, with Alt;
// 0 where a PC keyboard has no code the program could use.
struct NamedRow {
  Named key;
  KeyCode plain, shift, ctrl, alt;
};

constexpr NamedRow kNamedRows[] = {
    {Named::Up, key::UP, key::UP, 0, 0},
    {Named::Down, key::DOWN, key::DOWN, 0, 0},
    {Named::Right, key::RIGHT, key::RIGHT, key::CTRLRIGHT, 0},
    {Named::Left, key::LEFT, key::LEFT, key::CTRLLEFT, 0},
    {Named::Home, key::HOME, key::HOME, key::CTRLHOME, 0},
    {Named::End, key::END, key::END, key::CTRLEND, 0},
    {Named::Ins, key::INS, key::INS, key::CTRLINS, 0},
    {Named::Del, key::DEL, key::DEL, 0, 0},
    {Named::PgUp, key::PGUP, key::PGUP, key::CTRLPGUP, 0},
    {Named::PgDn, key::PGDOWN, key::PGDOWN, key::CTRLPGDOWN, 0},
    {Named::Tab, key::TAB, key::BACKTAB, 0, 0},
    {Named::Enter, key::ENTER, key::ENTER, key::CTRLENTER, 0},
    {Named::Backspace, key::BACKSPACE, key::BACKSPACE, key::CTRLBACKSPACE, key::ALTBACKSPACE},
    {Named::Escape, key::ESCAPE, key::ESCAPE, 0, 0},
    {fkey(11), key::F11, 0, 0, 0},
    {fkey(12), key::F12, 0, 0, 0},
};

KeyCode namedCode(Named k, unsigned mods) {
  if (k >= Named::F1 && k < fkey(11)) {
    int i = static_cast<int>(k) - static_cast<int>(Named::F1);
    const KeyCode row[4] = {static_cast<KeyCode>(key::F1 + i), static_cast<KeyCode>(0xFF54 + i),
                            static_cast<KeyCode>(key::CTRLF1 + i),
                            static_cast<KeyCode>(key::ALTF1 + i)};
    if (mods == 0) return row[0];
    if (mods == kModShift) return row[1];
    if ((mods & ~kModShift) == kModCtrl) return row[2];
    if ((mods & ~kModShift) == kModAlt) return row[3];
    return 0;
  }
  if (k == Named::Backspace && mods == (kModAlt | kModShift)) return key::ALTSHIFTBACKSPACE;
  for (const NamedRow& r : kNamedRows) {
    if (r.key != k) continue;
    if (mods == 0) return r.plain;
    if (mods == kModShift) return r.shift;
    if ((mods & ~kModShift) == kModCtrl) return r.ctrl;
    if ((mods & ~kModShift) == kModAlt) return r.alt;
    return 0;
  }
  return 0;
}

// Alt+letter and Alt+digit give the PC scan code of that key.
KeyCode altCharCode(char32_t ch) {
  static constexpr std::uint8_t kLetterScan[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (ch >= 'A' && ch <= 'Z') ch += 0x20;
  if (ch >= 'a' && ch <= 'z') return static_cast<KeyCode>(0xFF00 + kLetterScan[ch - 'a']);
  if (ch >= '1' && ch <= '9') return static_cast<KeyCode>(0xFF78 + (ch - '1'));
  if (ch == '0') return 0xFF81;
  return 0;
}

KeyCode ctrlCharCode(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 0x20;
  if ((ch >= 'a' && ch <= 'z') || (ch >= '[' && ch <= '_')) return static_cast<KeyCode>(ch & 0x1F);
  return 0;
}

// The kitty protocol's numbers for keypad keys that are not text.
Named kittyKeypadNamed(int code) {
  switch (code) {
    case 57414: return Named::Enter;
    case 57417: return Named::Left;
    case 57418: return Named::Right;
    case 57419: return Named::Up;
    case 57420: return Named::Down;
    case 57421: return Named::PgUp;
    case 57422: return Named::PgDn;
    case 57423: return Named::Home;
    case 57424: return Named::End;
    case 57425: return Named::Ins;
    case 57426: return Named::Del;
    default: return Named::None;
  }
}

// The "CSI n ~" numbers. F13..F20 are what rxvt and the Linux console send
// for Shift+F3..Shift+F10.
struct TildeRow {
  int number;
  Named key;
  unsigned extraMods;
};

constexpr TildeRow kTildeRows[] = {
    {1, Named::Home, 0},       {2, Named::Ins, 0},       {3, Named::Del, 0},
    {4, Named::End, 0},        {5, Named::PgUp, 0},      {6, Named::PgDn, 0},
    {7, Named::Home, 0},       {8, Named::End, 0},       {11, fkey(1), 0},
    {12, fkey(2), 0},          {13, fkey(3), 0},         {14, fkey(4), 0},
    {15, fkey(5), 0},          {17, fkey(6), 0},         {18, fkey(7), 0},
    {19, fkey(8), 0},          {20, fkey(9), 0},         {21, fkey(10), 0},
    {23, fkey(11), 0},         {24, fkey(12), 0},        {25, fkey(3), kModShift},
    {26, fkey(4), kModShift},  {28, fkey(5), kModShift}, {29, fkey(6), kModShift},
    {31, fkey(7), kModShift},  {32, fkey(8), kModShift}, {33, fkey(9), kModShift},
    {34, fkey(10), kModShift},
};

// Final bytes of CSI and SS3 forms that name a key by letter.
Named letterNamed(char final) {
  switch (final) {
    case 'A': return Named::Up;
    case 'B': return Named::Down;
    case 'C': return Named::Right;
    case 'D': return Named::Left;
    case 'H': return Named::Home;
    case 'F': return Named::End;
    case 'P': return fkey(1);
    case 'Q': return fkey(2);
    case 'R': return fkey(3);
    case 'S': return fkey(4);
    default: return Named::None;
  }
}

// Parameters of a CSI sequence: fields split by ';', sub-fields by ':'.
struct CsiParams {
  static constexpr int kFields = 4, kSubs = 4;
  std::array<std::array<int, kSubs>, kFields> value{};
  int fields = 0;

  CsiParams() {
    for (auto& f : value) f.fill(-1);
  }
  int get(int field, int sub, int fallback) const {
    if (field >= kFields || sub >= kSubs || value[field][sub] < 0) return fallback;
    return value[field][sub];
  }
};

CsiParams parseParams(std::string_view s) {
  CsiParams p;
  int field = 0, sub = 0;
  p.fields = s.empty() ? 0 : 1;
  for (char c : s) {
    if (c == ';') {
      ++field, sub = 0, ++p.fields;
    } else if (c == ':') {
      ++sub;
    } else if (c >= '0' && c <= '9' && field < CsiParams::kFields && sub < CsiParams::kSubs) {
      int& v = p.value[field][sub];
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 0x10FFFF) v = 0x10FFFF;
    }
  }
  return p;
}

// A mouse report's button byte (SGR and X10 alike, X10's less 32): the
// button in the low two bits (3: none, or a release in X10), then Shift,
// Alt, Ctrl, motion and wheel bits. col and row count from 1. Horizontal
// wheels, the extra buttons and motion with no button held give nothing.
std::optional<MouseReport> mouseReport(int code, int col, int row, bool released) {
  if (code < 0 || col < 1 || row < 1 || (code & 128)) return std::nullopt;
  MouseReport m;
  m.col = col - 1;
  m.row = row - 1;
  if (code & 4) m.modifiers |= kMouseShift;
  if (code & 8) m.modifiers |= kMouseAlt;
  if (code & 16) m.modifiers |= kMouseCtrl;
  const int button = code & 3;
  if (code & 64) {
    if (button > 1 || (code & 32)) return std::nullopt;
    m.action = button == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    return m;
  }
  constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle, MouseButton::Right,
                                      MouseButton::None};
  m.button = kButtons[button];
  if (code & 32) {
    if (m.button == MouseButton::None) return std::nullopt;
    m.action = MouseAction::Drag;
  } else if (released || m.button == MouseButton::None) {
    m.action = MouseAction::Release;
  }
  return m;
}

constexpr std::size_t kMaxSequence = 64;
constexpr std::size_t kMaxHeldBack = 256;

}  // namespace

// One key event as the terminal described it, before it becomes a KeyCode.
struct KeyDecoder::Press {
  Named named = Named::None;
  char32_t ch = 0;    // the key's character when it is not a named key
  char32_t text = 0;  // the text it produced, where the terminal says so
  unsigned mods = 0;
  int event = 1;  // 1 press, 2 repeat, 3 release
  bool modsReported = false;
  int modifierKey = -1;  // 0/1 left/right Ctrl, 2/3 left/right Alt, 5/6 Shift, 4 any other
};

// The outcome of reading one unit at a position of the buffer.
struct KeyDecoder::Parsed {
  enum Status { Complete, Incomplete } status = Complete;
  std::size_t length = 0;
  enum Kind {
    Nothing,
    Key,
    KittyFlags,
    DeviceAttributes,
    PasteStart,
    PasteEnd,
    CursorStyle,
    CursorReport,
    ModeReport,
    ModifyKeysReport,
    Mouse,
    AttributesReport
  } kind = Nothing;
  Press press;
  MouseReport mouse;
  int value = 0;  // the number an answer carries (a mode's state for ModeReport)
  int mode = 0;   // the mode a ModeReport is about
  // Set when the bytes so far were dropped but the sequence goes on.
  Overlong overlong = Overlong::None;

  static Parsed incomplete() {
    Parsed r;
    r.status = Incomplete;
    return r;
  }
  static Parsed nothing(std::size_t n) {
    Parsed r;
    r.length = n;
    return r;
  }
  static Parsed answer(std::size_t n, Kind k, int v = 0) {
    Parsed r;
    r.length = n;
    r.kind = k;
    r.value = v;
    return r;
  }
  static Parsed overlongStart(std::size_t n, Overlong rest) {
    Parsed r = nothing(n);
    r.overlong = rest;
    return r;
  }
  static Parsed report(std::size_t n, std::optional<MouseReport> m) {
    Parsed r;
    r.length = n;
    if (m) {
      r.kind = Mouse;
      r.mouse = *m;
    }
    return r;
  }
  static Parsed key(std::size_t n, Press p) {
    Parsed r;
    r.length = n;
    r.kind = Key;
    r.press = p;
    return r;
  }
};

namespace {

KeyCode pressCode(Named named, char32_t ch, char32_t text, unsigned mods) {
  if (mods & ~7u) return 0;  // Super, Hyper, Meta: nothing the program knows
  if (named != Named::None) return namedCode(named, mods);
  if ((mods & kModCtrl) && (mods & kModAlt)) return 0;
  if (mods & kModCtrl) return ctrlCharCode(ch);
  if (mods & kModAlt) return altCharCode(ch);
  int code = -1;
  if (text != 0) {
    code = cp437FromCodePoint(text);
  } else if (mods == 0) {
    code = cp437FromCodePoint(ch);
  } else if (ch >= 'a' && ch <= 'z') {
    code = static_cast<int>(ch - 0x20);  // Shift without the text it made
  }
  return code > 0 ? static_cast<KeyCode>(code) : 0;
}

}  // namespace

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(options) {}

void KeyDecoder::feed(std::string_view bytes, std::uint64_t nowMs) {
  auto due = deadline();
  if (due && nowMs >= *due) resolveTimedOut();
  // The rest of a dropped sequence comes at once; after a pause it never will.
  if (overlong_ != Overlong::None &&
      nowMs - lastByteMs_ >= std::uint64_t(options_.sequenceTimeoutMs))
    overlong_ = Overlong::None;
  if (bytes.empty()) return;
  buffer_.append(bytes);
  parseBuffer(nowMs);
}

void KeyDecoder::expire(std::uint64_t nowMs) {
  auto due = deadline();
  if (due && nowMs >= *due) resolveTimedOut();
}

std::optional<std::uint64_t> KeyDecoder::deadline() const {
  if (buffer_.empty()) return std::nullopt;
  bool escOnly = buffer_ == "\x1b" || buffer_ == "\x1b\x1b";
  return lastByteMs_ + (escOnly ? options_.escTimeoutMs : options_.sequenceTimeoutMs);
}

InputEvent KeyDecoder::takeEvent() {
  InputEvent e = events_.front();
  events_.pop_front();
  return e;
}

KeyCode KeyDecoder::takeKey() {
  while (!events_.empty() && !events_.front().isKey()) events_.pop_front();
  return events_.empty() ? 0 : takeEvent().key;
}

void KeyDecoder::discardKeys() {
  std::erase_if(events_, [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
}

unsigned KeyDecoder::heldModifiers() const {
  unsigned s = 0;
  if (ctrlKeys_[0] || ctrlKeys_[1]) s |= kShiftCtrl;
  if (altKeys_[0] || altKeys_[1]) s |= kShiftAlt;
  if (shiftKeys_[0] || shiftKeys_[1]) s |= kShiftShift;
  return s;
}

bool KeyDecoder::takeModifierChange() {
  bool c = modifierChanged_;
  modifierChanged_ = false;
  return c;
}

bool KeyDecoder::takeDeviceAttributes() {
  bool d = deviceAttributes_;
  deviceAttributes_ = false;
  return d;
}

std::optional<int> KeyDecoder::modeState(int mode) const {
  auto it = modeStates_.find(mode);
  if (it == modeStates_.end()) return std::nullopt;
  return it->second;
}

void KeyDecoder::parseBuffer(std::uint64_t nowMs) {
  std::size_t pos = skipOverlong(0);
  while (pos < buffer_.size()) {
    Parsed p = parseAt(pos);
    if (p.status == Parsed::Incomplete) break;
    apply(p);
    pos = skipOverlong(pos + p.length);
  }
  buffer_.erase(0, pos);
  lastByteMs_ = nowMs;
}

// Each byte of an overlong sequence is looked at once, however the reads
// split it, so its tail never turns into typed keys. A control byte ends it
// as it ends any sequence, and is read as a key of its own.
std::size_t KeyDecoder::skipOverlong(std::size_t pos) {
  while (overlong_ != Overlong::None && pos < buffer_.size()) {
    const unsigned char c = static_cast<unsigned char>(buffer_[pos]);
    const bool parameter =
        overlong_ == Overlong::Csi ? c >= 0x20 && c <= 0x3F : (c >= '0' && c <= '9') || c == ';';
    if (parameter) {
      ++pos;
      continue;
    }
    if (c >= 0x40 && c <= 0x7E) ++pos;  // its final byte
    overlong_ = Overlong::None;
  }
  return pos;
}

// Time is up for the bytes at the front: a lone Esc is the Esc key, "ESC ["
// and "ESC O" are Alt with that character, and anything else that was cut
// short is dropped rather than guessed at.
void KeyDecoder::resolveTimedOut() {
  overlong_ = Overlong::None;
  while (!buffer_.empty()) {
    Parsed p = parseAt(0);
    if (p.status == Parsed::Complete) {
      apply(p);
      buffer_.erase(0, p.length);
      continue;
    }
    if (buffer_[0] == kEsc && (buffer_.size() == 1 || buffer_[1] == kEsc)) {
      if (!pasting_) events_.push_back(InputEvent::typed(key::ESCAPE));
      buffer_.erase(0, 1);
      continue;
    }
    if (buffer_.size() == 2 && buffer_[0] == kEsc) {
      Press press;
      press.ch = static_cast<unsigned char>(buffer_[1]);
      press.mods = kModAlt;
      applyPress(press);
    }
    buffer_.clear();
  }
}

KeyDecoder::Parsed KeyDecoder::parseAt(std::size_t pos) const {
  if (buffer_[pos] == kEsc) return parseEsc(pos);
  return parsePlain(pos);
}

KeyDecoder::Parsed KeyDecoder::parseEsc(std::size_t pos) const {
  if (pos + 1 >= buffer_.size()) return Parsed::incomplete();
  char next = buffer_[pos + 1];
  if (next == '[') return parseCsi(pos, pos + 2);
  if (next == 'O') return parseSs3(pos, pos + 2);
  if (next == 'P') {
    // A status report (ESC P 0/1 $ r ...) is told from Alt+Shift+P by its
    // next two bytes.
    const auto at = [&](std::size_t i) {
      return pos + i < buffer_.size() ? buffer_[pos + i] : '\0';
    };
    if (at(2) == '\0' || ((at(2) == '0' || at(2) == '1') && at(3) == '\0'))
      return Parsed::incomplete();
    if ((at(2) == '0' || at(2) == '1') && at(3) == '$') return parseDcs(pos);
  }
  if (next == kEsc) {
    // ESC ESC [ ... is a key sequence with the Alt prefix (rxvt's Alt+F1);
    // ESC ESC before anything else is one Esc, then what follows.
    if (pos + 2 >= buffer_.size()) return Parsed::incomplete();
    char third = buffer_[pos + 2];
    if (third != '[' && third != 'O') return Parsed::key(1, Press{Named::Escape});
  }
  Parsed inner = next == kEsc ? parseEsc(pos + 1) : parsePlain(pos + 1);
  if (inner.status == Parsed::Incomplete) return inner;
  inner.length += 1;
  inner.press.mods |= kModAlt;
  return inner;
}

KeyDecoder::Parsed KeyDecoder::parseCsi(std::size_t start, std::size_t p) const {
  const std::string& b = buffer_;
  if (p < b.size() && b[p] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (p + 1 >= b.size()) return Parsed::incomplete();
    char f = b[p + 1];
    if (f >= 'A' && f <= 'E') return Parsed::key(p + 2 - start, Press{fkey(f - 'A' + 1)});
    return Parsed::nothing(p + 2 - start);
  }
  char marker = 0;
  if (p < b.size() && (b[p] == '?' || b[p] == '>' || b[p] == '<' || b[p] == '=')) marker = b[p++];
  std::size_t paramsBegin = p;
  while (p < b.size()) {
    unsigned char c = static_cast<unsigned char>(b[p]);
    if (c < 0x20 || c >= 0x7F) return Parsed::nothing(p - start);  // broken off
    // rxvt ends "CSI n $" for Shift; elsewhere '$' is an intermediate byte.
    if ((c >= 0x40 && c <= 0x7E) || (c == '$' && !marker)) break;
    ++p;
  }
  if (p >= b.size()) {
    // Bounded: a flood of parameter bytes is thrown away as it comes.
    if (p - start > kMaxHeldBack) return Parsed::overlongStart(p - start, Overlong::Csi);
    return Parsed::incomplete();
  }
  char final = b[p];
  std::size_t length = p + 1 - start;
  if (length > kMaxSequence) return Parsed::nothing(length);
  std::string_view paramText(b.data() + paramsBegin, p - paramsBegin);
  if (paramText.find_first_of(" !\"#%&'()*+,-./") != std::string_view::npos)
    return Parsed::nothing(length);  // an intermediate byte: not a key
  CsiParams params = parseParams(paramText);

  // "CSI < code ; col ; row M" (press, drag, wheel) or "... m" (release).
  if (marker == '<') {
    if ((final != 'M' && final != 'm') || params.fields != 3) return Parsed::nothing(length);
    return Parsed::report(length, mouseReport(params.get(0, 0, -1), params.get(1, 0, 0),
                                              params.get(2, 0, 0), final == 'm'));
  }
  // "CSI M" and three bytes, each 32 more than its number: the old encoding,
  // from a terminal that does not know the one asked for. Its bytes must
  // not be taken for typed keys.
  if (final == 'M' && !marker && paramText.empty()) {
    if (p + 3 >= b.size()) return Parsed::incomplete();
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[p + i]) - 32; };
    return Parsed::report(length + 3, mouseReport(at(1), at(2), at(3), false));
  }

  if (marker == '?') {
    Parsed r = Parsed::nothing(length);
    if (final == 'u') r.kind = Parsed::KittyFlags;
    if (final == 'c') r.kind = Parsed::DeviceAttributes;
    // "CSI ? mode ; state $ y": what a private mode is set to.
    if (final == 'y' && paramText.ends_with('$') && params.fields == 2) {
      r.kind = Parsed::ModeReport;
      r.mode = params.get(0, 0, -1);
      r.value = params.get(1, 0, 0);
    }
    return r;
  }
  // "CSI > 4 ; value m": xterm's modifyOtherKeys setting.
  if (marker == '>' && final == 'm' && params.get(0, 0, -1) == 4) {
    return Parsed::answer(length, Parsed::ModifyKeysReport, params.get(1, 0, 0));
  }
  if (marker) return Parsed::nothing(length);

  Press press;
  press.mods = static_cast<unsigned>(params.get(1, 0, 1) - 1);
  press.event = params.get(1, 1, 1);
  press.modsReported = params.fields >= 2;
  int number = params.get(0, 0, 1);

  switch (final) {
    case '~':
      if (number == 200 && params.fields == 1) return Parsed::answer(length, Parsed::PasteStart);
      if (number == 201 && params.fields == 1) return Parsed::answer(length, Parsed::PasteEnd);
      if (number == 27 && params.fields >= 3) return otherKey(params.get(2, 0, 0), press, length);
      return tildeKey(final, number, press, length);
    case '^':
    case '@':
    case '$': return tildeKey(final, number, press, length);
    case 'u':
      press.text = static_cast<char32_t>(params.get(2, 0, 0));
      return kittyKey(number, press, length);
    case 'Z':
      press.named = Named::Tab;
      press.mods |= kModShift;
      return Parsed::key(length, press);
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt Shift+arrows
      press.named = letterNamed(static_cast<char>(final - 0x20));
      press.mods = kModShift;
      return Parsed::key(length, press);
    case 'R':
      if (params.fields == 2 && number != 1)
        return Parsed::answer(length, Parsed::CursorReport, params.get(1, 0, 0));
      [[fallthrough]];
    default:
      press.named = letterNamed(final);
      if (press.named == Named::None) return Parsed::nothing(length);
      return Parsed::key(length, press);
  }
}

// "ESC P 1 $ r <setting> ESC \": the answer to a setting request; the
// cursor style ("2 SP q") and the text attributes ("...m") are asked for.
// "0 $ r" means the request was refused.
KeyDecoder::Parsed KeyDecoder::parseDcs(std::size_t start) const {
  const std::size_t end = buffer_.find("\x1b\\", start + 2);
  if (end == std::string::npos) {
    if (buffer_.size() - start > kMaxSequence) return Parsed::nothing(buffer_.size() - start);
    return Parsed::incomplete();
  }
  const std::size_t length = end + 2 - start;
  std::string_view body(buffer_.data() + start + 2, end - start - 2);
  if (body.starts_with("1$r") && body.ends_with('m')) {
    // The attributes after the colour 1, 2, 3 was set: a terminal that
    // keeps it as that colour reports it (with ';' or ':' between).
    const bool direct = body.find("2;1;2;3") != std::string_view::npos ||
                        body.find(":1:2:3") != std::string_view::npos;
    return Parsed::answer(length, Parsed::AttributesReport, direct ? 1 : 0);
  }
  if (!body.starts_with("1$r") || !body.ends_with(" q") || body.size() < 6)
    return Parsed::nothing(length);
  body = body.substr(3, body.size() - 5);
  int style = 0;
  for (char ch : body) {
    if (ch < '0' || ch > '9') return Parsed::nothing(length);
    style = style * 10 + (ch - '0');
    if (style > 99) return Parsed::nothing(length);
  }
  return Parsed::answer(length, Parsed::CursorStyle, style);
}

// "CSI n ~" and rxvt's forms of it, where the last byte carries the modifier.
KeyDecoder::Parsed KeyDecoder::tildeKey(char final, int number, Press press,
                                        std::size_t length) const {
  if (final == '^') press.mods = kModCtrl;
  if (final == '@') press.mods = kModCtrl | kModShift;
  if (final == '$') press.mods = kModShift;
  for (const TildeRow& row : kTildeRows) {
    if (row.number != number) continue;
    press.named = row.key;
    press.mods |= row.extraMods;
    return Parsed::key(length, press);
  }
  return Parsed::nothing(length);
}

// xterm's modifyOtherKeys: "CSI 27 ; mods ; code ~" for a modified key.
KeyDecoder::Parsed KeyDecoder::otherKey(int code, Press press, std::size_t length) const {
  press.event = 1;
  if (code == 0x08 || code == 0x7F) {
    press.named = Named::Backspace;
    if (code != options_.erase) press.mods |= kModCtrl;
  } else if (code == 13) {
    press.named = Named::Enter;
  } else if (code == 9) {
    press.named = Named::Tab;
  } else if (code == 27) {
    press.named = Named::Escape;
  } else {
    press.ch = static_cast<char32_t>(code);
  }
  return Parsed::key(length, press);
}

// The kitty protocol's "CSI number ; mods ; text u".
KeyDecoder::Parsed KeyDecoder::kittyKey(int number, Press press, std::size_t length) const {
  Parsed r = Parsed::key(length, press);
  switch (number) {
    case 27: r.press.named = Named::Escape; return r;
    case 13: r.press.named = Named::Enter; return r;
    case 9: r.press.named = Named::Tab; return r;
    case 127: r.press.named = Named::Backspace; return r;
    case 57442: r.press.modifierKey = 0; return r;
    case 57448: r.press.modifierKey = 1; return r;
    case 57443: r.press.modifierKey = 2; return r;
    case 57449: r.press.modifierKey = 3; return r;
    case 57441: r.press.modifierKey = 5; return r;
    case 57447: r.press.modifierKey = 6; return r;
    default: break;
  }
  if (number >= 57441 && number <= 57454) {
    r.press.modifierKey = 4;  // Super, Hyper, Meta and the rest: not tracked
  } else if (number >= 57399 && number <= 57408) {
    r.press.ch = static_cast<char32_t>('0' + number - 57399);
  } else if (number >= 57409 && number <= 57416) {
    r.press.ch = static_cast<char32_t>("./*-+\r=,"[number - 57409]);
    if (number == 57414) r.press.named = Named::Enter;
  } else if (Named n = kittyKeypadNamed(number); n != Named::None) {
    r.press.named = n;
  } else if (number >= 0xE000 && number <= 0xF8FF) {
    r.kind = Parsed::Nothing;  // other functional keys: locks, media, F13 and up
  } else {
    r.press.ch = static_cast<char32_t>(number);
  }
  return r;
}

KeyDecoder::Parsed KeyDecoder::parseSs3(std::size_t start, std::size_t p) const {
  const std::string& b = buffer_;
  std::size_t paramsBegin = p;
  while (p < b.size() && ((b[p] >= '0' && b[p] <= '9') || b[p] == ';')) ++p;
  if (p >= b.size()) {
    if (p - start > kMaxHeldBack) return Parsed::overlongStart(p - start, Overlong::Ss3);
    return Parsed::incomplete();
  }
  char final = b[p];
  std::size_t length = p + 1 - start;
  unsigned char fc = static_cast<unsigned char>(final);
  if (fc < 0x40 || fc > 0x7E) return Parsed::nothing(p - start);
  if (length > kMaxSequence) return Parsed::nothing(length);
  // A lone modifier digit ("ESC O 5 P") or the "1;5" form.
  CsiParams params = parseParams(std::string_view(b.data() + paramsBegin, p - paramsBegin));
  int modParam = params.fields >= 2 ? params.get(1, 0, 1) : params.get(0, 0, 1);
  Press press;
  press.mods = static_cast<unsigned>(modParam - 1);
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl+arrows
    press.named = letterNamed(static_cast<char>(final - 0x20));
    press.mods = kModCtrl;
  } else if (final == 'M') {
    press.named = Named::Enter;
  } else if (final >= 'p' && final <= 'y') {  // keypad digits in application mode
    press.ch = static_cast<char32_t>('0' + (final - 'p'));
  } else if (final >= 'j' && final <= 'o') {
    press.ch = static_cast<char32_t>("*+,-./"[final - 'j']);
  } else if (final == 'X') {
    press.ch = '=';
  } else {
    press.named = letterNamed(final);
    if (press.named == Named::None) return Parsed::nothing(length);
  }
  return Parsed::key(length, press);
}

KeyDecoder::Parsed KeyDecoder::parsePlain(std::size_t pos) const {
  unsigned char c = static_cast<unsigned char>(buffer_[pos]);
  Press press;
  if (c == 0x0D) {
    press.named = Named::Enter;
  } else if (c == 0x0A) {  // Ctrl+J: the one legacy way to Ctrl+Enter
    press.named = Named::Enter;
    press.mods = kModCtrl;
  } else if (c == 0x09) {
    press.named = Named::Tab;
  } else if (c == 0x08 || c == 0x7F) {
    press.named = Named::Backspace;
    if (c != options_.erase) press.mods = kModCtrl;
  } else if (c < 0x20) {
    press.ch = c == 0 ? U'@' : static_cast<char32_t>(c | 0x60);
    if (c >= 0x1C) press.ch = static_cast<char32_t>(c | 0x40);
    press.mods = kModCtrl;
  } else if (c < 0x80 || options_.encoding == InputEncoding::Latin1) {
    press.ch = c;
  } else {
    int n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (n == 0 || c >= 0xF8) return Parsed::nothing(1);
    char32_t cp = c & (0x3F >> (n - 1));
    for (int i = 1; i < n; ++i) {
      if (pos + i >= buffer_.size()) return Parsed::incomplete();
      unsigned char cc = static_cast<unsigned char>(buffer_[pos + i]);
      if ((cc & 0xC0) != 0x80) return Parsed::nothing(i);
      cp = (cp << 6) | (cc & 0x3F);
    }
    press.ch = cp;
    return Parsed::key(n, press);
  }
  return Parsed::key(1, press);
}

void KeyDecoder::apply(const Parsed& parsed) {
  overlong_ = parsed.overlong;
  switch (parsed.kind) {
    case Parsed::Nothing: break;
    case Parsed::Key: applyPress(parsed.press); break;
    case Parsed::KittyFlags: kittyReported_ = true; break;
    case Parsed::DeviceAttributes: deviceAttributes_ = true; break;
    case Parsed::PasteStart: pasting_ = true; break;
    case Parsed::PasteEnd: pasting_ = false; break;
    case Parsed::CursorStyle: cursorStyle_ = parsed.value; break;
    case Parsed::CursorReport: reportedColumn_ = parsed.value; break;
    case Parsed::ModeReport:
      if (parsed.mode >= 0) modeStates_[parsed.mode] = parsed.value;
      break;
    case Parsed::ModifyKeysReport: modifyOtherKeys_ = parsed.value; break;
    case Parsed::Mouse:
      // A click while text is pasted belongs to no paste.
      if (!pasting_) events_.push_back(InputEvent::of(parsed.mouse));
      break;
    case Parsed::AttributesReport: directColour_ = directColour_ || parsed.value != 0; break;
  }
}

void KeyDecoder::applyPress(const Press& press) {
  unsigned before = heldModifiers();
  unsigned mods = press.mods & ~kModLocks;
  bool down = press.event != 3;
  if (press.modifierKey >= 0 && press.modifierKey < 2) ctrlKeys_[press.modifierKey] = down;
  if (press.modifierKey >= 2 && press.modifierKey < 4) altKeys_[press.modifierKey - 2] = down;
  if (press.modifierKey >= 5 && press.modifierKey < 7) shiftKeys_[press.modifierKey - 5] = down;
  if (press.modifierKey < 0 && press.modsReported) {
    // A key that arrives without Ctrl or Alt proves they are up, which
    // mends a release the terminal sent to another window.
    if (!(mods & kModCtrl)) ctrlKeys_[0] = ctrlKeys_[1] = false;
    if (!(mods & kModAlt)) altKeys_[0] = altKeys_[1] = false;
    if (!(mods & kModShift)) shiftKeys_[0] = shiftKeys_[1] = false;
  }
  if (heldModifiers() != before) modifierChanged_ = true;
  if (press.modifierKey >= 0 || !down) return;
  KeyCode code = pressCode(press.named, press.ch, press.text, mods);
  // Pasted text is text only: a line end in it must not act as Enter.
  if (pasting_ && (code < 0x20 || code == 0x7F || code >= 0xFF00)) return;
  if (code != 0) events_.push_back(pasting_ ? InputEvent::pasted(code) : InputEvent::typed(code));
}

}  // namespace bwx
