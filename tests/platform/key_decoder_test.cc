#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace bwx {
namespace {

using Keys = std::vector<KeyCode>;

Keys drain(KeyDecoder& d) {
  Keys out;
  while (d.hasEvent()) out.push_back(d.takeKey());
  return out;
}

// Everything arrives at once, then the time runs out.
Keys decode(const std::string& bytes, KeyDecoderOptions options = {}) {
  KeyDecoder d(options);
  d.feed(bytes, 1000);
  d.expire(100000);
  EXPECT_FALSE(d.deadline().has_value()) << "bytes left held back";
  return drain(d);
}

struct Case {
  std::string bytes;
  Keys keys;
};

void expectTable(const std::vector<Case>& table, KeyDecoderOptions options = {}) {
  for (const Case& c : table) {
    std::string printable;
    for (char ch : c.bytes) printable += ch == 0x1B ? std::string("ESC") : std::string(1, ch);
    EXPECT_EQ(decode(c.bytes, options), c.keys) << printable;
  }
}

constexpr KeyCode SHIFTF3 = 0xFF56;

TEST(KeyDecoder, XtermFamily) {
  expectTable({
      {"\x1bOP", {key::F1}},
      {"\x1bOQ", {key::F2}},
      {"\x1bOR", {key::F3}},
      {"\x1bOS", {key::F4}},
      {"\x1b[15~", {key::F5}},
      {"\x1b[17~", {key::F6}},
      {"\x1b[21~", {key::F10}},
      {"\x1b[23~", {key::F11}},
      {"\x1b[24~", {key::F12}},
      {"\x1b[A", {key::UP}},
      {"\x1bOB", {key::DOWN}},
      {"\x1b[C", {key::RIGHT}},
      {"\x1bOD", {key::LEFT}},
      {"\x1b[H", {key::HOME}},
      {"\x1bOH", {key::HOME}},
      {"\x1b[1~", {key::HOME}},
      {"\x1b[F", {key::END}},
      {"\x1bOF", {key::END}},
      {"\x1b[4~", {key::END}},
      {"\x1b[2~", {key::INS}},
      {"\x1b[3~", {key::DEL}},
      {"\x1b[5~", {key::PGUP}},
      {"\x1b[6~", {key::PGDOWN}},
      {"\x1b[Z", {key::BACKTAB}},
      {"\x1b[1;5P", {key::CTRLF1}},
      {"\x1b[1;5R", {key::CTRLF3}},
      {"\x1b[15;5~", {key::CTRLF5}},
      {"\x1b[21;5~", {key::CTRLF10}},
      {"\x1b[1;3P", {key::ALTF1}},
      {"\x1b[1;3Q", {key::ALTF2}},
      {"\x1b[1;3S", {key::ALTF4}},
      {"\x1b[21;3~", {key::ALTF10}},
      {"\x1b[18;2~", {key::SHIFTF7}},
      {"\x1b[5;5~", {key::CTRLPGUP}},
      {"\x1b[6;5~", {key::CTRLPGDOWN}},
      {"\x1b[1;5H", {key::CTRLHOME}},
      {"\x1b[1;5F", {key::CTRLEND}},
      {"\x1b[1;5D", {key::CTRLLEFT}},
      {"\x1b[1;5C", {key::CTRLRIGHT}},
      {"\x1b[1;2A", {key::UP}},
      {"\x1b[1;6D", {key::CTRLLEFT}},
      {"\x1b[2;5~", {key::CTRLINS}},
      // Combinations with no PC code, and sequences that are not keys.
      {"\x1b[1;5A", {}},
      {"\x1b[1;7P", {}},
      {"\x1b[1;9P", {}},
      {"\x1b[2;3~", {}},
      {"\x1b[I", {}},
      {"\x1b[O", {}},
      {"\x1b[E", {}},
      {"\x1bOE", {}},
      {"\x1b[99~", {}},
      {"\x1b[>1;2c", {}},
      {"\x1b[2 q", {}},
      // modifyOtherKeys and its CSI-u format.
      {"\x1b[27;5;13~", {key::CTRLENTER}},
      {"\x1b[27;2;9~", {key::BACKTAB}},
      {"\x1b[27;3;104~", {key::ALTH}},
      {"\x1b[27;5;106~", {key::CTRLENTER}},
      {"\x1b[27;5;127~", {key::CTRLBACKSPACE}},
      {"\x1b[27;3;9~", {}},
      {"\x1b[27;3;127~", {key::ALTBACKSPACE}},
      {"\x1b[27;5;122~", {key::CTRLZ}},
      {"\x1b[13;5u", {key::CTRLENTER}},
      // The keypad in application mode: Enter is Enter, not Ctrl+J.
      {"\x1bOM", {key::ENTER}},
      {"\x1bOj", {'*'}},
      {"\x1bOk", {'+'}},
      {"\x1bOm", {'-'}},
      {"\x1bOp", {'0'}},
      {"\x1bOy", {'9'}},
      {"\x1bOn", {'.'}},
      {"\x1bOo", {'/'}},
      // A paste is its text, control characters left out; nothing is a key.
      {"\x1b[200~world\x1b[201~", {'w', 'o', 'r', 'l', 'd'}},
      {"\x1b[200~a\rb\n\tc\x7f\x08\x1b[A\x1b[201~\r", {'a', 'b', 'c', key::ENTER}},
      {"\x1b[200~\xe2\x82\xac\xc3\xa9\x1b[201~", {0x82}},  // no code-page byte for the euro
      {"\x1b[200;2~", {}},
      // Answers to the start-up questions are no keys.
      {"\x1bP1$r2 q\x1b\\x", {'x'}},
      {"\x1bP0$r\x1b\\", {}},
      {"\x1b[2;3R", {}},
      {"\x1bPx", {0xFF19, 'x'}},
  });
}

TEST(KeyDecoder, RxvtFamily) {
  expectTable({
      {"\x1b[11~", {key::F1}},
      {"\x1b[14~", {key::F4}},
      {"\x1b[7~", {key::HOME}},
      {"\x1b[8~", {key::END}},
      {"\x1b[11^", {key::CTRLF1}},
      {"\x1b[21^", {key::CTRLF10}},
      {"\x1b[31~", {key::SHIFTF7}},
      {"\x1b[5^", {key::CTRLPGUP}},
      {"\x1b[6^", {key::CTRLPGDOWN}},
      {"\x1b[7^", {key::CTRLHOME}},
      {"\x1b[8^", {key::CTRLEND}},
      {"\x1bOd", {key::CTRLLEFT}},
      {"\x1bOc", {key::CTRLRIGHT}},
      {"\x1b[a", {key::UP}},
      {"\x1b[d", {key::LEFT}},
      {"\x1b\x1b[11~", {key::ALTF1}},
      {"\x1b\x1b[21~", {key::ALTF10}},
      {"\x1b\x1bOP", {key::ALTF1}},
      {"\x1b[2$", {key::INS}},
      {"\x1b[13@", {key::CTRLF3}},
      {"\x1b[23$", {}},
      {"\x1b[2^", {key::CTRLINS}},
      {"\x1bOa", {}},
  });
}

TEST(KeyDecoder, LinuxConsole) {
  expectTable({
      {"\x1b[[A", {key::F1}},
      {"\x1b[[B", {key::F2}},
      {"\x1b[[C", {key::F3}},
      {"\x1b[[D", {key::F4}},
      {"\x1b[[E", {key::F5}},
      {"\x1b[17~", {key::F6}},
      {"\x1b[25~", {SHIFTF3}},
      {"\x1b[1~", {key::HOME}},
      {"\x1b[4~", {key::END}},
      {"\x1b[[Z", {}},
      {"\x1b[[Zq", {'q'}},
  });
}

TEST(KeyDecoder, KittyProtocol) {
  expectTable({
      {"\x1b[27u", {key::ESCAPE}},
      {"\x1b[13u", {key::ENTER}},
      {"\x1b[13;5u", {key::CTRLENTER}},
      {"\x1b[9u", {key::TAB}},
      {"\x1b[9;2u", {key::BACKTAB}},
      {"\x1b[127u", {key::BACKSPACE}},
      {"\x1b[127;5u", {key::CTRLBACKSPACE}},
      {"\x1b[104;3u", {key::ALTH}},
      {"\x1b[120;3u", {key::ALTX}},
      {"\x1b[97u", {'a'}},
      {"\x1b[97;;97u", {'a'}},
      {"\x1b[97;2;65u", {'A'}},
      {"\x1b[97;2u", {'A'}},
      {"\x1b[49;2;33u", {'!'}},
      {"\x1b[97;6u", {0x01}},
      {"\x1b[106;5u", {key::CTRLENTER}},
      {"\x1b[97;65;65u", {'A'}},
      {"\x1b[97;129u", {'a'}},
      {"\x1b[233;;233u", {0x82}},
      {"\x1b[8364;;8364u", {}},
      {"\x1b[P", {key::F1}},
      {"\x1b[R", {key::F3}},
      {"\x1b[13~", {key::F3}},
      {"\x1b[1;3P", {key::ALTF1}},
      {"\x1b[21;5~", {key::CTRLF10}},
      {"\x1b[18;2~", {key::SHIFTF7}},
      {"\x1b[57399;;48u", {'0'}},
      {"\x1b[57400u", {'1'}},
      {"\x1b[57410u", {'/'}},
      {"\x1b[57414u", {key::ENTER}},
      {"\x1b[57419u", {key::UP}},
      {"\x1b[57423;5u", {key::CTRLHOME}},
      // Releases, modifier keys, locks and unknown functional keys give nothing.
      {"\x1b[97;1:3u", {}},
      {"\x1b[1;1:3A", {}},
      {"\x1b[21;1:3~", {}},
      {"\x1b[97;1:2u", {'a'}},
      {"\x1b[1;1:2B", {key::DOWN}},
      {"\x1b[57442;5u", {}},
      {"\x1b[57441;2u", {}},
      {"\x1b[57358u", {}},
      // Undo and redo.
      {"\x1b[127;3u", {key::ALTBACKSPACE}},
      {"\x1b[127;4u", {key::ALTSHIFTBACKSPACE}},
      {"\x1b[122;5u", {key::CTRLZ}},
      {"\x1b[121;5u", {key::CTRLY}},
      {"\x1b[57376u", {}},
      {"\x1b[104;9u", {}},
      {"\x1b[?1u", {}},
      {"\x1b[?62;22c", {}},
  });
}

TEST(KeyDecoder, PlainBytesAndAltPrefix) {
  expectTable({
      {"\r", {key::ENTER}},
      {"\n", {key::CTRLENTER}},
      {"\t", {key::TAB}},
      {"\x7f", {key::BACKSPACE}},
      {"\x08", {key::CTRLBACKSPACE}},
      {"\x01", {0x01}},
      {"\x1c", {0x1C}},
      {std::string("\0", 1), {}},
      {"a~ ", {'a', '~', ' '}},
      {"\x1bh", {key::ALTH}},
      {"\x1bx", {key::ALTX}},
      {"\x1bX", {key::ALTX}},
      {"\x1b"
       "1",
       {0xFF78}},
      {"\x1b"
       "0",
       {0xFF81}},
      {"\x1b\r", {}},
      {"\x1b\x7f", {key::ALTBACKSPACE}},
      {"\x1b.", {}},
      {"\x1b", {key::ESCAPE}},
      {"\x1b\x1b", {key::ESCAPE, key::ESCAPE}},
      {"\x1bO", {0xFF18}},
      {"\x1b[", {}},
      {"\x1b\x1bx", {key::ESCAPE, key::ALTX}},
      {"ab\x1b[A\r", {'a', 'b', key::UP, key::ENTER}},
      // A sequence broken off by a control byte is dropped; the byte counts.
      {"\x1b[1;5\x01x", {0x01, 'x'}},
  });
  KeyDecoderOptions bsErase;
  bsErase.erase = 0x08;
  expectTable({{"\x08", {key::BACKSPACE}},
               {"\x7f", {key::CTRLBACKSPACE}},
               {"\x1b\x08", {key::ALTBACKSPACE}}},
              bsErase);
}

TEST(KeyDecoder, Utf8Input) {
  expectTable({
      {"\xc3\xa9", {0x82}},                // e acute
      {"\xc3\xbc\xc3\x9f", {0x81, 0xE1}},  // u umlaut, sharp s
      {"\xe2\x94\x80", {0xC4}},            // box drawing horizontal
      // Lead bytes other than C3 and E2: the code page has Greek letters,
      // the florin, a few signs and the shades.
      {"\xce\xb1\xce\xa3\xcf\x80", {0xE0, 0xE4, 0xE3}},  // alpha, Sigma, pi
      {"\xc6\x92", {0x9F}},                              // florin
      {"\xc2\xbf\xc2\xb7", {0xA8, 0xFA}},                // inverted question mark, middle dot
      {"\xe2\x96\x91", {0xB0}},                          // light shade
      {"\xe2\x81\xbf", {0xFC}},                          // superscript n
      {"\xe2\x82\xac", {}},                              // euro sign: no code-page byte
      {"\xe2\x98\xba", {}},                              // the smiley glyph is no key
      {"\xf0\x9f\x98\x80x", {'x'}},                      // an emoji is dropped, x stays
      {"\xe9x", {'x'}},                                  // a stray Latin-1 byte
      {"\xc3x", {'x'}},                                  // a lead byte without its tail
      {"\xc3", {}},                                      // cut short, then time runs out
      {"\x1b\xc3\xa9", {}},                              // Alt+e acute has no code
  });
  KeyDecoderOptions latin1;
  latin1.encoding = InputEncoding::Latin1;
  expectTable({{"\xe9", {0x82}}, {"\xfc", {0x81}}, {"\x80", {}}}, latin1);
}

KeyDecoderOptions escAfter40ms() {
  KeyDecoderOptions o;
  o.escTimeoutMs = 40;
  return o;
}

TEST(KeyDecoder, LoneEscapeWaitsForItsTimeout) {
  KeyDecoder d(escAfter40ms());
  d.feed("\x1b", 100);
  EXPECT_FALSE(d.hasEvent());
  ASSERT_TRUE(d.deadline().has_value());
  EXPECT_EQ(*d.deadline(), 140u);
  d.expire(139);
  EXPECT_FALSE(d.hasEvent());
  d.expire(140);
  EXPECT_EQ(drain(d), Keys{key::ESCAPE});
  EXPECT_FALSE(d.deadline().has_value());
}

TEST(KeyDecoder, EscapeThenKeyIsAltOnlyWithinTheTimeout) {
  struct Timed {
    int gapMs;
    Keys keys;
  } cases[] = {
      {0, {key::ALTX}}, {39, {key::ALTX}}, {40, {key::ESCAPE, 'x'}}, {500, {key::ESCAPE, 'x'}}};
  for (const Timed& c : cases) {
    KeyDecoder d(escAfter40ms());
    d.feed("\x1b", 1000);
    d.feed("x", 1000 + c.gapMs);
    d.expire(1000000);
    EXPECT_EQ(drain(d), c.keys) << c.gapMs;
  }
}

TEST(KeyDecoder, SplitSequenceIsJoinedOrDroppedAfterItsTimeout) {
  KeyDecoder d;
  d.feed("\x1b[", 0);
  d.feed("21", 100);  // slow link: still within the sequence timeout
  EXPECT_FALSE(d.hasEvent());
  d.feed("~", 350);
  EXPECT_EQ(drain(d), Keys{key::F10});

  d.feed("\x1b[2", 1000);
  d.expire(1299);
  EXPECT_FALSE(d.hasEvent());
  d.expire(1300);
  EXPECT_FALSE(d.hasEvent());
  EXPECT_FALSE(d.deadline().has_value());
  d.feed("a", 1400);
  EXPECT_EQ(drain(d), Keys{'a'});
}

TEST(KeyDecoder, KittyModifierKeysAreTracked) {
  KeyDecoder d;
  struct Step {
    const char* bytes;
    unsigned held;
    bool changed;
  } steps[] = {
      {"\x1b[57442;5u", kShiftCtrl, true},              // left Ctrl down
      {"\x1b[57442;5:2u", kShiftCtrl, false},           // auto-repeat
      {"\x1b[57448;5u", kShiftCtrl, false},             // right Ctrl down too
      {"\x1b[57442;5:3u", kShiftCtrl, false},           // left up, right still down
      {"\x1b[57443;7u", kShiftCtrl | kShiftAlt, true},  // left Alt down
      {"\x1b[57448;3:3u", kShiftAlt, true},             // right Ctrl up
      {"\x1b[57449;3u", kShiftAlt, false},              // right Alt down
      {"\x1b[57443;3:3u", kShiftAlt, false},
      {"\x1b[57449;1:3u", 0, true},
      {"\x1b[57441;2u", kShiftShift, true},     // left Shift down
      {"\x1b[57447;2u", kShiftShift, false},    // right Shift down too
      {"\x1b[57441;2:3u", kShiftShift, false},  // left up, right still down
      {"\x1b[57447;1:3u", 0, true},
      {"\x1b[57444;9u", 0, false},  // Super is not tracked
  };
  for (const Step& s : steps) {
    d.feed(s.bytes, 0);
    EXPECT_EQ(d.heldModifiers(), s.held) << s.bytes + 1;
    EXPECT_EQ(d.takeModifierChange(), s.changed) << s.bytes + 1;
    EXPECT_FALSE(d.hasEvent());
  }
}

TEST(KeyDecoder, KeyWithoutModifierBitsMendsAMissedRelease) {
  KeyDecoder d;
  d.feed("\x1b[57442;5u\x1b[57443;7u", 0);
  EXPECT_EQ(d.heldModifiers(), kShiftCtrl | kShiftAlt);
  d.feed("\x1b[104;3u", 0);  // Alt+h: Ctrl must be up
  EXPECT_EQ(d.heldModifiers(), kShiftAlt);
  d.feed("\x1b[97;;97u", 0);
  EXPECT_EQ(d.heldModifiers(), 0u);
  EXPECT_EQ(drain(d), (Keys{key::ALTH, 'a'}));
  // Legacy bytes say nothing about modifiers and leave the state alone.
  d.feed("\x1b[57442;5u\x01", 0);
  EXPECT_EQ(d.heldModifiers(), kShiftCtrl);
}

TEST(KeyDecoder, StartupAnswersAreRecognised) {
  KeyDecoder kitty;
  kitty.feed("\x1b[?0u\x1b[?62;22cq", 0);
  EXPECT_TRUE(kitty.kittyReported());
  EXPECT_TRUE(kitty.takeDeviceAttributes());
  EXPECT_FALSE(kitty.takeDeviceAttributes());
  EXPECT_EQ(drain(kitty), Keys{'q'});  // typed ahead of the answers

  KeyDecoder plain;
  plain.feed("\x1b[?1;2c", 0);
  EXPECT_FALSE(plain.kittyReported());
  EXPECT_TRUE(plain.takeDeviceAttributes());
}

TEST(KeyDecoder, StatusAnswersCarryTheCursorStyleAndColumn) {
  KeyDecoder d;
  EXPECT_FALSE(d.cursorStyle().has_value());
  d.feed("\x1bP1$r", 0);
  d.feed("4 q\x1b\\\x1b[2;2R", 10);  // split across two reads
  EXPECT_EQ(d.cursorStyle(), 4);
  EXPECT_EQ(d.reportedColumn(), 2);
  EXPECT_FALSE(d.hasEvent());

  KeyDecoder refused;
  refused.feed("\x1bP0$r\x1b\\\x1b[1;2R", 0);  // row 1: Shift+F3, not a report
  EXPECT_FALSE(refused.cursorStyle().has_value());
  EXPECT_FALSE(refused.reportedColumn().has_value());
  EXPECT_EQ(drain(refused), Keys{0xFF56});
}

TEST(KeyDecoder, ModeAnswersAreKeptPerMode) {
  KeyDecoder d;
  EXPECT_FALSE(d.modeState(1036).has_value());
  EXPECT_FALSE(d.modifyOtherKeys().has_value());
  d.feed("\x1b[?1036;1$y\x1b[?2004;2$y\x1b[?99", 0);
  d.feed("99;0$y\x1b[>4;2mq", 10);  // an answer split across two reads
  EXPECT_EQ(d.modeState(1036), 1);
  EXPECT_EQ(d.modeState(2004), 2);
  EXPECT_EQ(d.modeState(9999), 0);
  EXPECT_FALSE(d.modeState(25).has_value());
  EXPECT_EQ(d.modifyOtherKeys(), 2);
  EXPECT_EQ(drain(d), Keys{'q'});  // the answers are no keys

  KeyDecoder other;
  other.feed("\x1b[>1;2m\x1b[?25$y", 0);  // another resource; no state
  EXPECT_FALSE(other.modifyOtherKeys().has_value());
  EXPECT_FALSE(other.modeState(25).has_value());
  EXPECT_FALSE(other.hasEvent());
}

TEST(KeyDecoder, AttributeAnswersTellA24BitColour) {
  struct Answer {
    const char* answer;
    bool direct;
  } answers[] = {
      {"\x1bP1$r0;38:2::1:2:3m\x1b\\", true},  // xterm's form
      {"\x1bP1$r38:2:1:2:3m\x1b\\", true},
      {"\x1bP1$r0;38;2;1;2;3m\x1b\\", true},
      {"\x1bP1$r0;38;5;16m\x1b\\", false},  // taken as a colour of the 256
      {"\x1bP1$r0m\x1b\\", false},
      {"\x1bP0$r\x1b\\", false},
  };
  for (const Answer& c : answers) {
    KeyDecoder d;
    d.feed(c.answer, 0);
    EXPECT_EQ(d.directColourReported(), c.direct) << c.answer + 1;
    EXPECT_FALSE(d.hasEvent());
  }
}

TEST(KeyDecoder, PastedTextSurvivesDiscardingTypeAhead) {
  KeyDecoder d;
  d.feed("x\x1b[200~ab", 0);
  EXPECT_FALSE(d.nextKeyPasted());
  d.feed("c\x1b[201~y", 5);  // the end mark in a later read
  d.discardKeys();
  EXPECT_TRUE(d.nextKeyPasted());
  EXPECT_EQ(drain(d), (Keys{'a', 'b', 'c'}));
  d.feed("z", 10);  // typing after the paste is typing again
  EXPECT_FALSE(d.nextKeyPasted());
  EXPECT_EQ(drain(d), Keys{'z'});
}

TEST(KeyDecoder, DiscardKeepsHeldBackBytesAndModifiers) {
  KeyDecoder d;
  d.feed("ab\x1b[57442;5u\x1b[2", 0);
  d.discardKeys();
  EXPECT_FALSE(d.hasEvent());
  EXPECT_EQ(d.heldModifiers(), kShiftCtrl);
  d.feed("~", 10);
  EXPECT_EQ(drain(d), Keys{key::INS});  // the sequence was joined across the discard
  d.feed("\x1b[3~", 20);
  EXPECT_EQ(drain(d), Keys{key::DEL});
}

TEST(KeyDecoder, OverlongSequenceIsDropped) {
  std::string junk = "\x1b[" + std::string(200, '1') + "~x";
  EXPECT_EQ(decode(junk), Keys{'x'});
}

// A sequence that outgrows what the decoder holds back is dropped up to its
// final byte wherever the reads split it: no tail of it becomes typed keys
// (a Goto prompt would otherwise fill with its digits). A control byte ends
// it like any sequence and counts as a key.
TEST(KeyDecoder, OverlongSequenceIsDroppedWholeAtEverySplit) {
  const std::string digits(400, '1');
  const struct {
    std::string bytes;
    Keys keys;
  } rows[] = {
      {"\x1b[" + digits + "2345~x", {'x'}},          {"\x1b[" + digits + ";5u\x1b[3~", {key::DEL}},
      {"\x1bO" + digits + "2345Px", {'x'}},          {"\x1b\x1b[" + digits + "Ax", {'x'}},
      {"\x1b[" + digits + "\r7", {key::ENTER, '7'}}, {"\x1bO" + digits + "\t7", {key::TAB, '7'}},
  };
  for (const auto& row : rows) {
    for (std::size_t split = 0; split <= row.bytes.size(); ++split) {
      KeyDecoder d;
      d.feed(row.bytes.substr(0, split), 1000);
      d.feed(row.bytes.substr(split), 1001);
      d.expire(100000);
      EXPECT_EQ(drain(d), row.keys) << row.bytes.substr(0, 2) << " split at " << split;
    }
    KeyDecoder bytewise;
    for (char c : row.bytes) bytewise.feed(std::string(1, c), 1000);
    bytewise.expire(100000);
    EXPECT_EQ(drain(bytewise), row.keys) << row.bytes.substr(0, 2) << " byte by byte";
  }
}

// Held-back input stays bounded: a flood of parameter bytes is not kept to be
// parsed again with every read that follows.
TEST(KeyDecoder, FloodOfParameterBytesIsNotHeldBack) {
  for (const char* intro : {"\x1bO", "\x1b["}) {
    KeyDecoder d;
    d.feed(intro, 0);
    for (int i = 0; i < 1000; ++i) d.feed("1234", 1);
    EXPECT_FALSE(d.deadline().has_value()) << intro + 1;
    d.feed("~a", 2);
    EXPECT_EQ(drain(d), Keys{'a'}) << intro + 1;
  }
}

// The rest of a dropped sequence that never comes does not eat the next key.
TEST(KeyDecoder, DroppedSequenceEndsAfterAPause) {
  KeyDecoder d;
  d.feed("\x1b[" + std::string(300, '1'), 0);
  d.feed("a", 1000);
  EXPECT_EQ(drain(d), Keys{'a'});
}

}  // namespace
}  // namespace bwx

