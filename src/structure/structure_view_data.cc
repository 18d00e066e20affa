/*
 * Turns a layout row into text: its bytes come from the file window, its caption, value names and
 * checksum kind from the compiled definition text, and its formatting from the type table.
 * Fixed-size reads all go through readElementBytes, which zero-fills on failure, so callers can
 * use the buffer even when they ignore the result. layoutRowLine joins the pieces and picks a path
 * for remark, split, variable-length and ordinary rows; only the last use ElementSource, which
 * decides how many elements have anything to show. The key and name functions serve typing in the
 * other direction, from text back to a value.
 */
#include "structure/structure_view_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "base/byte_order.h"
#include "definitions/def_text.h"
#include "structure/structure_layout.h"
#include "types/type_table.h"
#include "types/value_format.h"
#include "types/value_input.h"

namespace bwx {

// The range is half open, so one that stops exactly at the end is inside: offset 12 with one
// element of 4 bytes fits a file of 16 bytes, offset 13 does not. The sum is widened before adding
// so that a large count cannot wrap round to a small end.
bool insideFile(FileOffset offset, std::uint64_t count, std::uint32_t size, FileOffset fileSize) {
  return static_cast<std::uint64_t>(offset) + count * size <= fileSize;
}

// The buffer is cleared before any test, so every failure leaves size zero bytes in it.
bool readElementBytes(FileWindow& w, FileOffset offset, std::uint8_t* out, std::uint32_t size) {
  std::memset(out, 0, size);
  // Size 0 counts as a failure, which also keeps size - 1 below from wrapping.
  if (size == 0 || !insideFile(offset, 1, size, w.size())) return false;
  const FileOffset last = offset + size - 1;
  bytePointer(offset, w);
  // The window serves its end position without loading it: a value that
  // runs up to or past the end is loaded whole by asking beyond it.
  if (last >= w.windowEnd()) bytePointer(last + 1, w);
  // A value longer than the window can hold at once still fails here, rather than being copied
  // from beyond the loaded bytes.
  if (offset < w.windowStart() || last >= w.windowEnd()) return false;
  // The pointer is asked for again because the second call above may have moved the window and
  // made an earlier pointer stale.
  std::memcpy(out, bytePointer(offset, w), size);
  return true;
}

const std::string& rowCaption(const DefText& dt, const LayoutRow& row) {
  return dt.compiled.item(row.line).text;
}

const std::string& remarkText(const DefText& dt, const LayoutRow& row) {
  return dt.compiled.item(row.line).text;
}

const std::string& splitSpecification(const DefText& dt, const LayoutRow& row) {
  return dt.compiled.item(row.line).countWord;
}

// The read's result is ignored on purpose of the zero fill: a field outside the file is split as
// if its bytes were all 0.
SplitText splitTextOf(const DefText& dt, FileWindow& file, const LayoutRow& row) {
  const int size = dataType(row.type).size;
  std::uint8_t bytes[kMaxElementSize + 6] = {};
  readElementBytes(file, row.offset, bytes, static_cast<std::uint32_t>(size));
  return formatSplitOf(row.type, bytes, splitSpecification(dt, row));
}

// A count of 1 is left out. Three records at 0x1F0 in a larger file give the structure's text
// followed by " x3 at 1F0"; a target equal to the file size already counts as beyond the end.
std::string linkText(const DefText& dt, const LayoutRow& row, FileOffset fileSize) {
  std::string text = "-> " + dt.compiled.item(row.line).text;
  if (row.linkCount != 1) text += " x" + std::to_string(row.linkCount);
  if (row.linkTarget >= fileSize) return text + " (beyond the end of the file)";
  char at[32];
  std::snprintf(at, sizeof at, " at %llX", static_cast<unsigned long long>(row.linkTarget));
  return text + at;
}

namespace {

// The first element of a row as a number in its type's byte order, signed
// where the type is.
std::optional<std::int64_t> elementNumber(FileWindow& file, const LayoutRow& row, std::uint32_t i) {
  const DataType& t = dataType(row.type);
  // The number is built in 8 bytes, so wider types have none, and a variable-length row has no
  // fixed element size to step by.
  if (t.size > 8 || t.has(typeflag::variableLength)) return std::nullopt;
  std::uint8_t bytes[8] = {};
  const FileOffset at = row.offset + FileOffset{i} * t.size;
  if (!readElementBytes(file, at, bytes, t.size)) return std::nullopt;
  const std::uint64_t v = readNumber(bytes, t.size, t.has(typeflag::bigEndian));
  if (t.has(typeflag::signedNumber)) return signExtend(v, t.size);
  // An unsigned 8-byte value with its top bit set comes back negative, with the same bits; callers
  // that need it unsigned must cast it back.
  return static_cast<std::int64_t>(v);
}

}  // namespace

// The row's count is its number of bytes here, not of values. Ten bytes are enough for 64 bits at
// 7 bits each. The unsigned bytes E5 8E 26 give 101 + (14 << 7) + (38 << 14) = 624485. A count of
// 0 fails in the read and gives an empty text.
std::string variableLengthText(FileWindow& file, const LayoutRow& row) {
  const DataType& t = dataType(row.type);
  std::uint8_t bytes[10] = {};
  const auto n = std::min<std::uint32_t>(row.count, sizeof bytes);
  if (!readElementBytes(file, row.offset, bytes, n)) return {};
  const Leb128 v = readLeb128(bytes, static_cast<int>(n), t.has(typeflag::signedNumber));
  if (v.length == 0) return {};
  if (t.has(typeflag::signedNumber)) return std::to_string(static_cast<std::int64_t>(v.value));
  return std::to_string(v.value);
}

// Plain names must equal the value and end the search at once, dropping bit names gathered so far.
// Bit names add up: with R for 1 and W for 2, the value 3 gives "R W".
std::string valueName(const DefItem& item, std::int64_t value) {
  std::string out;
  for (const ValueName& n : item.names) {
    if (n.bits) {
      // All bits of a mask must be set. A mask of 0 is skipped because it would match every value.
      if (n.value == 0 || (value & n.value) != n.value) continue;
      if (!out.empty()) out += ' ';
      out += n.name;
    } else if (n.value == value) {
      return n.name;
    }
  }
  return out;
}

// The kind is filled in before the range is tested, so a caller can tell a row without a checksum
// from one whose range cannot be read. Every early return leaves readable false, and matches() is
// then false whatever the numbers are.
ChecksumState checksumOf(const DefText& dt, FileWindow& file, const LayoutRow& row) {
  ChecksumState c;
  if (row.sumLine == 0) return c;
  c.kind = dt.compiled.item(row.sumLine).checksum;
  const std::uint32_t size = dataType(row.type).size;
  if (row.sumEnd > file.size() || !insideFile(row.offset, 1, size, file.size())) return c;
  c.stored = static_cast<std::uint64_t>(elementNumber(file, row, 0).value_or(0));
  // elementNumber extends the sign of signed types, so a 2-byte FFFF arrives as -1 and is cut back
  // to 0xFFFF to compare with the unsigned sum. Eight bytes need no mask, and a shift by 64 would
  // be undefined.
  if (size < 8) c.stored &= (std::uint64_t{1} << (8 * size)) - 1;
  Checksum sum(c.kind);
  std::uint8_t piece[4096];
  for (FileOffset at = row.sumStart; at < row.sumEnd;) {
    const auto n = static_cast<std::uint32_t>(std::min<FileOffset>(sizeof piece, row.sumEnd - at));
    if (!readElementBytes(file, at, piece, n)) return c;
    // The field's own bytes count as zero.
    for (std::uint32_t k = 0; k < n; ++k)
      if (at + k >= row.offset && at + k < row.offset + size) piece[k] = 0;
    // The pieces must be added in file order. The field is blanked byte by byte, so it may
    // straddle two pieces or lie outside the range altogether.
    sum.add(piece, n);
    at += n;
  }
  // Set only once the whole range has been read; an empty range gets here without reading
  // anything.
  c.readable = true;
  c.expected = sum.value();
  // The sum has 32 bits, so only narrower fields need cutting: a 2-byte field keeps the low 16
  // bits. A wider field must hold zeros above the sum to match.
  if (size < 4) c.expected &= (1u << (8 * size)) - 1;
  return c;
}

// The caller's buffer must hold the element's size, up to 8 bytes. The value is laid out low byte
// first and reversed for big-endian types: 0x1234 in 2 bytes becomes 34 12, then 12 34.
void expectedChecksumBytes(const ChecksumState& c, const LayoutRow& row, std::uint8_t* bytes) {
  const DataType& t = dataType(row.type);
  const auto size = static_cast<std::size_t>(std::min<std::uint16_t>(t.size, 8));
  std::uint8_t little[8] = {};
  writeLe(little, size, c.expected);
  for (std::size_t k = 0; k < size; ++k)
    bytes[k] = t.has(typeflag::bigEndian) ? little[size - 1 - k] : little[k];
}

std::string valueSuffix(const DefText& dt, FileWindow& file, const LayoutRow& row,
                        std::uint32_t i) {
  // Only element 0 carries the verdict; later elements of the same row can still show a value
  // name.
  if (row.sumLine != 0 && i == 0) {
    const ChecksumState c = checksumOf(dt, file, row);
    if (!c.readable) return "unchecked";
    if (c.matches()) return "ok";
    char text[48];
    // The number is padded to the checksum's own digits, not the field's: 0x1F with 4 digits reads
    // "should be 001F".
    std::snprintf(text, sizeof text, "should be %0*X", checksumDigits(c.kind),
                  static_cast<unsigned>(c.expected));
    return text;
  }
  const DefItem& item = dt.compiled.item(row.line);
  if (item.names.empty()) return {};
  const std::optional<std::int64_t> v = elementNumber(file, row, i);
  return v ? valueName(item, *v) : std::string();
}

bool isEditable(int type) { return dataType(type).acceptKey != nullptr; }

// The text is ended first, so a type without a formatter gives an empty string instead of whatever
// dest held.
void formatValue(char* dest, const std::uint8_t* bytes, const LayoutRow& row) {
  dest[0] = '\0';
  if (FormatValueOp format = dataType(row.type).formatValue) format(dest, bytes, {});
}

// A type without a store routine reports success and leaves the bytes as they were, so true alone
// does not mean that something was written.
bool storeValue(const LayoutRow& row, const char* text, std::uint8_t* bytes, std::uint32_t size,
                std::uint32_t part, std::string_view spec) {
  StoreValueOp store = dataType(row.type).storeValue;
  return store == nullptr || store(text, bytes, size, part, spec);
}

// The empty function returned for a type that takes no keys is what the overload for named values
// tests for.
AcceptKeyFn acceptKeyFor(const LayoutRow& row) {
  AcceptKeyOp accept = dataType(row.type).acceptKey;
  if (!accept) return {};
  return accept;
}

// Bit names are left out because namedValue does not accept them as typed text. A result of 0
// makes acceptKeyFor use the type's rule alone.
std::size_t longestValueName(const DefText& dt, const LayoutRow& row) {
  if (row.flags & (typeflag::splitField | typeflag::characterDisplay)) return 0;
  std::size_t longest = 0;
  for (const ValueName& n : dt.compiled.item(row.line).names)
    if (!n.bits) longest = std::max(longest, n.name.size());
  return longest;
}

namespace {

char keyChar(KeyCode key) { return static_cast<char>(key & 0xFF); }

bool startsName(KeyCode key) {
  // Extended keys must be turned away before the code is cut to its low byte, which could happen
  // to be a letter.
  if (isExtendedKey(key)) return false;
  const char c = keyChar(key);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

}  // namespace

AcceptKeyFn acceptKeyFor(const DefText& dt, const LayoutRow& row) {
  AcceptKeyFn typed = acceptKeyFor(row);
  if (!typed || longestValueName(dt, row) == 0) return typed;
  // The type's rule is captured by value and neither the row nor the definition text is held, so
  // the function may outlive both.
  return [typed](char* text, std::uint32_t cursor, std::uint32_t length, std::uint32_t maxLength,
                 KeyCode key, std::uint32_t keysSoFar, const char* spec) -> std::uint32_t {
    // Digits belong to a name only when the text already starts like one: after "MODE" a 2 makes
    // "MODE2", but in "15" it goes to the type's rule. Backspace goes there too.
    const bool inName = length > 0 && ((text[0] >= 'A' && text[0] <= 'Z') ||
                                       (text[0] >= 'a' && text[0] <= 'z') || text[0] == '_');
    if (!startsName(key) && !(inName && !isExtendedKey(key) && key != kBackspaceKey &&
                              keyChar(key) >= '0' && keyChar(key) <= '9'))
      return typed(text, cursor, length, maxLength, key, keysSoFar, spec);
    // A name's first letter replaces the value shown, as a digit does.
    if (keysSoFar == 0) {
      // At least 32 bytes are cleared even for a short field, so the text buffer must be that
      // large whatever maxLength says.
      std::memset(text, 0, std::max<std::uint32_t>(maxLength, 32));
      cursor = 0;
    }
    // A full field swallows the key and leaves the cursor where it is.
    if (cursor >= maxLength) return cursor;
    text[cursor] = keyChar(key);
    return cursor + 1;
  };
}

// Trailing zero bytes are trimmed along with blanks, so a zero-padded edit buffer can be passed
// whole. The entire name must match: " red " finds RED, while "re" finds nothing. With duplicate
// names the first one wins.
std::optional<std::int64_t> namedValue(const DefText& dt, const LayoutRow& row,
                                       std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  for (const ValueName& n : dt.compiled.item(row.line).names) {
    if (n.bits || n.name.size() != text.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < text.size() && same; ++k)
      same = std::toupper(static_cast<unsigned char>(text[k])) ==
             std::toupper(static_cast<unsigned char>(n.name[k]));
    if (same) return n.value;
  }
  return std::nullopt;
}

ElementSource::ElementSource(FileWindow& file, LayoutRow& row)
    : file_(file), row_(row), size_(dataType(row.type).size), limit_(row.count) {
  // The scan result is stored under the revision plus one, so a row still holding 0 does not match
  // a file at revision 0. Under another revision the scan starts over.
  if (row.textRevision == file.revision() + 1) {
    scanned_ = row.textScanned;
    zeroFound_ = row.textEnds;
  }
  // The length byte sits just before the first element. It can only lower the limit: a count of 10
  // with a length of 4 shows 4. If the byte cannot be read it stays 0 and nothing is shown.
  if ((row.flags & typeflag::lengthPrefixed) && row.offset > 0) {
    std::uint8_t length = 0;
    readElementBytes(file_, row.offset - 1, &length, 1);
    limit_ = std::min<std::uint32_t>(limit_, length);
  }
}

bool ElementSource::belowLimit(std::uint32_t i) {
  if (i >= limit_) return false;
  if (!(row_.flags & typeflag::zeroTerminated)) return true;
  // Element i is part of the text when no 0 byte comes at or before it.
  FileWindow& w = file_;
  // The scan goes no further than element i and resumes where the last call stopped. For "AB", 0,
  // "C", asking for element 3 stops with scanned_ at 2, so elements 0 and 1 are shown and 2 and 3
  // are not. It steps in bytes, so it counts on elements of one byte.
  while (!zeroFound_ && scanned_ <= i) {
    const FileOffset at = row_.offset + scanned_;
    if (!insideFile(at, 1, 1, w.size())) return false;
    const std::uint8_t* b = bytePointer(at, w);
    const auto inWindow =
        static_cast<std::uint32_t>(std::min<FileOffset>(w.windowEnd() - at, i + 1 - scanned_));
    // Without progress the loop would never end, so an empty stretch of window ends the text.
    if (inWindow == 0) return false;
    const void* zero = std::memchr(b, 0, inWindow);
    if (zero) {
      zeroFound_ = true;
      scanned_ += static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(zero) - b);
    } else {
      scanned_ += inWindow;
    }
    // The row keeps the result because each drawing of a line builds a new ElementSource.
    row_.textScanned = scanned_;
    row_.textEnds = zeroFound_;
    row_.textRevision = w.revision() + 1;
  }
  return !zeroFound_ || i < scanned_;
}

bool ElementSource::format(std::uint32_t i, char* dest) {
  if (!belowLimit(i)) return false;
  const std::uint64_t at = static_cast<std::uint64_t>(row_.offset) + std::uint64_t{i} * size_;
  // Checked in 64 bits before the cast, which could otherwise turn a far element's offset into a
  // small valid one.
  if (at > kMaxFileSize) return false;
  std::uint8_t bytes[kMaxElementSize + 6] = {};
  if (!readElementBytes(file_, static_cast<FileOffset>(at), bytes, size_)) return false;
  formatValue(dest, bytes, row_);
  return true;
}

// Columns that the words behind a row's elements may take: its longest
// value name (all bit names together), or a checksum's verdict.
int valueSuffixRoom(const DefText& dt, const LayoutRow& row) {
  // One blank, the ten characters of "should be " and the digits; the shorter verdicts fit in the
  // same room.
  if (row.sumLine != 0) return 1 + 10 + checksumDigits(dt.compiled.item(row.sumLine).checksum);
  const DefItem& item = dt.compiled.item(row.line);
  std::size_t longest = 0, bits = 0;
  for (const ValueName& n : item.names) {
    if (n.bits) bits += n.name.size() + 1;
    else longest = std::max(longest, n.name.size());
  }
  // Bit names can all appear together, so their lengths add up, while only one plain name shows at
  // a time. "red" beside the bits R and W needs the larger of 3 and 4, plus a blank: 5 columns.
  longest = std::max(longest, bits);
  if (longest == 0) return 0;
  return static_cast<int>(std::min<std::size_t>(longest + 1, kElementTextRoom / 2));
}

namespace {

// Elements of a row that lie in the file at all: past the end there is
// nothing to show, whatever the row's count says.
std::uint32_t elementsInFile(const LayoutRow& row, FileOffset fileSize) {
  const std::uint32_t size = std::max<std::uint32_t>(dataType(row.type).size, 1);
  // Tested before the subtraction below, which would wrap for a row that starts past the end. A
  // partial last element is dropped: 10 bytes left at size 4 make 2.
  if (row.offset >= fileSize) return 0;
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(row.count, (fileSize - row.offset) / size));
}

}  // namespace

