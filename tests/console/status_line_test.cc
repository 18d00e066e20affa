#include "console/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/modal_loop.h"
#include "platform/fake_platform.h"

namespace bwx {
namespace {

class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console.screen.consoleStart());
    console.screen.putLine(0, 0, "title line", 80, ' ', 0x70);
  }
  // Waits for one key as a view does, drawing nothing of its own.
  KeyCode waitKey() {
    ModalInput input{nullptr, true, false, TypeAhead::Discard, {}};
    return runModal(console, input, drawNothing, [](const InputEvent& e) -> std::optional<KeyCode> {
      if (e.isKey()) return e.key;
      return std::nullopt;
    });
  }

  FakePlatform platform{25, 80};
  Console console{platform};
};

// The report stands over the title row while the program waits, and the
// key that comes is the program's to act on, not the report's.
TEST_F(StatusLineTest, AReportStandsUntilTheNextKeyAndTakesNone) {
  console.status.show("Undone: Edit, 1 change");
  std::string whileWaiting;
  Cell colour{};
  platform.call([&] {
    whileWaiting = platform.row(0);
    colour = platform.cell(0, 1);
  });
  platform.keys("CTRLY");
  EXPECT_EQ(waitKey(), key::CTRLY);
  EXPECT_EQ(whileWaiting, " Undone: Edit, 1 change" + std::string(57, ' '));
  EXPECT_EQ(colour.attr, console.colours[Role::StatusBox]);
  // Gone with the key, and the row as it was drawn under it.
  EXPECT_FALSE(console.status.standing());
  EXPECT_EQ(platform.row(0), "title line" + std::string(70, ' '));
  EXPECT_EQ(platform.cell(0, 0).attr, 0x70);
  // The next wait shows no report.
  platform.call([&] { whileWaiting = platform.row(0); });
  platform.keys("x");
  EXPECT_EQ(waitKey(), 'x');
  EXPECT_EQ(whileWaiting.substr(0, 10), "title line");
}

// A view that draws its screen again before each wait (a resize, a timer)
// still shows the report over what it drew; a newer report replaces it.
TEST_F(StatusLineTest, ItSurvivesRedrawsAndANewReportReplacesIt) {
  console.status.show("Redone: Edit, 2 changes");
  console.status.show("Copied to the clipboard: 4 bytes as Hex text");
  int draws = 0;
  std::string first, second;
  platform.call([&] { first = platform.row(0); });
  platform.resize(25, 80);
  platform.call([&] { second = platform.row(0); });
  platform.keys("ENTER");
  ModalInput input{nullptr, true, false, TypeAhead::Discard, {}};
  input.onResize = [&] {
    ++draws;
    console.screen.adoptSize(platform.size());
    console.screen.putLine(0, 0, "drawn again", 80, ' ', 0x70);
  };
  const KeyCode k =
      runModal(console, input, drawNothing, [](const InputEvent& e) -> std::optional<KeyCode> {
        if (e.isKey()) return e.key;
        return std::nullopt;
      });
  EXPECT_EQ(k, key::ENTER);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(first.find(" Copied to the clipboard: 4 bytes as Hex text"), 0u) << first;
  EXPECT_EQ(second.find(" Copied to the clipboard: 4 bytes as Hex text"), 0u) << second;
  EXPECT_EQ(platform.row(0).substr(0, 11), "drawn again");
}

// A mouse click is the user's next step too: the report goes.
TEST_F(StatusLineTest, AClickTakesTheReportAway) {
  console.status.show("Undone: Edit, 1 change");
  MouseReport m;
  m.action = MouseAction::Press;
  m.button = MouseButton::Left;
  m.row = 5;
  m.col = 5;
  platform.mouse(m);
  ModalInput input{nullptr, true, false, TypeAhead::Discard, {}};
  runModal(console, input, drawNothing,
           [](const InputEvent& e) { return e.kind == InputEvent::Kind::Mouse; });
  EXPECT_FALSE(console.status.standing());
  EXPECT_EQ(platform.row(0).substr(0, 10), "title line");
}

}  // namespace
}  // namespace bwx
