#include "definitions/def_compiler.h"

#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "definitions/def_file.h"
#include "definitions/def_include.h"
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
  Compiler(DefText& dt, std::vector<FileIdentity> chain)
      : dt_(dt), defs_(dt.compiled), chain_(std::move(chain)) {}
  int checkLines();
  int checkEmbedding(int result);
  bool checkOuterLabels();
  // The structures the included files brought.
  int includedStructures() const { return includedStructures_; }

 private:
  void readBodyLine(int i, std::string_view text, const LineBuffer& buf);
  void closeStructure(int endLine);
  ParsedExpression parseWord(int i, std::string_view word);
  void checkFieldLine(int i, const FieldLine& f);
  void readCount(const FieldLine& f, const DataType& t, DefItem& item);
  void readLabelCount(int i, const FieldLine& f, DefItem& item);
  LabelRef resolveLabel(int labelled, int line) const;
  bool readKeywordLine(int i, const FieldLine& f);
  std::optional<Expression> readExpression(int i, std::string_view word);
  std::optional<LabelRef> labelRef(int i, std::string_view name) const;
  void readName(int i, const FieldLine& f, bool bits);
  void readChecksum(int i, const FieldLine& f, ChecksumKind kind);
  void readUntil(int i, const FieldLine& f, DefItem& item);
  void readMagic(int i, const FieldLine& f);
  void openCondition(int i, ItemKind kind);
  void closeConditions();
  bool resolveTitle(int i, std::string_view title, StructDef*& target);
  void include(int line, std::string_view name);
  void takeIn(int line, IncludedFile file);

  DefText& dt_;
  CompiledDefs& defs_;
  LabelIndex labels_;
  // Embedding lines whose title the line limit cut: they name nothing.
  std::vector<int> cutTitles_;
  // The field or CHOOSE line that the next "=" or "&" line names values of.
  int named_ = -1;
  // IF and ELSE lines still open in the structure being read.
  std::vector<int> conditions_;
  // The files being compiled, the outermost first: this one includes none.
  std::vector<FileIdentity> chain_;
  int includedStructures_ = 0;
  // Names read as labels of enclosing records: the line, the name, and the
  // structure (index in structList) whose line it is.
  struct OuterName {
    int line;
    std::string name;
    std::size_t structure;
  };
  std::vector<OuterName> outerNames_;
};

CompileResult compileWithChain(DefText& dt, std::vector<FileIdentity> chain);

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
      closeConditions();
      named_ = -1;
      std::string title = normaliseTitle(text.substr(1));
      if (result > 0) closeStructure(i);
      if (findStructByTitle(defs_, title)) dt_.errors.addError(i, E::RedefineStructure, title);
      defs_.structList.push_back({static_cast<std::uint16_t>(i + 1), 0, 0, std::move(title)});
      labels_.entries.clear();
      ++result;
      continue;
    }
    if (kind == LineKind::Empty) continue;
    if (result == 0) {
      if (kind == LineKind::Remark) continue;
      if (std::optional<std::string_view> name = includedName(text)) {
        include(i, *name);
        continue;
      }
      return dt_.errors.addError(i, E::NoStructureTitle);
    }
    readBodyLine(i, text, buf);
  }
  closeConditions();
  if (result > 0) closeStructure(dt_.lineCount);
  return result;
}

// The structure read last ends before endLine: its length, and its labels
// for the structures it lays out.
void Compiler::closeStructure(int endLine) {
  StructDef& def = defs_.structList.back();
  def.lineCount = static_cast<std::uint16_t>(endLine - def.bodyStart);
  for (const LabelIndex::Entry& e : labels_.entries)
    def.labels.push_back({e.name, resolveLabel(e.line, endLine - 1)});
}

// A word's expression: a name that is no label of this structure (nor a
// word of the language) is taken for a label of a record that encloses it,
// checked once every structure is known.
ParsedExpression Compiler::parseWord(int i, std::string_view word) {
  const std::size_t before = outerNames_.size();
  ParsedExpression parsed = parseExpression(
      word, [this, i](std::string_view name) { return labelRef(i, name); },
      [this, i](std::string_view name) {
        outerNames_.push_back({i, std::string(name), defs_.structList.size() - 1});
        return true;
      });
  if (!parsed.expression) outerNames_.resize(before);
  return parsed;
}