RowLine layoutRowLine(const RowGeometry& screen, const RowSource& src, LayoutRow& row,
                      RowWidth width) {
  const bool whole = width == RowWidth::Whole;
  RowGeometry g = screen;
  if (row.flags & typeflag::remarkRow) {
    const std::string text = dataType(row.type).has(typeflag::linkRow)
                                 ? linkText(src.defs, row, src.file.size())
                                 : remarkText(src.defs, row);
    if (whole)
      g.columns = std::max<int>(static_cast<int>(expandTabsTo(text, std::string::npos).size()), 1);
    return remarkRowLine(text, g.columns);
  }
  const FileOffset shown = g.offsetMode == OffsetMode::Local ? row.offset - src.base : row.offset;
  std::string prefix = rowPrefix(g, shown, rowCaption(src.defs, row));
  // A whole line shows every element from the first, so it never scrolls.
  std::uint32_t unscrolled = 0;
  // For the screen the row's own firstShown is handed over and moved to keep the current element
  // visible; a whole line gets a local variable instead, so the row is not touched.
  RowScroll scroll{whole ? unscrolled : row.firstShown, whole ? 0u : row.currentElement, row.count};
  if (row.flags & typeflag::splitField) {
    SplitText split = splitTextOf(src.defs, src.file, row);
    if (whole && !split.columns.empty()) g.columns = g.markerColumn() + 2 + split.columns.back();
    return splitRowLine(g, std::move(prefix), scroll, split);
  }
  const DataType& t = dataType(row.type);
  if (t.has(typeflag::variableLength)) {
    // One number over the row's bytes.
    std::uint32_t first = 0;
    // The row's bytes make a single number, so the line is built as element 0 of 1 and the row's
    // current element plays no part.
    const RowScroll single{first, 0, 1};
    const int w = t.width;
    if (whole) g.columns = g.markerColumn() + 2 + w;
    return elementRowLine(g, std::move(prefix), single, w, [&](std::uint32_t, char* dest) {
      const std::string text = variableLengthText(src.file, row);
      std::snprintf(dest, kElementTextRoom, "%s", text.c_str());
      return !text.empty();
    });
  }
  // Characters stand side by side as text, so no words are put between them.
  const int room = t.has(typeflag::characterDisplay) ? 0 : valueSuffixRoom(src.defs, row);
  const int w = std::max<int>(typeWidth(row.type), 1) + room;
  if (whole) {
    const std::uint64_t columns = std::uint64_t(g.markerColumn()) + 2 +
                                  std::uint64_t{elementsInFile(row, src.file.size())} * unsigned(w);
    // The product is worked out in 64 bits and capped, since a long row could exceed what an int
    // holds.
    g.columns = static_cast<int>(std::min<std::uint64_t>(columns, 0x7FFFFFFF));
  }
  ElementSource source(src.file, row);
  if (room == 0)
    return elementRowLine(g, std::move(prefix), scroll, w, [&source](std::uint32_t i, char* dest) {
      return source.format(i, dest);
    });
  return elementRowLine(g, std::move(prefix), scroll, w, [&](std::uint32_t i, char* dest) {
    if (!source.format(i, dest)) return false;
    const std::string suffix = valueSuffix(src.defs, src.file, row, i);
    if (suffix.empty()) return true;
    const std::size_t n = std::strlen(dest);
    // Room is kept for the blank and the closing zero: with 40 characters of room and a value of
    // 10, at most 28 of the suffix are copied, and 10 + 1 + 28 + 1 is 40.
    const std::size_t take =
        std::min(suffix.size(), static_cast<std::size_t>(kElementTextRoom) - n - 2);
    dest[n] = ' ';
    std::memcpy(dest + n + 1, suffix.data(), take);
    dest[n + 1 + take] = '\0';
    return true;
  });
}

}  // namespace bwx
