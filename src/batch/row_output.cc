#include "batch/row_output.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "batch/json_text.h"
#include "definitions/def_text.h"
#include "fileio/offset_text.h"
#include "structure/structure_layout.h"
#include "types/type_table.h"
#include "types/value_format.h"

namespace bwx {

RowGeometry batchRowGeometry() {
  RowGeometry g;
  g.offsetMode = OffsetMode::File;
  g.captionWidth = 16;
  return g;
}

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

void appendGlyphs(std::string& out, std::string_view bytes, GlyphSet glyphs) {
  // Runs of printable ASCII go out as they are, in one append each.
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) >= 0x20 &&
           static_cast<unsigned char>(bytes[run]) < 0x7F)
      ++run;
    out.append(bytes.data() + i, run - i);
    if (run == bytes.size()) break;
    out += glyphBytes(static_cast<unsigned char>(bytes[run]), glyphs);
    i = run + 1;
  }
}

namespace {

// A row of one element whose text needs nothing else: no names behind it,
// no checksum, no parts, a fixed size. Most rows of a long walk are such.
bool singleValueRow(const RowSource& src, const LayoutRow& row) {
  if (row.count != 1 || row.sumLine != 0) return false;
  if (row.flags & (typeflag::remarkRow | typeflag::splitField)) return false;
  const DataType& t = dataType(row.type);
  if (t.has(typeflag::variableLength) || t.has(typeflag::characterDisplay)) return false;
  return src.defs.compiled.item(row.line).names.empty();
}

// The line layoutRowLine makes of such a row, written straight into out:
// the offset and the caption right-aligned in its column, the blank where
// the marker was, the element's text cut to its column's width, trailing
// blanks dropped. Bytes outside printable ASCII go out as glyphs.
void appendSingleValueRow(std::string& out, const RowSource& src, const LayoutRow& row,
                          const RowGeometry& g, std::string_view caption, GlyphSet glyphs) {
  const std::size_t start = out.size();
  appendOffsetField(out, g.offsetDigits, row.offset);
  out.append(static_cast<std::size_t>(g.captionWidth) - caption.size(), ' ');
  appendGlyphs(out, caption, glyphs);
  out += ' ';
  LayoutRow scanned = row;
  ElementSource source(src.file, scanned);
  char text[kElementTextRoom + 1];
  text[0] = '\0';
  const FileOffset size = src.file.size(), elementSize = dataType(row.type).size;
  // Shown only where the whole element lies in the file, as in the view.
  if (row.offset < size && (size - row.offset) / std::max<FileOffset>(elementSize, 1) >= 1 &&
      source.format(0, text)) {
    text[kElementTextRoom] = '\0';
    const std::size_t width = static_cast<std::size_t>(std::max<int>(typeWidth(row.type), 1));
    appendGlyphs(out, std::string_view(text, std::min(std::strlen(text), width)), glyphs);
  }
  while (out.size() > start && out.back() == ' ') out.pop_back();
  out += '\n';
}

}  // namespace

void appendTextRow(std::string& out, const RowSource& src, const LayoutRow& row, GlyphSet glyphs) {
  if (row.flags & typeflag::remarkRow) {
    // The remark's text as the pane shows it whole, tabs expanded once.
    const std::string text = dataType(row.type).has(typeflag::linkRow)
                                 ? linkText(src.defs, row, src.file.size())
                                 : remarkText(src.defs, row);
    std::string line = expandTabsTo(text, std::string::npos);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    appendGlyphs(out, line, glyphs);
    out += '\n';
    return;
  }
  if (singleValueRow(src, row)) {
    RowGeometry g = batchRowGeometry();
    g.offsetDigits = offsetDigits(src.file.lastOffset());
    const std::string_view caption = rowCaption(src.defs, row);
    // A caption that the prefix would expand or cut takes the long road.
    if (isPlainCaption(caption)) {
      g.captionWidth = std::max<int>(g.captionWidth, static_cast<int>(caption.size()));
      appendSingleValueRow(out, src, row, g, caption, glyphs);
      return;
    }
  }
  LayoutRow unscrolled = row;
  RowGeometry g = batchRowGeometry();
  g.offsetDigits = offsetDigits(src.file.lastOffset());
  // The pane cuts a caption to its column; the text output carries it whole.
  if (!(row.flags & typeflag::remarkRow)) {
    const int caption = static_cast<int>(rowCaption(src.defs, row).size());
    if (caption > g.captionWidth) {
      g.columns += caption - g.captionWidth;
      g.captionWidth = caption;
    }
  }
  RowLine line = layoutRowLine(g, src, unscrolled, RowWidth::Whole);
  std::string_view cells = line.cells;
  if (!(row.flags & typeflag::remarkRow) &&
      static_cast<int>(line.cells.size()) > g.markerColumn()) {
    // Nothing lies beyond either edge, so the markers would only say so.
    line.cells[static_cast<std::size_t>(g.markerColumn())] = ' ';
    cells = std::string_view(line.cells).substr(0, line.cells.size() - 1);
  }
  while (!cells.empty() && cells.back() == ' ') cells.remove_suffix(1);
  appendGlyphs(out, cells, glyphs);
  out += '\n';
}