// Every name taken for an enclosing record's label must be a label of a
// structure that lays this one out, directly or through others (embedded,
// chosen, repeated or linked to); else it is the fault it always was.
bool Compiler::checkOuterLabels() {
  const std::vector<StructDef>& list = defs_.structList;
  // parents[k]: the structures of this text whose lines lay structure k out.
  std::vector<std::vector<std::size_t>> parents(list.size());
  auto indexOf = [&](const StructDef* d) -> std::size_t {
    if (d < list.data() || d >= list.data() + list.size()) return list.size();
    return static_cast<std::size_t>(d - list.data());
  };
  for (std::size_t k = 0; k < list.size(); ++k) {
    const int end = list[k].bodyStart + list[k].lineCount;
    for (int i = list[k].bodyStart; i < end && i < dt_.lineCount; ++i) {
      const DefItem& item = defs_.items[static_cast<std::size_t>(i)];
      std::vector<const StructDef*> targets;
      if (item.kind == ItemKind::Embed || item.kind == ItemKind::Link ||
          item.kind == ItemKind::Until)
        targets.push_back(findEmbeddedStruct(defs_, item.text));
      for (const ChoiceCase& c : item.cases) targets.push_back(findEmbeddedStruct(defs_, c.title));
      for (const StructDef* t : targets)
        if (std::size_t child = indexOf(t); child < list.size()) parents[child].push_back(k);
    }
  }
  auto hasLabel = [&](std::size_t k, std::string_view name) {
    for (const StructLabel& l : list[k].labels)
      if (sameIgnoringCase(l.name, name)) return true;
    return false;
  };
  bool ok = true;
  for (const OuterName& n : outerNames_) {
    std::vector<bool> seen(list.size(), false);
    std::vector<std::size_t> todo = parents[n.structure];
    bool found = false;
    seen[n.structure] = true;
    while (!todo.empty() && !found) {
      const std::size_t k = todo.back();
      todo.pop_back();
      if (seen[k]) continue;
      seen[k] = true;
      found = hasLabel(k, n.name);
      todo.insert(todo.end(), parents[k].begin(), parents[k].end());
    }
    if (!found) {
      dt_.errors.addError(n.line, E::LabelNotFound, n.name);
      ok = false;
    }
  }
  if (!ok) {
    // The faults stay in line order; a closing "Too many errors" stays last.
    ErrorList& e = dt_.errors;
    int n = e.errorCount;
    if (n > 0 && e.entries[n - 1].code == E::TooManyErrors) --n;
    std::stable_sort(e.entries.begin(), e.entries.begin() + n,
                     [](const ErrorEntry& a, const ErrorEntry& b) { return a.line < b.line; });
  }
  return ok;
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
  if (!f.typeCut && readKeywordLine(i, f)) return;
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
  } else if (t.has(typeflag::offsetDirective)) {
    item.kind = ItemKind::Directive;
  } else {
    item.kind = ItemKind::Field;
    named_ = i;
  }
  if (f.count.empty()) {
    errors.addError(i, E::MissingFollower);
  } else if (t.has(typeflag::splitField)) {
    // A bit-by-bit split count means the same however much of it is read.
    bool bitByBit = f.count.front() == '0';
    if (!checkSplitSpec(f.count, t.size) || (f.countCut && !bitByBit))
      errors.addError(i, E::InvalidSplitByte, f.count);
    item.count = static_cast<std::uint32_t>(splitPartCount(f.count, t.size));
  } else if (startsWithDigit(f.count) && !f.countCut && !parseCountNumber(f.count)) {
    // Not one number: a count computed from numbers and labels, or a fault.
    ParsedExpression parsed = parseWord(i, f.count);
    if (parsed.expression) {
      item.countKind = CountKind::Computed;
      item.expression = std::move(*parsed.expression);
    } else if (parsed.fault.kind == ExprFault::Kind::UnknownLabel) {
      errors.addError(i, E::LabelNotFound, parsed.fault.name);
    } else {
      errors.addError(i, E::InvalidFollower, f.count);
    }
  } else if (startsWithDigit(f.count)) {
    if (f.countCut) errors.addError(i, E::InvalidFollower, f.count);
    readCount(f, t, item);
  } else {
    readLabelCount(i, f, item);
  }
}

