/*
 * Spools the bytes piped into the program to a temporary file and opens that as the viewed file.
 * openStandardInput passes the growing byte count to a ReadingNotice, whose answer tells the
 * spooling whether to go on. The file window opens only once the spooling has ended without an
 * error.
 */
#include "core/piped_input.h"

#include <unistd.h>

#include "base/exit.h"
#include "console/dialogs.h"
#include "core/program_state.h"
#include "fileio/standard_input.h"
#include "fileio/undo_journal.h"

namespace bwx {
namespace {

constexpr std::uint64_t kNoticeStep = 1 << 20;

// The notice, drawn again whenever another MiB has come, and when the
// input has gone quiet with bytes not yet counted on it.
class ReadingNotice {
 public:
  explicit ReadingNotice(Console& c) : c_(c) {}
  ~ReadingNotice() {
    if (shown_) c_.screen.closeWindow();
  }
  ReadingNotice(const ReadingNotice&) = delete;
  ReadingNotice& operator=(const ReadingNotice&) = delete;

  // False once Esc was pressed.
  bool update(std::uint64_t bytes) {
    // Two calls with the same count mean that nothing came in between. After a notice at 0,
    // update(500000) draws nothing, a second update(500000) draws the count, and a third leaves
    // it, since lastShown_ then matches.
    const bool quiet = bytes == lastSeen_;
    lastSeen_ = bytes;
    if (!shown_ || bytes >= lastShown_ + kNoticeStep || (quiet && bytes != lastShown_)) show(bytes);
    return !c_.keyboard.escapePressed();
  }

 private:
  void show(std::uint64_t bytes) {
    if (shown_) c_.screen.closeWindow();
    const std::string line =
        "Reading standard input: " + std::to_string(bytes) + " bytes (Esc stops)";
    const std::string_view text = line;
    const int width = static_cast<int>(text.size()) + 8;
    c_.screen.openWindow(1, width, c_.screen.buildBox(1, width, "", 'C', "", 'C', 1, &text, 'C'),
                         c_.colours[Role::StatusBox], -3);
    c_.platform.flush();
    shown_ = true;
    lastShown_ = bytes;
  }

  Console& c_;
  bool shown_ = false;
  std::uint64_t lastShown_ = 0;
  std::uint64_t lastSeen_ = 0;
};

}  // namespace

void refuseTerminalInput() {
  if (::isatty(STDIN_FILENO))
    throw ProgramExit{-1, "-: standard input is the terminal; pipe the bytes to view into bwx -"};
}

void openStandardInput(ProgramState& p) {
  SpooledInput in;
  {
    // The end of this block destroys the notice, which closes its window before fatalError can
    // show a message.
    ReadingNotice notice(p.console);
    in = spoolToTemporaryFile(STDIN_FILENO, temporaryDirectory(),
                              [&notice](std::uint64_t bytes) { return notice.update(bytes); });
  }
  if (in.error != 0) fatalError(p.console, msg::ReadError, fileFailure("standard input", in.error));
  // The path stands for the open descriptor, so the window has to open it while in still holds the
  // file.
  openFileWindow(descriptorPath(in.file.get()), p.viewedFile.file);
  p.viewedName = kStandardInputTitle;
}

}  // namespace bwx