JsonValueKind jsonValueKind(int type) {
  const DataType& t = dataType(type);
  if (t.has(typeflag::characterDisplay)) return JsonValueKind::Characters;
  if (t.has(typeflag::splitField)) return JsonValueKind::Parts;
  // Each family of types shows its value one way, whatever its size and
  // byte order; the family is the keyword's first letter.
  switch (std::toupper(static_cast<unsigned char>(t.name().empty() ? ' ' : t.name()[0]))) {
    case 'B':
    case 'W':
    case 'D':
    case 'Q': return JsonValueKind::Hex;
    case 'I':
    case 'S':
    case 'U': return JsonValueKind::Decimal;
    case 'F': return JsonValueKind::Floating;
    default: return JsonValueKind::Shown;
  }
}

namespace {

// The plain digits of a whole number read in one go: the text must be all
// digits (a "-" first for signed), as the value formats write them. Any
// other text, and a number out of range, is left to the C library's
// reading below, which decides what such a text is.
bool appendPlainNumber(std::string& out, JsonValueKind kind, std::string_view text) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (kind == JsonValueKind::Hex) {
    unsigned long long v = 0;
    const auto r = std::from_chars(first, last, v, 16);
    if (r.ec != std::errc() || r.ptr != last) return false;
    appendJsonUnsigned(out, v);
    return true;
  }
  if (text[0] == '-') {
    long long v = 0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    appendJsonSigned(out, v);
    return true;
  }
  unsigned long long v = 0;
  const auto r = std::from_chars(first, last, v);
  if (r.ec != std::errc() || r.ptr != last) return false;
  appendJsonUnsigned(out, v);
  return true;
}

}  // namespace

void appendJsonValue(std::string& out, JsonValueKind kind, std::string_view shown) {
  if ((kind == JsonValueKind::Hex || kind == JsonValueKind::Decimal ||
       kind == JsonValueKind::Parts) &&
      appendPlainNumber(out, kind, trimmed(shown)))
    return;
  const std::string text(trimmed(shown));
  char* end = nullptr;
  switch (kind) {
    case JsonValueKind::Hex: {
      const unsigned long long v = std::strtoull(text.c_str(), &end, 16);
      if (!text.empty() && *end == '\0') return appendJsonUnsigned(out, v);
      break;
    }
    case JsonValueKind::Decimal:
    case JsonValueKind::Parts: {
      if (!text.empty() && text[0] == '-') {
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (*end == '\0') return appendJsonSigned(out, v);
      } else {
        const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        if (!text.empty() && *end == '\0') return appendJsonUnsigned(out, v);
      }
      break;
    }
    case JsonValueKind::Floating: {
      // The shown text is already a JSON number where the value is a
      // finite double; infinities, NaNs and 80-bit values beyond a
      // double's range stay strings.
      const long double v = std::strtold(text.c_str(), &end);
      const bool number = !text.empty() && *end == '\0' && std::isfinite(v) &&
                          std::fabs(v) <= static_cast<long double>(DBL_MAX) &&
                          text.find_first_not_of("0123456789+-.eE") == std::string::npos;
      if (number) {
        out += text;
        return;
      }
      break;
    }
    case JsonValueKind::Characters:
    case JsonValueKind::Shown: break;
  }
  appendJsonString(out, text);
}

