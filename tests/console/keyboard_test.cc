#include "console/keyboard.h"

#include <gtest/gtest.h>

#include "platform/fake_platform.h"

namespace bwx {
namespace {

TEST(Keyboard, PushedKeysComeBackLastFirstAndAFullStackDropsMore) {
  FakePlatform p;
  Keyboard kb(p);
  p.keys("x");
  kb.pushKey(key::F3);
  kb.pushKey(key::ENTER);
  EXPECT_EQ(kb.pollEvent(), InputEvent::typed(key::ENTER));
  EXPECT_EQ(kb.nextEvent().key, key::F3);
  EXPECT_EQ(kb.nextEvent().key, 'x');

  for (int i = 0; i < Keyboard::kMaxPushed + 1; ++i) kb.pushKey(static_cast<KeyCode>(i + 1));
  for (int i = Keyboard::kMaxPushed; i >= 1; --i) EXPECT_EQ(kb.nextEvent().key, i);
  EXPECT_FALSE(kb.pollEvent().has_value());
}

TEST(Keyboard, FlushDiscardsTypedKeysButNotPushedOnes) {
  FakePlatform p;
  Keyboard kb(p);
  p.typeAhead("a b");
  p.keys("c");
  kb.pushKey(key::F3);
  kb.discardTypeAhead();
  EXPECT_EQ(kb.nextEvent().key, key::F3);
  EXPECT_EQ(kb.nextEvent().key, 'c');
}

TEST(Keyboard, EscapePressedReadsUpToTheFirstEscape) {
  FakePlatform p;
  Keyboard kb(p);
  p.typeAhead("a ESCAPE b");
  kb.pushKey('z');
  EXPECT_TRUE(kb.escapePressed());
  EXPECT_FALSE(kb.escapePressed());    // b is read, no Esc after it
  EXPECT_EQ(kb.nextEvent().key, 'z');  // pushed keys are not looked at
  p.keys("q");                         // not typed yet: nothing is waited for
  EXPECT_FALSE(kb.escapePressed());
  EXPECT_EQ(kb.nextEvent().key, 'q');
}

TEST(Keyboard, ShiftState) {
  FakePlatform p;
  Keyboard kb(p);
  p.shift(kShiftCtrl | kShiftAlt);
  p.keys("a");
  // The change of the held keys comes as an event of its own, before the key.
  EXPECT_EQ(kb.nextEvent().kind, InputEvent::Kind::ModifiersChanged);
  EXPECT_TRUE(kb.ctrlDown());
  EXPECT_TRUE(kb.altDown());
}

TEST(Keyboard, BeepSoundsAtMostOnceInTenSeconds) {
  FakePlatform p;
  p.setTime(3);  // the first beep sounds even this early on the clock
  Keyboard kb(p);
  kb.beep();
  EXPECT_EQ(p.bells(), 1);
  p.advance(9);
  kb.beep();
  EXPECT_EQ(p.bells(), 1);
  p.advance(1);
  kb.beep();
  kb.beep();
  EXPECT_EQ(p.bells(), 2);
  kb.beepOn = false;
  p.advance(60);
  kb.beep();
  EXPECT_EQ(p.bells(), 2);
}

}  // namespace
}  // namespace bwx
