#include "batch/row_plans.h"

#include <algorithm>
#include <cstring>

#include "batch/json_text.h"
#include "definitions/def_text.h"
#include "fileio/offset_text.h"
#include "structure/structure_layout.h"
#include "types/type_table.h"

namespace bwx {
namespace {

bool printableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  });
}

// Rows whose type or definition adds more than one value with, at most,
// its name: these take the long way.
bool singleValue(const DefText& dt, const LayoutRow& row) {
  const DataType& t = dataType(row.type);
  if (row.count != 1 || (row.flags & typeflag::remarkRow)) return false;
  if (t.has(typeflag::splitField) || t.has(typeflag::characterDisplay) ||
      t.has(typeflag::variableLength) || t.has(typeflag::lengthPrefixed) ||
      t.has(typeflag::zeroTerminated) || t.has(typeflag::linkRow))
    return false;
  // Names go out as they are only where every byte of them is plain.
  for (const ValueName& n : dt.compiled.item(row.line).names)
    if (!printableAscii(n.name)) return false;
  return true;
}

}  // namespace

RowPlans::RowPlans(const DefText& dt, FileWindow& file, GlyphSet glyphs)
    : glyphs_(glyphs),
      offsetDigits_(offsetDigits(file.lastOffset())),
      plans_(dt.compiled.items.size() + 1) {}

RowPlans::Plan& RowPlans::planFor(const RowSource& src, const LayoutRow& row) {
  static_assert(sizeof(LayoutRow::line) == 2);
  if (row.line >= plans_.size()) plans_.resize(std::size_t{row.line} + 1);
  Plan& plan = plans_[row.line];
  if (plan.shape == Shape::Unmade || plan.type != row.type || plan.count != row.count)
    make(plan, src, row);
  return plan;
}

void RowPlans::make(Plan& plan, const RowSource& src, const LayoutRow& row) {
  plan = Plan{};
  plan.type = row.type;
  plan.count = row.count;
  plan.shape = Shape::Long;
  const DataType& t = dataType(row.type);
  const DefItem& item = src.defs.compiled.item(row.line);
  if ((row.flags & typeflag::remarkRow) && !t.has(typeflag::linkRow)) {
    if (!item.names.empty()) return;
    std::string line = expandTabsTo(remarkText(src.defs, row), std::string::npos);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    appendGlyphs(plan.text, line, glyphs_);
    plan.text += '\n';
    plan.json = ",\"caption\":";
    appendJsonString(plan.json, remarkText(src.defs, row));
    plan.json += ",\"type\":";
    appendJsonString(plan.json, t.name());
    plan.json += ",\"size\":0,\"values\":[]}";
    plan.shape = Shape::Remark;
    return;
  }
  const std::string& caption = rowCaption(src.defs, row);
  if (!singleValue(src.defs, row) || !printableAscii(caption)) return;
  plan.named = !item.names.empty();
  plan.width = static_cast<std::uint32_t>(std::max<int>(typeWidth(row.type), 1) +
                                          (plan.named ? valueSuffixRoom(src.defs, row) : 0));
  plan.kind = jsonValueKind(row.type);
  if (plan.kind == JsonValueKind::Characters || plan.kind == JsonValueKind::Parts) return;
  // The caption right-aligned in its column, at least as wide as the
  // pane's, then the blank where the pane's marker is.
  const std::size_t width = std::max<std::size_t>(batchRowGeometry().captionWidth, caption.size());
  plan.text.assign(width - caption.size(), ' ');
  plan.text += caption;
  plan.text += ' ';
  plan.json = ",\"caption\":";
  appendJsonString(plan.json, caption);
  plan.json += ",\"type\":";
  appendJsonString(plan.json, t.name());
  plan.json += ",\"size\":";
  appendJsonUnsigned(plan.json, t.size);
  plan.json += ",\"values\":[";
  plan.shape = Shape::Value;
}

bool RowPlans::valueText(const RowSource& src, const LayoutRow& row, bool named, char* text,
                         std::size_t& length) {
  const DataType& t = dataType(row.type);
  std::uint8_t bytes[kMaxElementSize + 6] = {};
  text[0] = '\0';
  length = 0;
  if (!readElementBytes(src.file, row.offset, bytes, t.size)) return false;
  if (t.formatValue != nullptr) t.formatValue(text, bytes, {});
  text[kElementTextRoom] = '\0';
  length = std::strlen(text);
  if (!named) return true;
  const std::string suffix = valueSuffix(src.defs, src.file, row, 0);
  if (suffix.empty()) return true;
  const std::size_t take =
      std::min(suffix.size(), static_cast<std::size_t>(kElementTextRoom) - length - 2);
  text[length] = ' ';
  std::memcpy(text + length + 1, suffix.data(), take);
  length += 1 + take;
  text[length] = '\0';
  return true;
}

void RowPlans::appendText(std::string& out, const RowSource& src, const LayoutRow& row) {
  const Plan& plan = planFor(src, row);
  if (row.sumLine != 0 || plan.shape == Shape::Long) return appendTextRow(out, src, row, glyphs_);
  if (plan.shape == Shape::Remark) {
    out += plan.text;
    return;
  }
  const std::size_t start = out.size();
  appendOffsetField(out, offsetDigits_, row.offset);
  out += plan.text;
  char text[kElementTextRoom + 1];
  std::size_t n = 0;
  (void)valueText(src, row, plan.named, text, n);
  appendGlyphs(out, std::string_view(text, std::min<std::size_t>(n, plan.width)), glyphs_);
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

void RowPlans::appendJson(BatchOutput& out, const RowSource& src, const LayoutRow& row) {
  const Plan& plan = planFor(src, row);
  if (row.sumLine != 0 || plan.shape == Shape::Long) return appendJsonRow(out, src, row);
  std::string& text = out.text;
  text += "{\"offset\":";
  appendJsonUnsigned(text, row.offset);
  text += plan.json;
  if (plan.shape == Shape::Remark) return;
  char value[kElementTextRoom + 1];
  std::size_t n = 0;
  if (valueText(src, row, false, value, n))
    appendJsonValue(text, plan.kind, std::string_view(value, n));
  text += ']';
  if (plan.named) {
    text += ",\"names\":[";
    appendJsonString(text, valueSuffix(src.defs, src.file, row, 0));
    text += ']';
  }
  text += '}';
}

}  // namespace bwx
