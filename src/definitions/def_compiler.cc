#include "definitions/def_compiler.h"

#include <algorithm>
#include <utility>

#include "definitions/def_lines.h"
#include "definitions/def_text.h"
#include "types/type_table.h"

namespace bwx {

namespace {

using E = CompileError;

// The labels of the structure being read, in line order: a count finds
// the first of a name, as a second one of the same name is a fault.
struct LabelIndex {
  struct Entry {
    std::string name;
    int line;
  };
  std::vector<Entry> entries;

  int find(std::string_view name) const {
    if (name.empty()) return -1;
    for (const Entry& e : entries)
      if (sameIgnoringCase(e.name, name)) return e.line;
    return -1;
  }
};

class Compiler {
 public:
  explicit Compiler(DefText& dt) : dt_(dt), defs_(dt.compiled) {}
  int checkLines();
  int checkEmbedding(int result);

 private:
  void readBodyLine(int i, std::string_view text, const LineBuffer& buf);
  void checkFieldLine(int i, const FieldLine& f);
  void readCount(const FieldLine& f, const DataType& t, DefItem& item);
  LabelRef resolveLabel(int labelled, int line) const;

  DefText& dt_;
  CompiledDefs& defs_;
  LabelIndex labels_;
  // Embedding lines whose title the line limit cut: they name nothing.
  std::vector<int> cutTitles_;
};

// Reads the lines after the signature; returns the number of structures
// or -1 after a fault that stops the run.
int Compiler::checkLines() {
  LineBuffer buf;
  int result = 0;
  defs_.items.assign(dt_.lineCount, DefItem{});
  for (int i = 1; i < dt_.lineCount && result >= 0; ++i) {
    std::string_view text = *prepareLine(dt_, i, buf);
    LineKind kind = lineKind(text);
    if (kind == LineKind::Title) {
      std::string title = normaliseTitle(text.substr(1));
      if (!defs_.structList.empty())
        defs_.structList.back().lineCount =
            static_cast<std::uint16_t>(i - defs_.structList.back().bodyStart);
      if (findStructByTitle(defs_, title)) dt_.errors.addError(i, E::RedefineStructure, title);
      defs_.structList.push_back({static_cast<std::uint16_t>(i + 1), 0, 0, std::move(title)});
      labels_.entries.clear();
      ++result;
      continue;
    }
    if (kind == LineKind::Empty) continue;
    if (result == 0) {
      if (kind == LineKind::Remark) continue;
      return dt_.errors.addError(i, E::NoStructureTitle);
    }
    readBodyLine(i, text, buf);
  }
  return result;
}

// Every non-empty body line may carry a label, remarks included; a field
// line is checked and compiled into its item.
void Compiler::readBodyLine(int i, std::string_view text, const LineBuffer& buf) {
  FieldLine f = parseFieldLine(text, buf);
  DefItem& item = defs_.items[static_cast<std::size_t>(i)];
  if (lineKind(text) == LineKind::Remark) {
    item.kind = ItemKind::Remark;
    item.text = std::string(text.substr(1));
  } else {
    checkFieldLine(i, f);
  }
  if (!f.labelCut && !f.label.empty() && labels_.find(f.label) < 0)
    labels_.entries.push_back({std::string(f.label), i});
}

// Checks the label, type and count of one field line and fills its item.
void Compiler::checkFieldLine(int i, const FieldLine& f) {
  ErrorList& errors = dt_.errors;
  // A label cut to its limit could label nothing: it is a fault of its own
  // line, not of the line that uses it.
  if (f.labelCut) errors.addError(i, E::LabelTooLong, f.label);
  else if (labels_.find(f.label) >= 0) errors.addError(i, E::DoubleLabel, f.label);
  if (f.type.empty()) return;
  int type = f.typeCut ? -1 : findType(f.type);
  if (type < 0) {
    errors.addError(i, E::InvalidId, f.type);
    return;
  }
  const DataType& t = dataType(type);
  if (!f.label.empty() && !t.has(typeflag::labelable))
    errors.addError(i, E::LabelNonValid, f.label);
  DefItem& item = defs_.items[static_cast<std::size_t>(i)];
  item.type = static_cast<std::uint8_t>(type);
  item.label = std::string(f.label);
  item.countWord = std::string(f.count);
  item.text = std::string(f.text);
  if (t.has(typeflag::embedStructure)) {
    item.kind = ItemKind::Embed;
    if (f.textCut) cutTitles_.push_back(i);
  } else if (t.has(typeflag::offsetDirective)) item.kind = ItemKind::Directive;
  else item.kind = ItemKind::Field;
  if (f.count.empty()) {
    errors.addError(i, E::MissingFollower);
  } else if (t.has(typeflag::splitField)) {
    // A bit-by-bit split count means the same however much of it is read.
    bool bitByBit = f.count.front() == '0';
    if (!checkSplitSpec(f.count, t.size) || (f.countCut && !bitByBit))
      errors.addError(i, E::InvalidSplitByte, f.count);
    item.count = static_cast<std::uint32_t>(splitPartCount(f.count, t.size));
  } else if (startsWithDigit(f.count)) {
    if (f.countCut || !parseCountNumber(f.count)) errors.addError(i, E::InvalidFollower, f.count);
    readCount(f, t, item);
  } else {
    const int labelled = f.countCut ? -1 : labels_.find(f.count);
    if (labelled < 0) errors.addError(i, E::LabelNotFound, f.count);
    else item.ref = resolveLabel(labelled, i);
    item.countKind = CountKind::Label;
  }
}

// A number; a text's 0 takes its length from the file.
void Compiler::readCount(const FieldLine& f, const DataType& t, DefItem& item) {
  item.count = parseCountNumber(f.count).value_or(0);
  if (item.count != 0) return;
  if (t.has(typeflag::lengthPrefixed)) item.countKind = CountKind::LengthByte;
  else if (t.has(typeflag::zeroTerminated)) item.countKind = CountKind::ToZero;
}

// A label may stand alone on its line and name the next field: the count
// is read from the first line from the labelled one on that has a type.
LabelRef Compiler::resolveLabel(int labelled, int line) const {
  LineBuffer buf;
  for (int j = labelled; j <= line; ++j) {
    std::string_view text = *prepareLine(dt_, j, buf);
    if (text.empty() || isRemarkLine(text)) continue;
    FieldLine fl = parseFieldLine(text, buf);
    if (fl.type.empty()) continue;
    const int type = findType(fl.type);
    if (type < 0 || !dataType(type).has(typeflag::labelable))
      return {static_cast<std::uint16_t>(j), msg::InvalidLabelReference};
    return {static_cast<std::uint16_t>(j), 0};
  }
  return {0, msg::InvalidLabelReference};
}

// Every embedding line must name a structure; run once all titles are known.
int Compiler::checkEmbedding(int result) {
  for (int i = 1; i < dt_.lineCount; ++i) {
    DefItem& item = defs_.items[static_cast<std::size_t>(i)];
    if (item.kind != ItemKind::Embed) continue;
    item.embedded = findEmbeddedStruct(defs_, item.text);
    const bool cut = std::find(cutTitles_.begin(), cutTitles_.end(), i) != cutTitles_.end();
    if (cut || item.embedded == nullptr) {
      dt_.errors.addError(i, E::StructureNotFound, item.text);
      result = -1;
    }
  }
  return result;
}

CompileResult finish(DefText& dt, int result) {
  if (dt.errors.errorCount == 0) {
    dt.compileState = CompileState::Clean;
    dt.structCount = static_cast<std::int16_t>(result);
    return CompileResult::clean(result);
  }
  dt.structCount = -1;
  dt.currentLine = static_cast<std::int16_t>(dt.errors.firstErrorLine().value_or(dt.currentLine));
  return CompileResult::failed(dt.errors.errorCount);
}

}  // namespace

CompileResult compileDefinitions(DefText& dt) {
  dt.errors.clearErrors();
  int result = dt.structCount;
  if (dt.lineCount == 0) {
    dt.errors.addError(0, E::NotLoaded);
    return finish(dt, result);
  }
  if (dt.compileState == CompileState::Clean && !dt.changed) return finish(dt, result);
  dt.compileState = CompileState::Faulty;
  dt.compiled.clear();
  dt.menu.menuTop = dt.menu.menuSelection = 0;
  std::uint16_t version = checkSignature(dt);
  if (version != kDefVersion) {
    dt.errors.addError(0, version == 0 ? E::InvalidSignature : E::InvalidVersion);
    return finish(dt, 0);
  }
  Compiler compiler(dt);
  result = compiler.checkLines();
  if (dt.errors.errorCount == 0 && result > 0) {
    CompiledDefs& defs = dt.compiled;
    defs.structList.back().lineCount =
        static_cast<std::uint16_t>(dt.lineCount - defs.structList.back().bodyStart);
    result = compiler.checkEmbedding(result);
    if (result >= 0)
      for (StructDef& def : defs.structList) defs.structArray.push_back(&def);
  }
  return finish(dt, result);
}

}  // namespace bwx