namespace bwx {
namespace {

using Events = std::vector<InputEvent>;

Events decodeEvents(const std::string& bytes) {
  KeyDecoder d;
  d.feed(bytes, 1000);
  d.expire(100000);
  Events out;
  while (d.hasEvent()) out.push_back(d.takeEvent());
  return out;
}

InputEvent mouse(MouseAction a, MouseButton b, int row, int col, unsigned mods = 0) {
  return InputEvent::of(MouseReport{a, b, row, col, mods});
}

constexpr auto Press = MouseAction::Press, Release = MouseAction::Release, Drag = MouseAction::Drag,
               Up = MouseAction::WheelUp, Down = MouseAction::WheelDown;
constexpr auto Left = MouseButton::Left, Middle = MouseButton::Middle, Right = MouseButton::Right,
               NoButton = MouseButton::None;

std::string x10(int code, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

TEST(KeyDecoder, MouseReports) {
  struct MouseCase {
    std::string bytes;
    Events events;
  };
  const MouseCase table[] = {
      {"\x1b[<0;10;5M", {mouse(Press, Left, 4, 9)}},
      {"\x1b[<0;10;5m", {mouse(Release, Left, 4, 9)}},
      {"\x1b[<1;3;2M", {mouse(Press, Middle, 1, 2)}},
      {"\x1b[<2;1;1M", {mouse(Press, Right, 0, 0)}},
      {"\x1b[<32;11;5M", {mouse(Drag, Left, 4, 10)}},
      {"\x1b[<34;11;5M", {mouse(Drag, Right, 4, 10)}},
      {"\x1b[<64;7;3M", {mouse(Up, NoButton, 2, 6)}},
      {"\x1b[<65;7;3M", {mouse(Down, NoButton, 2, 6)}},
      {"\x1b[<69;7;3M", {mouse(Down, NoButton, 2, 6, kMouseShift)}},
      {"\x1b[<4;1;1M", {mouse(Press, Left, 0, 0, kMouseShift)}},
      {"\x1b[<8;1;1M", {mouse(Press, Left, 0, 0, kMouseAlt)}},
      {"\x1b[<16;1;1M", {mouse(Press, Left, 0, 0, kMouseCtrl)}},
      // Beyond the 223 columns the old encoding could carry.
      {"\x1b[<0;512;256M", {mouse(Press, Left, 255, 511)}},
      {"\x1b[<0;1;1Mq", {mouse(Press, Left, 0, 0), InputEvent::typed('q')}},
      // Nothing the program uses, and malformed reports: no key either.
      {"\x1b[<35;5;5M", {}},
      {"\x1b[<66;5;5M", {}},
      {"\x1b[<128;5;5M", {}},
      {"\x1b[<0;5M", {}},
      {"\x1b[<0;0;5M", {}},
      {"\x1b[<0;5;5x", {}},
      {"\x1b[<0;5;5;1M", {}},
      // The old encoding, from a terminal that ignores the one asked for.
      {x10(0, 10, 5), {mouse(Press, Left, 4, 9)}},
      {x10(3, 10, 5), {mouse(Release, NoButton, 4, 9)}},
      {x10(65, 1, 1) + "z", {mouse(Down, NoButton, 0, 0), InputEvent::typed('z')}},
  };
  for (const MouseCase& c : table) {
    std::string printable;
    for (char ch : c.bytes) printable += ch == 0x1B ? std::string("ESC") : std::string(1, ch);
    EXPECT_EQ(decodeEvents(c.bytes), c.events) << printable;
  }
}

TEST(KeyDecoder, AMouseReportSplitAcrossReadsIsOneReport) {
  for (std::size_t cut = 1; cut < 11; ++cut) {
    const std::string report = "\x1b[<32;12;7M";
    KeyDecoder d;
    d.feed(report.substr(0, cut), 0);
    EXPECT_FALSE(d.hasEvent()) << cut;
    d.feed(report.substr(cut), 5);
    ASSERT_TRUE(d.hasEvent()) << cut;
    EXPECT_EQ(d.takeEvent(), mouse(Drag, Left, 6, 11)) << cut;
    EXPECT_FALSE(d.hasEvent()) << cut;
  }
}

TEST(KeyDecoder, DiscardingTypeAheadKeepsMouseReports) {
  KeyDecoder d;
  d.feed("a\x1b[<0;2;2Mb\x1b[<32;3;2M", 0);
  d.discardKeys();
  Events left;
  while (d.hasEvent()) left.push_back(d.takeEvent());
  EXPECT_EQ(left, (Events{mouse(Press, Left, 1, 1), mouse(Drag, Left, 1, 2)}));
}

TEST(KeyDecoder, AClickInsideAPasteIsDropped) {
  EXPECT_EQ(decodeEvents("\x1b[200~a\x1b[<0;1;1Mb\x1b[201~"),
            (Events{InputEvent::pasted('a'), InputEvent::pasted('b')}));
}

}  // namespace
}  // namespace bwx
