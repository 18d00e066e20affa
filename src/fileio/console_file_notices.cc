/*
 * Passes the file operations' reports on to the console's boxes and status line, and turns the
 * reply to a question into a bool.
 */
#include "fileio/console_file_notices.h"

#include "base/exit.h"
#include "console/console.h"
#include "console/dialogs.h"

namespace bwx {

void ConsoleFileNotices::message(MessageCode code) { showMessage(console_, code); }

void ConsoleFileNotices::messageText(std::string_view text) {
  (void)messageBox(console_, text, "", "", 0);
}

void ConsoleFileNotices::note(std::string_view text) { console_.status.show(text); }

// Without the bwx:: qualifier the name would find this member, not the free function.
void ConsoleFileNotices::showStatus(MessageCode code) { bwx::showStatus(console_, code); }

void ConsoleFileNotices::closeStatus() { bwx::closeStatus(console_); }

bool ConsoleFileNotices::ask(std::string_view question) {
  // Any reply but Yes gives false, which goOnWithoutUndo takes as cancelling the write.
  return replyOf(messageBox(console_, question, "", console_.messages.text(msg::YesNo), 0)) ==
         Reply::Yes;
}

void ConsoleFileNotices::fatal(MessageCode code, const std::string& reason) {
  fatalError(console_, code, reason);
}

}  // namespace bwx