// A word that is an earlier line's label counts by that field; any other
// word that reads as an expression computes the count.
void Compiler::readLabelCount(int i, const FieldLine& f, DefItem& item) {
  const int labelled = f.countCut ? -1 : labels_.find(f.count);
  item.countKind = CountKind::Label;
  if (labelled >= 0) {
    item.ref = resolveLabel(labelled, i);
    return;
  }
  if (!f.countCut) {
    ParsedExpression parsed = parseWord(i, f.count);
    if (parsed.expression) {
      item.countKind = CountKind::Computed;
      item.expression = std::move(*parsed.expression);
      return;
    }
    const bool named = parsed.fault.kind == ExprFault::Kind::UnknownLabel;
    if (named && parsed.fault.name != f.count) {
      dt_.errors.addError(i, E::LabelNotFound, parsed.fault.name);
      return;
    }
    if (!named && f.count.find_first_of("+-*/%&|<>=!()'") != std::string_view::npos) {
      dt_.errors.addError(i, E::InvalidExpression, f.count);
      return;
    }
  }
  dt_.errors.addError(i, E::LabelNotFound, f.count);
}

std::optional<LabelRef> Compiler::labelRef(int i, std::string_view name) const {
  const int labelled = labels_.find(name);
  if (labelled < 0) return std::nullopt;
  return resolveLabel(labelled, i);
}

// The expression of a word, or nothing after the fault it makes.
std::optional<Expression> Compiler::readExpression(int i, std::string_view word) {
  ParsedExpression parsed = parseWord(i, word);
  if (parsed.expression) return std::move(parsed.expression);
  if (parsed.fault.kind == ExprFault::Kind::UnknownLabel)
    dt_.errors.addError(i, E::LabelNotFound, parsed.fault.name);
  else dt_.errors.addError(i, E::InvalidExpression, word);
  return std::nullopt;
}

// The words the language has beyond the type keywords. Each was an
// "Invalid ID" before, so no text that compiled then reads differently.
bool Compiler::readKeywordLine(int i, const FieldLine& f) {
  struct Word {
    std::string_view name;
    ItemKind kind;
  };
  static constexpr Word kWords[] = {
      {"=", ItemKind::Blank},        {"&", ItemKind::Blank},        {"CHOOSE", ItemKind::Choice},
      {"UNTIL", ItemKind::Until},    {"LINK", ItemKind::Link},      {"AT", ItemKind::At},
      {"ALIGN", ItemKind::Align},    {"ALIGNF", ItemKind::Align},   {"ORDER", ItemKind::Order},
      {"IF", ItemKind::If},          {"ELSE", ItemKind::Else},      {"ENDIF", ItemKind::EndIf},
      {"MAGIC", ItemKind::Blank},    {"CRC32", ItemKind::Checksum}, {"ADLER32", ItemKind::Checksum},
      {"SUM16", ItemKind::Checksum}, {"SUM8", ItemKind::Checksum},
  };
  const Word* word = nullptr;
  for (const Word& w : kWords)
    if (sameIgnoringCase(w.name, f.type)) word = &w;
  if (word == nullptr) return false;
  ErrorList& errors = dt_.errors;
  if (!f.label.empty()) errors.addError(i, E::LabelNonValid, f.label);
  DefItem& item = defs_.items[static_cast<std::size_t>(i)];
  item.countWord = std::string(f.count);
  item.text = std::string(f.text);
  const std::string_view name = word->name;
  if (word->kind == ItemKind::Else || word->kind == ItemKind::EndIf) {
    item.kind = word->kind;
    openCondition(i, word->kind);
    return true;
  }
  if (f.count.empty() || f.countCut) {
    errors.addError(i, f.count.empty() ? E::MissingFollower : E::InvalidFollower, f.count);
    return true;
  }
  if (name == "=" || name == "&") {
    readName(i, f, name == "&");
  } else if (name == "MAGIC") {
    readMagic(i, f);
  } else if (word->kind == ItemKind::Checksum) {
    readChecksum(i, f,
                 name == "CRC32"     ? ChecksumKind::Crc32
                 : name == "ADLER32" ? ChecksumKind::Adler32
                 : name == "SUM16"   ? ChecksumKind::Sum16
                                     : ChecksumKind::Sum8);
  } else if (word->kind == ItemKind::Align) {
    const std::optional<std::uint32_t> n = parseCountNumber(f.count);
    if (!n || *n == 0) {
      errors.addError(i, E::InvalidFollower, f.count);
      return true;
    }
    item.kind = ItemKind::Align;
    item.alignment = *n;
    item.alignToFile = name == "ALIGNF";
  } else if (word->kind == ItemKind::Until) {
    readUntil(i, f, item);
  } else if (word->kind == ItemKind::Link) {
    const std::size_t comma = f.count.find(',');
    std::optional<Expression> at = readExpression(i, f.count.substr(0, comma));
    if (!at) return true;
    item.expression = std::move(*at);
    if (comma != std::string_view::npos) {
      std::optional<Expression> count = readExpression(i, f.count.substr(comma + 1));
      if (!count) return true;
      item.linkCount = std::move(*count);
      item.hasLinkCount = true;
    }
    item.kind = ItemKind::Link;
    item.type = kTypeLink;
    if (f.textCut) cutTitles_.push_back(i);
  } else {
    std::optional<Expression> e = readExpression(i, f.count);
    if (!e) return true;
    item.expression = std::move(*e);
    item.kind = word->kind;
    if (item.kind == ItemKind::Choice) named_ = i;
    if (item.kind == ItemKind::If) openCondition(i, ItemKind::If);
  }
  return true;
}

