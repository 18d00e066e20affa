#include "blocks/copy_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "base/copy_text.h"
#include "base/list_item.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "console/key_bar.h"
#include "console/line_editor.h"
#include "fileio/full_io.h"

namespace bwx {

namespace {

constexpr std::array<ListItem, 4> kForms = {{
    {"Hex text", static_cast<std::int16_t>(CopyForm::HexText)},
    {"C array", static_cast<std::int16_t>(CopyForm::CArray)},
    {"Base64", static_cast<std::int16_t>(CopyForm::Base64)},
    {"Raw text", static_cast<std::int16_t>(CopyForm::RawText)},
}};

// The text a form makes of count bytes, worked out before anything is
// read, so that a copy far too big is refused at once.
std::size_t textLength(CopyForm form, std::size_t count) {
  switch (form) {
    case CopyForm::HexText: return count * 3;
    case CopyForm::CArray: return count * 6 + count / 16 * 3 + 4;
    case CopyForm::Base64: return (count + 2) / 3 * 4;
    case CopyForm::RawText: return count;
  }
  return count;
}

void tell(Console& c, std::string_view text) {
  c.keyboard.beep();
  (void)messageBox(c, text, "", "", 0);
}

// Work done is told on the status line: the next key acts.
void note(Console& c, std::string_view text) { c.status.show(text); }

std::string countText(std::size_t n, std::string_view what) {
  return std::to_string(n) + " " + std::string(what) + (n == 1 ? "" : "s");
}

// Asks for a file name; empty when cancelled.
std::string askFileName(Console& c) {
  constexpr int kWidth = 60;
  const std::string_view lines[] = {"File:"};
  c.screen.openWindow(
      1, kWidth, c.screen.buildBox(1, kWidth, "[Copy into a file]", 'C', "", 'C', 1, lines, 'L'),
      c.colours[Role::Dialog], 0);
  std::string name;
  const int accepted =
      editLine(c, c.screen.centreRow(1), c.screen.centreCol(kWidth) + 6, name, kWidth - 7, "",
               c.colours[Role::InputField], c.colours[Role::Dialog]);
  c.screen.closeWindow();
  return accepted == 1 ? name : std::string();
}

// Writes text into a new file, or over an existing one after a yes;
// committed before it says so. A file it created and could not fill is
// removed again.
void writeIntoFile(Console& c, const std::string& text) {
  const std::string name = askFileName(c);
  if (name.empty()) return;
  bool created = true;
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    if (replyOf(messageBox(c, name + " exists: write over it?", "", " (Y)es or (N)o ? ", 0)) !=
        Reply::Yes)
      return;
    created = false;
    fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (fd < 0) {
    showMessage(c, msg::OpenError);
    return;
  }
  const bool ok = writeFully(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) {
    if (created) ::unlink(name.c_str());
    showMessage(c, msg::WriteError);
    return;
  }
  note(c, "Written: " + countText(text.size(), "character") + " into " + name);
}

}  // namespace

void copyRangeOut(Console& c, FileWindow& w, FileOffset first, FileOffset end) {
  // A text of them goes to the clipboard only up to its own limit, but a
  // file takes more.
  constexpr FileOffset kReadLimit = FileOffset{16} << 20;
  end = std::min(end, w.size());
  if (end > first && end - first > kReadLimit) {
    tell(c, "More than 16 MiB: too big to copy as text");
    return;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(end > first ? end - first : 0));
  for (FileOffset o = first; o < end; ++o) bytes.push_back(*bytePointer(o, w));
  copyOut(c, bytes);
}

void copyOut(Console& c, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) {
    c.keyboard.beep();
    return;
  }
  std::int16_t top = 0, selection = 0;
  ListBoxArgs args;
  args.items = kForms.data();
  args.count = static_cast<int>(kForms.size());
  args.barSet = &c.bars.copyMenu;
  args.visibleRows = args.count;
  args.innerWidth = 20;
  const std::string title = "[Copy " + countText(bytes.size(), "byte") + "]";
  args.title = title;
  args.keyMode = ListKeyMode::Key;
  args.windowColour = c.colours[Role::Dialog];
  args.textColour = c.colours[Role::Dialog];
  args.selectedColour = c.colours[Role::InputField];
  const ListOutcome outcome = listBox(c, args, top, selection);
  bool intoFile = false;
  if (const auto* k = std::get_if<ListKey>(&outcome)) {
    if (k->key != key::F2) return;
    intoFile = true;
  } else if (!std::holds_alternative<ListChosen>(outcome)) {
    return;
  }
  const auto form = static_cast<CopyForm>(kForms[static_cast<std::size_t>(selection)].value);
  if (!intoFile && textLength(form, bytes.size()) > kCopyTextLimit) {
    tell(c,
         "More than 1 MiB of text for the terminal: nothing sent (F2 in the menu writes it into a "
         "file)");
    return;
  }
  const std::optional<std::string> text = copyText(bytes, form);
  if (!text) {
    tell(c, "Not every byte is printable text: nothing copied");
    return;
  }
  if (intoFile) {
    writeIntoFile(c, *text);
    return;
  }
  c.screen.platform().setClipboard(*text);
  note(c, "Copied to the clipboard: " + countText(bytes.size(), "byte") + " as " +
              std::string(kForms[static_cast<std::size_t>(selection)].text));
}

}  // namespace bwx
