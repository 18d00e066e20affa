#pragma once
// ConsoleFileNotices: the file operations' reports shown in the console's
// message and status boxes.

#include "fileio/file_window.h"

namespace bwx {

class Console;

// FileNotices for the running program.
class ConsoleFileNotices : public FileNotices {
 public:
  explicit ConsoleFileNotices(Console& console) : console_(console) {}
  void message(MessageCode code) override;
  void messageText(std::string_view text) override;
  // On the status line, until the next key.
  void note(std::string_view text) override;
  void showStatus(MessageCode code) override;
  void closeStatus() override;
  bool ask(std::string_view question) override;
  [[noreturn]] void fatal(MessageCode code, const std::string& reason) override;

 private:
  Console& console_;
};

}  // namespace bwx