// A value is a number (negative ones too) or a 'text' of up to 8 characters.
std::optional<std::pair<std::int64_t, int>> readValueWord(std::string_view word) {
  if (std::optional<std::int64_t> text = textLiteralValue(word))
    return std::pair{*text, static_cast<int>(word.size()) - 2};
  const bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  std::optional<std::uint32_t> n = parseCountNumber(word);
  if (!n) return std::nullopt;
  return std::pair{negative ? -std::int64_t{*n} : std::int64_t{*n}, 0};
}

// "= value name" names a value of the field above, or picks a structure for
// the CHOOSE line above ("= * title" when nothing else matches); "& mask
// name" names bits of the field above.
void Compiler::readName(int i, const FieldLine& f, bool bits) {
  if (named_ < 0) {
    dt_.errors.addError(i, E::NothingToName, f.type);
    return;
  }
  DefItem& target = defs_.items[static_cast<std::size_t>(named_)];
  std::optional<std::pair<std::int64_t, int>> value;
  const bool isDefault = f.count == "*" && target.kind == ItemKind::Choice && !bits;
  if (!isDefault) value = readValueWord(f.count);
  if (!isDefault && !value) {
    dt_.errors.addError(i, E::InvalidValue, f.count);
    return;
  }
  if (target.kind == ItemKind::Choice) {
    if (bits) {
      dt_.errors.addError(i, E::NothingToName, f.type);
      return;
    }
    ChoiceCase c;
    c.isDefault = isDefault;
    if (value) c.value = value->first, c.textBytes = value->second;
    c.title = std::string(f.text);
    c.line = i;
    if (f.textCut) cutTitles_.push_back(i);
    target.cases.push_back(std::move(c));
    return;
  }
  target.names.push_back({value->first, bits, std::string(f.text)});
}

void Compiler::readChecksum(int i, const FieldLine& f, ChecksumKind kind) {
  DefItem& item = defs_.items[static_cast<std::size_t>(i)];
  const std::size_t dots = f.count.find("..");
  const std::string_view from = f.count.substr(0, dots);
  std::string_view to = dots == std::string_view::npos ? from : f.count.substr(dots + 2);
  // "from.." runs up to the checksum field itself.
  const bool toField = dots != std::string_view::npos && to.empty();
  std::size_t p = 0;
  while (p < f.text.size() && f.text[p] != ' ' && f.text[p] != '\t') ++p;
  const std::string_view field = f.text.substr(0, p);
  if (toField) to = field;
  bool ok = true;
  for (std::string_view name : {from, to, field}) {
    if (name.empty()) {
      dt_.errors.addError(i, E::MissingFollower);
      return;
    }
    if (!labelRef(i, name)) dt_.errors.addError(i, E::LabelNotFound, name), ok = false;
  }
  if (!ok) return;
  item.kind = ItemKind::Checksum;
  item.checksum = kind;
  item.sumFrom = *labelRef(i, from);
  item.sumTo = *labelRef(i, to);
  item.sumField = *labelRef(i, field);
  item.sumToField = toField;
}

