#include "batch/batch_layout.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "batch/batch_request.h"
#include "batch/json_text.h"
#include "batch/repeated_layout.h"
#include "batch/row_output.h"
#include "batch/row_plans.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_include.h"
#include "definitions/def_lines.h"
#include "definitions/def_text.h"
#include "fileio/file_window.h"
#include "fileio/standard_input.h"
#include "fileio/undo_journal.h"
#include "structure/format_match.h"
#include "structure/structure_layout.h"
#include "types/type_table.h"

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
                const StructDef& def, const DefText& dt, FileWindow& file)
      : json_(request.json), out_(out), plans_(dt, file, glyphs) {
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
    rows(s, src, 0);
    if (json_) out_.text += "]}";
  }

  // Linked records are laid out to this depth below the rows that link them.
  void follow(int depth, DefText& dt) {
    followDepth_ = depth;
    dt_ = &dt;
  }
  // The document stays whole, also when a fault ends it early.
  void finish() {
    if (json_) out_.text += "]}\n";
    json_ = false;
  }

 private:
  void rows(const StructureLayout& s, const RowSource& src, int depth) {
    for (int r = 0; r < s.rowCount; ++r) {
      const LayoutRow& row = s.rows[r];
      if (json_) {
        out_.text += r == 0 ? "\n" : ",\n";
        plans_.appendJson(out_, src, row);
      } else {
        out_.text.append(static_cast<std::size_t>(2 * depth), ' ');
        plans_.appendText(out_.text, src, row);
      }
      if (depth < followDepth_ && dataType(row.type).has(typeflag::linkRow))
        linked(row, linkScopeOf(s, row), src, depth);
      out_.step();
    }
  }

  // The records a link row names, laid out where it says, below it: in
  // the JSON as the row's "records".
  void linked(const LayoutRow& row, const LinkScope& scope, const RowSource& src, int depth) {
    StructDef* def = dt_->compiled.item(row.line).embedded;
    if (json_) {
      out_.text.pop_back();  // the row's closing brace
      out_.text += ",\"records\":[";
    }
    StructureLayout inner;
    inner.outer = scope;
    FileOffset at = row.linkTarget;
    for (std::uint32_t k = 0; def != nullptr && k < row.linkCount && at < src.file.size(); ++k) {
      const LayoutResult r = layoutStructure(inner, *dt_, *def, at, src.file, KeepPositions::No);
      if (r.error != 0) {
        // The link leads nowhere useful: said in place, the rest goes on.
        const std::string why(MessageTable().text(r.error));
        if (!json_)
          out_.text +=
              std::string(static_cast<std::size_t>(2 * depth + 2), ' ') + "! " + why + "\n";
        break;
      }
      if (json_) {
        out_.text += k == 0 ? "\n" : ",\n";
        out_.text += "{\"offset\":";
        appendJsonUnsigned(out_.text, inner.base);
        out_.text += ",\"rows\":[";
      }
      rows(inner, {*dt_, src.file, inner.base}, depth + 1);
      if (json_) out_.text += "]}";
      if (r.foundEndOfFile || inner.end <= inner.base) break;
      at = inner.end;
    }
    if (json_) out_.text += "]}";
  }

  bool json_;
  BatchOutput& out_;
  RowPlans plans_;
  std::uint64_t records_ = 0;
  int followDepth_ = 0;
  DefText* dt_ = nullptr;
};

// The fault of a layout at an offset of the file.
std::string offsetFault(const std::string& file, std::uint64_t at, MessageCode code) {
  char where[32];
  std::snprintf(where, sizeof where, " at 0x%llX", static_cast<unsigned long long>(at));
  return file + where + ": " + std::string(MessageTable().text(code));
}

std::string layoutFault(const DefText& dt, const std::string& file, std::uint64_t at,
                        const LayoutResult& r) {
  if (r.errorLine >= 0) {
    const LinePlace place = placeOfLine(dt, r.errorLine);
    return printableName(place.file) + ":" + std::to_string(place.line + 1) + ": " +
           std::string(MessageTable().text(r.error));
  }
  return offsetFault(file, at, r.error);
}

}  // namespace

void printLayout(const BatchRequest& request, DefText& dt, BatchOutput& out, std::FILE* err,
                 GlyphSet glyphs) {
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

  StructDef* def = findStructByTitle(dt.compiled, request.title);
  // "auto", unless a structure has that title: the best of those the file
  // announces where the layout starts.
  if (def == nullptr && sameIgnoringCase(request.title, "auto")) {
    const std::vector<int> matching = matchingStructures(dt, file, request.at);
    if (!matching.empty() &&
        magicScore(*dt.compiled.structArray[static_cast<std::size_t>(matching[0])], file,
                   request.at) >= 0)
      def = dt.compiled.structArray[static_cast<std::size_t>(matching[0])];
    if (def == nullptr) {
      closeFileWindow(file);
      char where[32];
      std::snprintf(where, sizeof where, " at 0x%llX", static_cast<unsigned long long>(request.at));
      throw BatchFault{name + where + ": no structure announces itself here"};
    }
  }
  if (def == nullptr) {
    closeFileWindow(file);
    throw BatchFault{"no structure \"" + printableName(request.title) + "\" in " +
                     printableName(dt.fileName)};
  }

  StructureLayout s;
  RecordPrinter printer(request, out, glyphs, *def, dt, file);
  // Records that lay out alike take the first one's rows.
  const bool alike = laysOutAlike(dt.compiled, *def);
  RepeatedLayout shape;
  printer.follow(static_cast<int>(request.follow), dt);
  try {
    // The offsets a layout may start at are those go-to takes: up to the
    // file's last one.
    if (request.at > file.lastOffset())
      throw BatchFault{offsetFault(name, request.at, msg::OutOfRange)};
    FileOffset at = request.at;
    bool cutSaid = false;
    for (std::uint64_t k = 0; k < request.count; ++k) {
      LayoutResult r;
      if (!shape.layAt(s, at, file.size())) {
        r = layoutStructure(s, dt, *def, at, file, KeepPositions::No);
        if (alike && !shape.kept() && r.error == 0 && !r.cut && !r.foundEndOfFile) shape.keep(s);
      }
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