namespace {

std::uint64_t rowSize(const LayoutRow& row) {
  if (row.flags & typeflag::remarkRow) return 0;
  const std::uint64_t size = dataType(row.type).size;
  // The parts of a split row share one element, so count does not multiply its size. Otherwise ten
  // elements of a 4-byte type make 40.
  return (row.flags & typeflag::splitField) ? size : size * row.count;
}

// Elements of a row whose names the JSON carries.
constexpr std::uint32_t kMaxNamedElements = 4096;

// Elements between two writes of a long row.
constexpr std::uint32_t kElementsPerPiece = 4096;

void appendValues(BatchOutput& out, const RowSource& src, const LayoutRow& row) {
  const JsonValueKind kind = jsonValueKind(row.type);
  if (kind == JsonValueKind::Parts) {
    const SplitText split = splitTextOf(src.defs, src.file, row);
    for (std::size_t i = 0; i + 1 < split.columns.size() && i < row.count; ++i) {
      if (i > 0) out.text += ',';
      const std::size_t from = std::min<std::size_t>(split.columns[i], split.text.size());
      appendJsonValue(
          out.text, kind,
          std::string_view(split.text).substr(from, split.columns[i + 1] - split.columns[i]));
    }
    return;
  }
  if (dataType(row.type).has(typeflag::variableLength)) {
    const std::string number = variableLengthText(src.file, row);
    if (!number.empty()) appendJsonValue(out.text, kind, number);
    return;
  }
  LayoutRow scanned = row;  // the source notes in it how far a text was scanned
  ElementSource source(src.file, scanned);
  char text[kElementTextRoom + 1];
  if (kind == JsonValueKind::Characters) {
    out.text += '"';
    std::string piece;
    for (std::uint32_t i = 0; i < row.count && source.format(i, text); ++i) {
      piece += text[0];
      if (piece.size() < kElementsPerPiece) continue;
      appendJsonEscaped(out.text, piece);
      piece.clear();
      out.step();
    }
    appendJsonEscaped(out.text, piece);
    out.text += '"';
    return;
  }
  for (std::uint32_t i = 0; i < row.count; ++i) {
    text[0] = '\0';
    if (!source.format(i, text)) break;  // the file ends here
    text[kElementTextRoom] = '\0';
    if (i > 0) out.text += ',';
    appendJsonValue(out.text, kind, text);
    if (i % kElementsPerPiece == kElementsPerPiece - 1) out.step();
  }
}

// What the language adds to a row: the names of its values, its checksum,
// the structure it links to.
void appendRowExtras(std::string& text, const RowSource& src, const LayoutRow& row) {
  if (dataType(row.type).has(typeflag::linkRow)) {
    text += ",\"link\":{\"structure\":";
    appendJsonString(text, src.defs.compiled.item(row.line).text);
    text += ",\"offset\":";
    if (row.linkTarget < src.file.size()) appendJsonUnsigned(text, row.linkTarget);
    else text += "null";
    text += ",\"count\":";
    appendJsonUnsigned(text, row.linkCount);
    text += '}';
    return;
  }
  if (row.sumLine != 0) {
    const ChecksumState c = checksumOf(src.defs, src.file, row);
    text += ",\"checksum\":{\"kind\":";
    appendJsonString(text, checksumName(c.kind));
    text += ",\"ok\":";
    text += c.matches() ? "true" : "false";
    text += ",\"expected\":";
    if (c.readable) appendJsonUnsigned(text, c.expected);
    else text += "null";
    text += '}';
  }
  if (src.defs.compiled.item(row.line).names.empty() || (row.flags & typeflag::characterDisplay))
    return;
  text += ",\"names\":[";
  for (std::uint32_t i = 0; i < row.count && i < kMaxNamedElements; ++i) {
    if (i > 0) text += ',';
    appendJsonString(text, valueSuffix(src.defs, src.file, row, i));
  }
  text += ']';
}

}  // namespace

void appendJsonRow(BatchOutput& out, const RowSource& src, const LayoutRow& row) {
  const bool remark = (row.flags & typeflag::remarkRow) != 0;
  std::string& text = out.text;
  text += "{\"offset\":";
  appendJsonUnsigned(text, row.offset);
  text += ",\"caption\":";
  appendJsonString(text, remark ? remarkText(src.defs, row) : rowCaption(src.defs, row));
  text += ",\"type\":";
  appendJsonString(text, dataType(row.type).name());
  text += ",\"size\":";
  appendJsonUnsigned(text, rowSize(row));
  text += ",\"values\":[";
  if (!remark) appendValues(out, src, row);
  out.text += ']';
  appendRowExtras(out.text, src, row);
  out.text += '}';
}

}  // namespace bwx