// "UNTIL * title" runs to the end of the file, "UNTIL +size title" over
// size bytes, "UNTIL label=value title" up to and including the record
// whose field (in the repeated structure) has the value.
void Compiler::readUntil(int i, const FieldLine& f, DefItem& item) {
  item.kind = ItemKind::Until;
  if (f.textCut) cutTitles_.push_back(i);
  if (f.count == "*") {
    item.until = UntilKind::FileEnd;
    return;
  }
  if (f.count.front() == '+') {
    std::optional<Expression> e = readExpression(i, f.count.substr(1));
    if (!e) item.kind = ItemKind::Blank;
    else item.until = UntilKind::Size, item.expression = std::move(*e);
    return;
  }
  const std::size_t eq = f.count.find('=');
  std::optional<std::pair<std::int64_t, int>> value;
  if (eq != std::string_view::npos && eq > 0) value = readValueWord(f.count.substr(eq + 1));
  if (!value) {
    dt_.errors.addError(i, E::InvalidExpression, f.count);
    item.kind = ItemKind::Blank;
    return;
  }
  item.until = UntilKind::Value;
  item.untilValue = value->first;
  item.untilTextBytes = value->second;
  item.countWord = std::string(f.count.substr(0, eq));  // the label, found with the title
}

// "MAGIC offset bytes": hexadecimal digits (blanks between them allowed,
// '?' for a digit of any value) or a 'text'.
void Compiler::readMagic(int i, const FieldLine& f) {
  std::optional<std::uint32_t> at = parseCountNumber(f.count);
  MagicBytes m;
  std::string_view t = f.text;
  if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
    m.bytes = std::string(t.substr(1, t.size() - 2));
  } else {
    int digits = 0, byte = 0, bits = 0;
    bool wild = false;
    for (char c : t) {
      if (c == ' ' || c == '\t') continue;
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                    : c == '?'             ? 0
                                           : -1;
      if (d < 0) {
        m.bytes.clear();
        digits = 1;
        break;
      }
      wild = wild || c == '?';
      byte = byte * 16 + d;
      bits = bits * 16 + (c == '?' ? 0 : 15);
      if (++digits % 2 == 0) {
        m.bytes.push_back(static_cast<char>(byte));
        m.mask.push_back(static_cast<char>(bits));
        byte = bits = 0;
      }
    }
    if (digits % 2 != 0) m.bytes.clear();
    if (!wild) m.mask.clear();
  }
  if (!at || m.bytes.empty()) {
    dt_.errors.addError(i, E::InvalidValue, at ? f.text : f.count);
    return;
  }
  m.offset = *at;
  defs_.structList.back().magic.push_back(std::move(m));
}

// IF opens a condition, ELSE turns it, ENDIF closes it; each remembers
// where the layout goes on when it skips.
void Compiler::openCondition(int i, ItemKind kind) {
  auto& items = defs_.items;
  if (kind == ItemKind::If) {
    conditions_.push_back(i);
    return;
  }
  if (conditions_.empty()) {
    dt_.errors.addError(i, E::UnmatchedCondition);
    return;
  }
  DefItem& open = items[static_cast<std::size_t>(conditions_.back())];
  if (kind == ItemKind::Else) {
    if (open.kind != ItemKind::If) {
      dt_.errors.addError(i, E::UnmatchedCondition);
      return;
    }
    open.jump = i + 1;
    conditions_.back() = i;
    return;
  }
  open.jump = i + 1;
  conditions_.pop_back();
}

