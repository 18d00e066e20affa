// Message boxes, yes/no questions and status notices (declared in dialogs.h).
#include <algorithm>
#include <string>

#include "base/exit.h"
#include "console/console.h"
#include "console/dialogs.h"

namespace bwx {
namespace {

constexpr int kMinMessageWidth = 40;
constexpr std::size_t kMaxMessage = 255;
constexpr std::string_view kProcessing = "Processing...";

}  // namespace

// The key comes back with bits 5 and 7 cleared, so a letter arrives in upper case whichever way it
// was typed: 'y' (0x79) and 'Y' (0x59) both return 0x59. Other keys change too, a space to 0.
// Under Refuse an extended key only beeps, and the box stays open for the next key.
std::uint16_t messageBox(Console& c, std::string_view text, std::string_view title,
                         std::string_view bottom, int rowOffset, ExtendedKeys extended) {
  const int width = std::max(static_cast<int>(text.size()), kMinMessageWidth);
  c.screen.openWindow(1, width, c.screen.buildBox(1, width, title, 'C', bottom, 'C', 1, &text, 'C'),
                      c.colours[Role::MessageBox], rowOffset);
  KeyCode k = c.keyboard.readKey();
  while (extended == ExtendedKeys::Refuse && isExtendedKey(k)) {
    c.keyboard.beep();
    k = c.keyboard.readKey();
  }
  c.screen.closeWindow();
  return static_cast<std::uint16_t>(k & 0xFF & ~0xA0);
}

void showMessage(Console& c, MessageCode code) {
  c.keyboard.beep();
  messageBox(c, c.messages.text(code), "", "", 0);
}

// The throw comes after the box has been answered and closed, so the user has read the message
// before the stack unwinds. Control does not come back to the caller.
void fatalError(Console& c, MessageCode code, const std::string& reason) {
  showMessage(c, code);
  throw ProgramExit{-1, reason};
}

// The text is joined on without a separator. A 30-character message with 300 characters of text
// makes 330 and is cut to 255.
void showMessageWith(Console& c, MessageCode code, std::string_view text) {
  c.keyboard.beep();
  std::string line(c.messages.text(code));
  line.append(text);
  if (line.size() > kMaxMessage) line.resize(kMaxMessage);
  messageBox(c, line, "", "", 0);
}

// The answer is not checked here, so callers compare it with upper-case letters and decide what
// other keys mean.
std::uint16_t askYesNo(Console& c, MessageCode code) {
  return messageBox(c, c.messages.text(code), "", c.messages.text(msg::YesNo), 0);
}

// No key is read, so the notice stays up until closeStatus, which closes the newest window
// whatever it is.
void showStatus(Console& c, MessageCode code) {
  const std::string_view text = code == 0 ? kProcessing : c.messages.text(code);
  const int width = static_cast<int>(text.size()) + 8;
  c.screen.openWindow(1, width, c.screen.buildBox(1, width, "", 'C', "", 'C', 1, &text, 'C'),
                      c.colours[Role::StatusBox], -3);
  c.platform.flush();
}

void closeStatus(Console& c) { c.screen.closeWindow(); }

}  // namespace bwx
