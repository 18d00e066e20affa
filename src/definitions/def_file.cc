#include "definitions/def_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/exit.h"
#include "console/console.h"
#include "console/dialogs.h"
#include "definitions/def_text.h"
#include "fileio/file_descriptor.h"
#include "fileio/full_io.h"
#include "fileio/whole_file_save.h"

namespace bwx {

namespace {

bool fileExists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

void closeHandle(DefText& dt) {
  if (dt.handle >= 0) ::close(dt.handle);
  dt.handle = -1;
}

// Turns the in-memory line ends (0 LF) into the file's (CR LF).
void toFileLineEnds(DefText& dt) {
  for (std::uint32_t i = 0; i + 1 < dt.length; ++i)
    if (dt.text[i] == 0 && dt.text[i + 1] == '\n') dt.text[i] = '\r';
}

// And back, by the line table, so that a CR LF inside a line stays as it is.
void toMemoryLineEnds(DefText& dt) {
  for (int i = 0; i < dt.lineCount; ++i) dt.text[dt.lineStarts[i + 1] - 2] = 0;
}

void failLoad(DefText& dt, Console& c, MessageCode code) {
  unloadDefText(dt, c);
  showMessage(c, code);
}

// Reads the located file into the text.
DefLoad readDefFile(DefText& dt) {
  const int fd = openFile(dt.fileName, O_RDONLY, FileUse::Stream).release();
  if (fd < 0) return {msg::OpenError, true, errno};
  // One byte more than fits tells a file that is too long, also where
  // the file system gives no size (pipes, devices).
  long got = readFully(fd, dt.text.data(), kDefTextCapacity + 1);
  if (got < 0) {
    const int error = errno;
    ::close(fd);
    return {msg::ReadError, true, error};
  }
  dt.handle = fd;
  return {loadDefBytes(dt, reinterpret_cast<const std::uint8_t*>(dt.text.data()),
                       static_cast<std::size_t>(got))};
}

}  // namespace

DefLoad readDefinitionFile(DefText& dt, const FilePlaces& places) {
  dt.compileState = CompileState::NotCompiled;
  // fileName starts as BWX.DEF, the first of the files looked for.
  if (!dt.nameGiven && !fileExists(dt.fileName)) dt.fileName = foundDefinitionFile(places);
  if (!fileExists(dt.fileName)) return {msg::CantOpenDefFile};
  DefLoad load = readDefFile(dt);
  if (load.fault == 0) checkSignature(dt);
  return load;
}

void loadDefText(DefText& dt, Console& c, const FilePlaces& places) {
  const DefLoad load = readDefinitionFile(dt, places);
  if (load.fatal) fatalError(c, load.fault, fileFailure(dt.fileName, load.error));
  if (load.fault != 0) return failLoad(dt, c, load.fault);
  if (dt.version == 0) showMessage(c, msg::MissingSignature);
  else if (dt.version != kDefVersion) showMessage(c, msg::InvalidVersion);
}

void unloadDefText(DefText& dt, Console& c) {
  if (dt.changed && askYesNo(c, msg::SaveDefFile) == Reply::Yes) saveDefText(dt, c);
  dt.fileName.clear();
  dt.testMode = dt.nameGiven = dt.changed = dt.lfLineEnds = false;
  dt.version = dt.lineCount = 0;
  dt.compileState = CompileState::NotCompiled;
  dt.length = 0;
  ++dt.revision;
  dt.structCount = dt.currentLine = dt.topLine = 0;
  dt.compiled.clear();
  closeHandle(dt);
}

namespace {

constexpr std::string_view kNewFileName = "BWX.DEF";
constexpr std::string_view kNewFileQuestion =
    "No definition file. Start a new one (BWX.DEF in this folder) ?";
// The first lines of a new file: the signature, then an example to copy.
constexpr std::string_view kNewText =
    "BWX 3.10\r\n"
    "; Structure definitions. A structure is a title line \"/Title\" and one\r\n"
    "; line per field: [label:] TYPE count Caption. For example:\r\n"
    ";\r\n"
    ";/Example record\r\n"
    ";n: U8 1 Length of the name\r\n"
    ";C n Name\r\n"
    ";U32 1 Size\r\n"
    "; Take the \";\" off those lines, press F2 to compile, F9 to save.\r\n";

}  // namespace

bool offerNewDefText(DefText& dt, Console& c) {
  if (!dt.fileName.empty() || dt.lineCount > 0 || fileExists(std::string(kNewFileName)))
    return false;
  if (replyOf(messageBox(c, kNewFileQuestion, "", c.messages.text(msg::YesNo), 0)) != Reply::Yes)
    return false;
  if (loadDefBytes(dt, reinterpret_cast<const std::uint8_t*>(kNewText.data()), kNewText.size()) !=
      0)
    return false;
  dt.fileName = kNewFileName;
  dt.lfLineEnds = false;
  checkSignature(dt);
  dt.changed = true;
  return true;
}

bool offerDefSaveBeforeQuit(DefText& dt, Console& c) {
  if (!dt.changed) return true;
  if (askYesNo(c, msg::SaveDefFile) != Reply::Yes) {
    dt.changed = false;
    return true;
  }
  saveDefText(dt, c);
  return !dt.changed;
}

void offerDefSaveBeforeCompile(DefText& dt, Console& c) {
  if (dt.lineCount > 0 && !dt.testMode && dt.changed && askYesNo(c, msg::SaveDefFile) == Reply::Yes)
    saveDefText(dt, c);
}

// The text as a file of LF line ends: each line's 0 left out.
std::string withLfLineEnds(const DefText& dt) {
  std::string s;
  s.reserve(dt.length);
  for (int i = 0; i < dt.lineCount; ++i) {
    s += dt.line(i);
    s += '\n';
  }
  return s;
}

void saveDefText(DefText& dt, Console& c) {
  showStatus(c, msg::Writing);
  SaveOutcome r;
  if (dt.handle < 0 && !fileExists(dt.fileName)) {
    // A new text: the file is made now, never over one made meanwhile.
    toFileLineEnds(dt);
    r = saveNewFile(dt.fileName, dt.handle, dt.text.data(), dt.length);
    toMemoryLineEnds(dt);
  } else if (dt.lfLineEnds) {
    const std::string file = withLfLineEnds(dt);
    r = saveWholeFile(dt.fileName, dt.handle, file.data(), file.size());
  } else {
    toFileLineEnds(dt);
    r = saveWholeFile(dt.fileName, dt.handle, dt.text.data(), dt.length);
    toMemoryLineEnds(dt);
  }
  closeStatus(c);
  switch (r) {
    case SaveOutcome::ReadOnly: showMessage(c, msg::ReadOnlyMode); return;
    case SaveOutcome::WriteFailed: showMessage(c, msg::WriteError); break;
    case SaveOutcome::FlushFailed: showMessage(c, msg::FlushFailure); break;
    // A text that did not reach the disk stays changed, so that the exit
    // still offers to save it.
    case SaveOutcome::Saved: dt.changed = false; break;
  }
  dt.compileState = CompileState::NotCompiled;
}

}  // namespace bwx