void Compiler::closeConditions() {
  for (int line : conditions_) dt_.errors.addError(line, E::UnmatchedCondition);
  conditions_.clear();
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

bool Compiler::resolveTitle(int i, std::string_view title, StructDef*& target) {
  target = findEmbeddedStruct(defs_, title);
  const bool cut = std::find(cutTitles_.begin(), cutTitles_.end(), i) != cutTitles_.end();
  if (!cut && target != nullptr) return true;
  dt_.errors.addError(i, E::StructureNotFound, title);
  return false;
}

// Reads and compiles the file an include line names; a clean one is taken
// in, any other is a fault of the line.
void Compiler::include(int line, std::string_view name) {
  IncludedFile file{includedPath(dt_.fileName, name), dt_.fileName, line};
  const std::optional<FileIdentity> id = identityOf(file.fileName);
  if (!id) {
    dt_.errors.addError(line, E::IncludeNotFound, name);
    return;
  }
  if (std::find(chain_.begin(), chain_.end(), *id) != chain_.end()) {
    dt_.errors.addError(line, E::IncludeCycle, name);
    return;
  }
  file.text = std::make_shared<DefText>();
  DefText& text = *file.text;
  text.fileName = file.fileName;
  text.nameGiven = true;
  const DefLoad load = readDefinitionFile(text, FilePlaces{});
  if (text.handle >= 0) ::close(text.handle);
  text.handle = -1;
  if (load.fault != 0) {
    dt_.errors.addError(line, E::IncludeNotFound, name);
    return;
  }
  std::vector<FileIdentity> chain = chain_;
  chain.push_back(*id);
  if (!compileWithChain(text, std::move(chain)).ok()) {
    const ErrorEntry& first = text.errors.entries[0];
    std::string where = file.fileName + ":" + std::to_string(first.line + 1) + ": " +
                        std::string(compileErrorText(first.code));
    if (!first.word.empty()) where += " " + first.word;
    dt_.errors.addError(line, E::IncludedFaults, where);
    defs_.included.push_back(std::move(file));
    return;
  }
  takeIn(line, std::move(file));
}

// Adds a clean file's lines, structures and own included files to the
// compiled form, its line numbers moved behind the lines there already.
void Compiler::takeIn(int line, IncludedFile file) {
  CompiledDefs& from = file.text->compiled;
  const int base = static_cast<int>(defs_.items.size());
  if (base + from.items.size() > 0xFFFF) {
    dt_.errors.addError(line, E::IncludeTooLarge, file.fileName);
    return;
  }
  for (DefItem item : from.items) {
    moveItemLines(item, base);
    defs_.items.push_back(std::move(item));
  }
  const std::size_t slash = file.fileName.rfind('/');
  const std::string shortName =
      slash == std::string::npos ? file.fileName : file.fileName.substr(slash + 1);
  for (StructDef s : from.structList) {
    if (findStructByTitle(defs_, s.title)) dt_.errors.addError(line, E::RedefineStructure, s.title);
    s.bodyStart = static_cast<std::uint16_t>(s.bodyStart + base);
    for (StructLabel& l : s.labels) l.ref.line = static_cast<std::uint16_t>(l.ref.line + base);
    if (s.origin.empty()) s.origin = file.fileName;
    s.menuText = s.title + "  <" + shortName + ">";
    defs_.structList.push_back(std::move(s));
    ++includedStructures_;
  }
  for (IncludedFile nested : from.included) {
    nested.firstLine += base;
    defs_.included.push_back(std::move(nested));
  }
  file.firstLine = base;
  file.lineCount = file.text->lineCount;
  defs_.included.push_back(std::move(file));
}

// Every line that lays out a structure must name one; run once all titles
// are known. The field an UNTIL run ends at is a label of the structure it
// repeats.
int Compiler::checkEmbedding(int result) {
  for (int i = 1; i < dt_.lineCount; ++i) {
    DefItem& item = defs_.items[static_cast<std::size_t>(i)];
    bool ok = true;
    if (item.kind == ItemKind::Embed || item.kind == ItemKind::Link) {
      ok = resolveTitle(i, item.text, item.embedded);
    } else if (item.kind == ItemKind::Choice) {
      for (ChoiceCase& c : item.cases) ok = resolveTitle(c.line, c.title, c.target) && ok;
    } else if (item.kind == ItemKind::Until) {
      ok = resolveTitle(i, item.text, item.embedded);
      if (ok && item.until == UntilKind::Value) {
        const StructDef& def = *item.embedded;
        const int labelled = findLabelLine(dt_, item.countWord, def, def.bodyStart + def.lineCount);
        if (labelled < 0) {
          dt_.errors.addError(i, E::LabelNotFound, item.countWord);
          ok = false;
        } else {
          item.untilLine = resolveLabel(labelled, def.bodyStart + def.lineCount - 1).line;
        }
      }
    }
    if (!ok) result = -1;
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
  std::vector<FileIdentity> chain;
  if (std::optional<FileIdentity> id = identityOf(dt.fileName)) chain.push_back(*id);
  return compileWithChain(dt, std::move(chain));
}

namespace {

CompileResult compileWithChain(DefText& dt, std::vector<FileIdentity> chain) {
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
  Compiler compiler(dt, std::move(chain));
  result = compiler.checkLines();
  if (result >= 0) (void)compiler.checkOuterLabels();
  if (dt.errors.errorCount == 0 && result >= 0 && result + compiler.includedStructures() > 0) {
    CompiledDefs& defs = dt.compiled;
    result = compiler.checkEmbedding(result + compiler.includedStructures());
    relinkItems(defs, dt.lineCount);
    if (result >= 0)
      for (StructDef& def : defs.structList) defs.structArray.push_back(&def);
  }
  return finish(dt, result);
}

}  // namespace

}  // namespace bwx
