// Message boxes, yes/no questions and status notices (declared in dialogs.h).
#include <algorithm>
#include <string>

#include "base/exit.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/modal_loop.h"

namespace bwx {
namespace {

constexpr int kMinMessageWidth = 40;
constexpr std::size_t kMaxMessage = 255;
constexpr std::string_view kProcessing = "Processing...";

KeyCode boxKey(Console& c, std::string_view text, std::string_view title, std::string_view bottom,
               int rowOffset, ExtendedKeys extended, TypeAhead typeAhead) {
  const int width = std::max(static_cast<int>(text.size()), kMinMessageWidth);
  c.screen.openWindow(1, width, c.screen.buildBox(1, width, title, 'C', bottom, 'C', 1, &text, 'C'),
                      c.colours[Role::MessageBox], rowOffset);
  ModalInput input{nullptr, false, true, typeAhead, {}};
  const KeyCode k =
      runModal(c, input, drawNothing, [&](const InputEvent& e) -> std::optional<KeyCode> {
        if (!e.isKey()) return std::nullopt;
        if (extended == ExtendedKeys::Refuse && isExtendedKey(e.key)) {
          c.keyboard.beep();
          return std::nullopt;
        }
        return e.key;
      });
  c.screen.closeWindow();
  return k;
}

}  // namespace

KeyCode messageBox(Console& c, std::string_view text, std::string_view title,
                   std::string_view bottom, int rowOffset, ExtendedKeys extended) {
  return boxKey(c, text, title, bottom, rowOffset, extended, TypeAhead::Keep);
}

KeyCode messageLinesBox(Console& c, std::span<const std::string_view> lines, int rowOffset) {
  const int room = std::max(1, c.screen.rows() - 6);
  std::vector<std::string_view> shown(lines.begin(), lines.end());
  std::string more;
  if (static_cast<int>(shown.size()) > room) {
    more = "... and " + std::to_string(shown.size() - static_cast<std::size_t>(room - 1)) + " more";
    shown.resize(static_cast<std::size_t>(room - 1));
    shown.push_back(more);
  }
  int width = kMinMessageWidth;
  for (std::string_view l : shown) width = std::max(width, static_cast<int>(l.size()));
  width = std::min(width, c.screen.columns() - 4);
  const int height = static_cast<int>(shown.size());
  c.screen.openWindow(height, width,
                      c.screen.buildBox(height, width, "", 'C', "", 'C', height, shown.data(), 'L'),
                      c.colours[Role::MessageBox], rowOffset);
  ModalInput input{nullptr, false, true, TypeAhead::Keep, {}};
  const KeyCode k =
      runModal(c, input, drawNothing, [&](const InputEvent& e) -> std::optional<KeyCode> {
        if (!e.isKey()) return std::nullopt;
        return e.key;
      });
  c.screen.closeWindow();
  return k;
}

Reply replyOf(KeyCode k) {
  switch (k & 0xFF & ~0xA0) {
    case 'Y': return Reply::Yes;
    case 'N': return Reply::No;
    case 'A': return Reply::All;
    default: return Reply::Other;
  }
}

void showMessage(Console& c, MessageCode code) {
  c.keyboard.beep();
  (void)messageBox(c, c.messages.text(code), "", "", 0);
}

void showReport(Console& c, MessageCode code) {
  c.keyboard.beep();
  (void)boxKey(c, c.messages.text(code), "", "", 0, ExtendedKeys::Reduce, TypeAhead::Discard);
}

// The throw comes after the box has been answered and closed, so the user has read the message
// before the stack unwinds. Control does not come back to the caller.
void fatalError(Console& c, MessageCode code, const std::string& reason) {
  showMessage(c, code);
  throw ProgramExit{-1, reason};
}

void showMessageWith(Console& c, MessageCode code, std::string_view text) {
  c.keyboard.beep();
  std::string line(c.messages.text(code));
  line.append(text);
  if (line.size() > kMaxMessage) line.resize(kMaxMessage);
  (void)messageBox(c, line, "", "", 0);
}

Reply askYesNo(Console& c, MessageCode code) {
  return replyOf(messageBox(c, c.messages.text(code), "", c.messages.text(msg::YesNo), 0));
}

void showStatus(Console& c, MessageCode code) {
  showStatusText(c, code == 0 ? kProcessing : c.messages.text(code));
}

void showStatusText(Console& c, std::string_view text) {
  const int width = static_cast<int>(text.size()) + 8;
  c.screen.openWindow(1, width, c.screen.buildBox(1, width, "", 'C', "", 'C', 1, &text, 'C'),
                      c.colours[Role::StatusBox], -3);
  c.platform.flush();
}

void closeStatus(Console& c) { c.screen.closeWindow(); }

}  // namespace bwx
