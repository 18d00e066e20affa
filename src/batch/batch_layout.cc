#include "batch/batch_layout.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "batch/batch_request.h"
#include "batch/json_text.h"
#include "batch/row_output.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_text.h"
#include "fileio/file_window.h"
#include "fileio/standard_input.h"
#include "fileio/undo_journal.h"
#include "structure/structure_layout.h"

namespace bwx {
namespace {

// The file window's reports: a failure to read the file ends the run, any
// other report is a notice on err.
class BatchNotices : public FileNotices {
 public:
  BatchNotices(const std::string& file, std::FILE* err)
      : file_(file), name_(printableName(file)), err_(err) {}
  void message(MessageCode code) override { messageText(messages_.text(code)); }
  void messageText(std::string_view text) override {
    std::fprintf(err_, "bwx: %s: %.*s\n", name_.c_str(), static_cast<int>(text.size()),
                 text.data());
  }
  void showStatus(MessageCode) override {}
  void closeStatus() override {}
  // reason is "FILE: what the system said".
  [[noreturn]] void fatal(MessageCode code, const std::string& reason) override {
    std::string text = name_ + ": " + std::string(messages_.text(code));
    const std::string prefix = file_ + ": ";
    if (reason.compare(0, prefix.size(), prefix) == 0) text += ": " + reason.substr(prefix.size());
    else if (!reason.empty()) text += " (" + printableName(reason) + ")";
    throw BatchFault{text};
  }

 private:
  std::string file_, name_;
  std::FILE* err_;
  MessageTable messages_;
};

// The text lines or the JSON document, written as the records come.
class RecordPrinter {
 public:
  RecordPrinter(const BatchRequest& request, BatchOutput& out, GlyphSet glyphs,
                const StructDef& def)
      : json_(request.json), out_(out), glyphs_(glyphs) {
    if (!json_) return;
    out_.text += "{\"file\":";
    appendJsonString(out_.text, request.file);
    out_.text += ",\"structure\":";
    appendJsonString(out_.text, def.title);
    out_.text += ",\"records\":[";
  }

  void record(const StructureLayout& s, const RowSource& src) {
    if (json_) {
      out_.text += records_++ == 0 ? "\n" : ",\n";
      out_.text += "{\"offset\":";
      appendJsonUnsigned(out_.text, s.base);
      out_.text += ",\"rows\":[";
    }
    for (int r = 0; r < s.rowCount; ++r) {
      if (json_) {
        out_.text += r == 0 ? "\n" : ",\n";
        appendJsonRow(out_, src, s.rows[r]);
      } else {
        appendTextRow(out_.text, src, s.rows[r], glyphs_);
      }
      out_.step();
    }
    if (json_) out_.text += "]}";
  }

  // The document stays whole, also when a fault ends it early.
  void finish() {
    if (json_) out_.text += "]}\n";
    json_ = false;
  }

 private:
  bool json_;
  BatchOutput& out_;
  GlyphSet glyphs_;
  std::uint64_t records_ = 0;
};

// The fault of a layout at an offset of the file.
std::string offsetFault(const std::string& file, std::uint64_t at, MessageCode code) {
  char where[32];
  std::snprintf(where, sizeof where, " at 0x%llX", static_cast<unsigned long long>(at));
  return file + where + ": " + std::string(MessageTable().text(code));
}

std::string layoutFault(const DefText& dt, const std::string& file, std::uint64_t at,
                        const LayoutResult& r) {
  if (r.errorLine >= 0)
    return printableName(dt.fileName) + ":" + std::to_string(r.errorLine + 1) + ": " +
           std::string(MessageTable().text(r.error));
  return offsetFault(file, at, r.error);
}

}  // namespace

void printLayout(const BatchRequest& request, DefText& dt, BatchOutput& out, std::FILE* err,
                 GlyphSet glyphs) {
  StructDef* def = findStructByTitle(dt.compiled, request.title);
  if (def == nullptr)
    throw BatchFault{"no structure \"" + printableName(request.title) + "\" in " +
                     printableName(dt.fileName)};

  const std::string name = printableName(request.file);
  BatchNotices notices(request.file, err);
  FileWindow file;
  initFileWindow(file, kViewedBufferSize, kViewedHalfWindow, &notices);
  // "-" is standard input, read to its end into a file first.
  SpooledInput piped;
  if (request.file == "-") {
    piped = spoolToTemporaryFile(STDIN_FILENO, temporaryDirectory(),
                                 [](std::uint64_t) { return true; });
    if (piped.error != 0)
      throw BatchFault{"standard input: " + std::string(std::strerror(piped.error))};
  }
  openFileWindow(piped.file ? descriptorPath(piped.file.get()) : request.file, file);

  StructureLayout s;
  RecordPrinter printer(request, out, glyphs, *def);
  try {
    // The offsets a layout may start at are those go-to takes: up to the
    // file's last one.
    if (request.at > file.lastOffset())
      throw BatchFault{offsetFault(name, request.at, msg::OutOfRange)};
    FileOffset at = request.at;
    bool cutSaid = false;
    for (std::uint64_t k = 0; k < request.count; ++k) {
      const LayoutResult r = layoutStructure(s, dt, *def, at, file, KeepPositions::No);
      if (r.error != 0) throw BatchFault{layoutFault(dt, name, k == 0 ? request.at : at, r)};
      printer.record(s, {dt, file, s.base});
      if (r.cut && !cutSaid) notices.message(msg::StructureCut);
      cutSaid = cutSaid || r.cut;
      if (r.foundEndOfFile) {
        notices.message(msg::FoundEndOfFile);
        break;
      }
      // A record that does not move the walk forward would only repeat.
      if (s.end >= file.size() || s.end <= s.base) break;
      at = s.end;
    }
  } catch (const BatchFault&) {
    printer.finish();
    closeFileWindow(file);
    throw;
  }
  printer.finish();
  closeFileWindow(file);
}

}  // namespace bwx
