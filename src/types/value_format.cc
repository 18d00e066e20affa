#include "types/value_format.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "base/byte_order.h"
#include "base/text_helpers.h"

namespace bwx {

std::uint64_t readNumber(const std::uint8_t* bytes, int size, bool bigEndian) {
  const auto n = static_cast<std::size_t>(size);
  return bigEndian ? readBe(bytes, n) : readLe(bytes, n);
}

std::int64_t signExtend(std::uint64_t value, int size) {
  if (size >= 8) return static_cast<std::int64_t>(value);
  const std::uint64_t sign = std::uint64_t{1} << (8 * size - 1);
  value &= (sign << 1) - 1;
  return static_cast<std::int64_t>(value ^ sign) - static_cast<std::int64_t>(sign);
}

namespace {

int copyText(char* dest, std::string_view text) {
  std::memcpy(dest, text.data(), text.size());
  dest[text.size()] = '\0';
  return static_cast<int>(text.size());
}

}  // namespace

int formatChar(char* dest, const std::uint8_t* bytes, std::string_view) {
  dest[0] = static_cast<char>(bytes[0]);
  dest[1] = '\0';
  return 1;
}

// Most significant byte first: a little-endian number as it reads.
template <int N>
int formatHexValue(char* dest, const std::uint8_t* bytes, std::string_view) {
  hexBytesReversed(bytes, dest, N);
  dest[2 * N] = '\0';
  return 2 * N;
}

// The bytes as they lie in the file.
template <int N>
int formatHexBytes(char* dest, const std::uint8_t* bytes, std::string_view) {
  hexBytes(bytes, dest, N);
  dest[2 * N] = '\0';
  return 2 * N;
}

// Decimal digits by to_chars, which a long batch layout calls millions
// of times: the same text as printf's %lld and %llu.
template <int N>
int formatSigned(char* dest, const std::uint8_t* bytes, std::string_view) {
  const auto r = std::to_chars(dest, dest + kValueTextRoom - 1,
                               static_cast<long long>(signExtend(readLe(bytes, N), N)));
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - dest);
}

template <int N>
int formatUnsigned(char* dest, const std::uint8_t* bytes, std::string_view) {
  const auto r = std::to_chars(dest, dest + kValueTextRoom - 1,
                               static_cast<unsigned long long>(readLe(bytes, N)));
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - dest);
}

template <int N>
int formatSplitField(char* dest, const std::uint8_t* bytes, std::string_view spec) {
  return copyText(dest, formatSplit(bytes, N, spec).text);
}

// Segment (high word) before offset (low word).
int formatPointer(char* dest, const std::uint8_t* bytes, std::string_view) {
  auto v = static_cast<unsigned>(readLe(bytes, 4));
  return std::snprintf(dest, kValueTextRoom, "%04X:%04X", v >> 16, v & 0xFFFF);
}

// A float's text leaves at least one blank of its 30 columns, so that
// neighbouring elements stay apart and no exponent is cut off by the next
// element. "%.28g" is used where it fits; a longer text (a sign and an
// exponent) gets as many fewer digits as it is too long. Even the longest
// case keeps 21 significant digits, which is what it takes for every value
// of each format, the 80-bit one included, to read back exactly.
namespace {

constexpr int kFloatTextMax = 29;

int formatFloat(char* dest, long double v) {
  int precision = 28;
  int n = std::snprintf(dest, kValueTextRoom, "%.*Lg", precision, v);
  while (n > kFloatTextMax && precision > 1) {
    precision = std::max(precision - (n - kFloatTextMax), 1);
    n = std::snprintf(dest, kValueTextRoom, "%.*Lg", precision, v);
  }
  return n;
}

}  // namespace

int formatF32(char* dest, const std::uint8_t* bytes, std::string_view) {
  float f = std::bit_cast<float>(static_cast<std::uint32_t>(readLe(bytes, 4)));
  return formatFloat(dest, static_cast<long double>(f));
}

int formatF64(char* dest, const std::uint8_t* bytes, std::string_view) {
  double d = std::bit_cast<double>(readLe(bytes, 8));
  return formatFloat(dest, static_cast<long double>(d));
}

int formatF80(char* dest, const std::uint8_t* bytes, std::string_view) {
  return formatFloat(dest, readExtended(bytes));
}

int formatTD(char* dest, const std::uint8_t* bytes, std::string_view) {
  auto time = static_cast<std::uint16_t>(readLe(bytes, 2));
  auto date = static_cast<std::uint16_t>(readLe(bytes + 2, 2));
  return copyText(dest, formatPackedDate(time, date));
}

int formatTU(char* dest, const std::uint8_t* bytes, std::string_view) {
  return copyText(dest, formatEpochSeconds(static_cast<std::uint32_t>(readLe(bytes, 4))));
}

int formatTU64(char* dest, const std::uint8_t* bytes, std::string_view) {
  return copyText(dest, formatEpochSeconds64(readLe(bytes, 8)));
}

namespace {

constexpr const char* kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string calendarText(const char* weekday, const char* month, unsigned day, unsigned hour,
                         unsigned minute, unsigned second, unsigned long long year) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s %2u %02u:%02u:%02u %04llu", weekday, month, day, hour,
                minute, second, year);
  return text;
}

}  // namespace

std::string formatPackedDate(std::uint16_t time, std::uint16_t date) {
  unsigned second = (time & 0x1F) * 2u, minute = (time >> 5) & 0x3F, hour = time >> 11;
  unsigned day = date & 0x1F, month = (date >> 5) & 0x0F, year = 1980u + (date >> 9);
  if (month < 1 || month > 12) {
    // No calendar date to name a weekday for, and no month name to show.
    return calendarText("???", "???", day, hour, minute, second, year);
  }
  // All terms stay positive for years from 1980 on, so truncation is floor.
  int y = static_cast<int>(year), m = static_cast<int>(month), d = static_cast<int>(day);
  int weekday = (3 * y - (7 * (y + (m + 9) / 12)) / 4 + (23 * m) / 9 + d + 17 -
                 ((y - (m < 3 ? 1 : 0)) / 100 + 1) * 3 / 4) %
                7;
  return calendarText(kWeekdays[weekday], kMonths[month - 1], day, hour, minute, second, year);
}

std::string formatEpochSeconds(std::uint32_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (gmtime_r(&t, &tm) == nullptr || tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 ||
      tm.tm_mon > 11) {
    return calendarText("???", "???", 0, 0, 0, 0, 0);
  }
  return calendarText(kWeekdays[tm.tm_wday], kMonths[tm.tm_mon], static_cast<unsigned>(tm.tm_mday),
                      static_cast<unsigned>(tm.tm_hour), static_cast<unsigned>(tm.tm_min),
                      static_cast<unsigned>(tm.tm_sec), static_cast<unsigned>(tm.tm_year + 1900));
}

// Days since 1970-01-01 to a proleptic Gregorian date, in whole 400-year
// eras, so that every 64-bit count of seconds has its date: the C
// library's calendar stops where its year no longer fits an int.
std::string formatEpochSeconds64(std::uint64_t seconds) {
  constexpr std::uint64_t kEraDays = 146097;
  const std::uint64_t days = seconds / 86400, rest = seconds % 86400;
  // Counted from 0000-03-01, so that a leap day is the last day of its year.
  const std::uint64_t z = days + 719468;
  const std::uint64_t era = z / kEraDays, dayOfEra = z % kEraDays;
  const std::uint64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::uint64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::uint64_t mp = (5 * dayOfYear + 2) / 153;  // 0 = March
  const auto day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
  const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  const std::uint64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  const auto weekday = static_cast<unsigned>((days + 4) % 7);  // 1970-01-01 was a Thursday
  return calendarText(kWeekdays[weekday], kMonths[month - 1], day,
                      static_cast<unsigned>(rest / 3600), static_cast<unsigned>(rest / 60 % 60),
                      static_cast<unsigned>(rest % 60), year);
}

namespace {

// True when long double is the x87 extended format itself.
constexpr bool kLongDoubleIsX87 = std::numeric_limits<long double>::digits == 64 &&
                                  std::numeric_limits<long double>::max_exponent == 16384;

// Encodings the x87 itself refuses (an exponent without the integer bit):
// the processor turns them into NaN, and the C library's formatter is not
// meant to be handed them.
bool isInvalidExtended(std::uint64_t mantissa, unsigned exponent) {
  return exponent != 0 && (mantissa >> 63) == 0;
}

}  // namespace

long double readExtended(const std::uint8_t* bytes) {
  std::uint64_t mantissa = readLe(bytes, 8);
  auto signExp = static_cast<unsigned>(readLe(bytes + 8, 2));
  unsigned exponent = signExp & 0x7FFF;
  bool negative = (signExp & 0x8000) != 0;
  if (isInvalidExtended(mantissa, exponent)) {
    long double nan = std::numeric_limits<long double>::quiet_NaN();
    return negative ? -nan : nan;
  }
  if constexpr (kLongDoubleIsX87) {
    long double v = 0;
    std::memcpy(&v, bytes, 10);
    return v;
  } else {
    long double v;
    if (exponent == 0x7FFF) {
      v = (mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                               : std::numeric_limits<long double>::quiet_NaN();
    } else {
      int e = exponent == 0 ? 1 : static_cast<int>(exponent);
      v = std::ldexp(static_cast<long double>(mantissa), e - 16383 - 63);
    }
    return negative ? -v : v;
  }
}

void writeExtended(long double value, std::uint8_t* bytes) {
  if constexpr (kLongDoubleIsX87) {
    std::memcpy(bytes, &value, 10);
  } else {
    std::uint64_t mantissa = 0;
    unsigned exponent = 0;
    bool negative = std::signbit(value);
    long double a = std::fabs(value);
    if (std::isnan(a)) {
      exponent = 0x7FFF, mantissa = 0xC000000000000000ull;
    } else if (std::isinf(a)) {
      exponent = 0x7FFF, mantissa = 0x8000000000000000ull;
    } else if (a != 0) {
      int e = 0;
      long double f = std::frexp(a, &e);  // a = f * 2^e, f in [0.5, 1)
      int biased = e - 1 + 16383;
      mantissa = static_cast<std::uint64_t>(std::ldexp(f, 64));
      if (biased >= 0x7FFF) {
        exponent = 0x7FFF, mantissa = 0x8000000000000000ull;
      } else if (biased <= 0) {
        int shift = 1 - biased;
        mantissa = shift >= 64 ? 0 : mantissa >> shift;
      } else {
        exponent = static_cast<unsigned>(biased);
      }
    }
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
    unsigned signExp = exponent | (negative ? 0x8000u : 0u);
    bytes[8] = static_cast<std::uint8_t>(signExp);
    bytes[9] = static_cast<std::uint8_t>(signExp >> 8);
  }
}

int splitColumnWidth(int bits) {
  std::uint64_t max = (bits >= 64) ? ~0ull : (1ull << bits) - 1;
  int digits = 1;
  while (max >= 10) max /= 10, ++digits;
  return digits + 1;
}

namespace {

bool isBitByBit(std::string_view spec) { return !spec.empty() && spec.front() == '0'; }

// Where part i lies: its shift from bit 0 and its width; width 0 for a
// part that the split count does not make (a bad character, or widths
// beyond the value's bits), which then shows and changes nothing.
struct PartPlace {
  int shift = 0;
  int width = 0;
};

PartPlace partPlace(std::string_view spec, int bits, std::size_t part) {
  int used = 0;
  for (std::size_t i = 0; i < spec.size(); ++i) {
    int w = splitWidth(spec[i]);
    if (w == 0 || used + w > bits) return {};
    used += w;
    if (i == part) return {bits - used, w};
  }
  return {};
}

std::uint64_t partMask(int width) { return width >= 64 ? ~0ull : (1ull << width) - 1; }

}  // namespace

std::uint32_t splitPartValue(const std::uint8_t* bytes, int size, std::string_view spec,
                             std::uint32_t part) {
  int bits = size * 8;
  std::uint64_t value = readLe(bytes, size);
  if (isBitByBit(spec)) {
    if (part >= static_cast<std::uint32_t>(bits)) return 0;
    return static_cast<std::uint32_t>((value >> (bits - 1 - static_cast<int>(part))) & 1);
  }
  PartPlace p = partPlace(spec, bits, part);
  return static_cast<std::uint32_t>((value >> p.shift) & partMask(p.width));
}

SplitText formatSplit(const std::uint8_t* bytes, int size, std::string_view spec) {
  SplitText out;
  int bits = size * 8;
  std::uint64_t value = readLe(bytes, size);
  if (isBitByBit(spec)) {
    out.bitByBit = true;
    for (int i = 0; i < bits; ++i) {
      out.text.push_back(((value >> (bits - 1 - i)) & 1) ? '1' : '0');
      out.columns.push_back(static_cast<std::uint16_t>(i));
    }
    out.columns.push_back(static_cast<std::uint16_t>(bits));
    return out;
  }
  // One column table entry per character of the split count, so the table
  // always matches the part count the layout records.
  for (std::size_t i = 0; i < spec.size(); ++i) {
    out.columns.push_back(static_cast<std::uint16_t>(out.text.size()));
    PartPlace p = partPlace(spec, bits, i);
    if (p.width == 0) continue;
    std::string digits = std::to_string((value >> p.shift) & partMask(p.width));
    digits.resize(static_cast<std::size_t>(splitColumnWidth(p.width)), ' ');
    out.text += digits;
  }
  out.columns.push_back(static_cast<std::uint16_t>(out.text.size()));
  return out;
}

SplitText formatSplitOf(int typeNumber, const std::uint8_t* bytes, std::string_view spec) {
  const DataType& t = dataType(typeNumber);
  std::uint8_t value[8] = {};
  const std::size_t size = std::min<std::size_t>(t.size, sizeof value);
  if (t.has(typeflag::bigEndian)) std::reverse_copy(bytes, bytes + size, value);
  else std::copy(bytes, bytes + size, value);
  return formatSplit(value, static_cast<int>(size), spec);
}

std::string formatValueText(int typeNumber, const std::uint8_t* bytes, std::string_view spec) {
  FormatValueOp format = dataType(typeNumber).formatValue;
  if (format == nullptr) return {};
  char text[kValueTextRoom];
  int n = format(text, bytes, spec);
  return std::string(text, static_cast<std::size_t>(n < 0 ? 0 : n));
}

int formatGuid(char* dest, const std::uint8_t* b, std::string_view) {
  return std::snprintf(dest, kValueTextRoom, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                       static_cast<unsigned>(readLe(b, 4)), static_cast<unsigned>(readLe(b + 4, 2)),
                       static_cast<unsigned>(readLe(b + 6, 2)), b[8], b[9], b[10], b[11], b[12],
                       b[13], b[14], b[15]);
}

int formatUtf16(char* dest, const std::uint8_t* bytes, std::string_view) {
  const auto unit = static_cast<unsigned>(readLe(bytes, 2));
  dest[0] = unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '.';
  dest[1] = '\0';
  return 1;
}

Leb128 readLeb128(const std::uint8_t* bytes, int size, bool isSigned) {
  Leb128 out;
  int shift = 0;
  for (int i = 0; i < size && i < 10; ++i) {
    const std::uint8_t b = bytes[i];
    if (shift < 64) out.value |= std::uint64_t{b & 0x7Fu} << shift;
    shift += 7;
    if ((b & 0x80) == 0) {
      if (isSigned && shift < 64 && (b & 0x40) != 0) out.value |= ~std::uint64_t{0} << shift;
      out.length = i + 1;
      return out;
    }
  }
  return {};
}

std::optional<std::uint64_t> readTextNumber(const std::uint8_t* bytes, int size, int radix) {
  auto blank = [](std::uint8_t c) { return c == ' ' || c == 0; };
  int i = 0, end = size;
  while (i < end && blank(bytes[i])) ++i;
  while (end > i && blank(bytes[end - 1])) --end;
  if (i == end) return std::nullopt;
  std::uint64_t v = 0;
  for (; i < end; ++i) {
    const int c = bytes[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                   : 99;
    if (d >= radix ||
        v > (~std::uint64_t{0} - static_cast<unsigned>(d)) / static_cast<unsigned>(radix))
      return std::nullopt;
    v = v * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
  }
  return v;
}

template int formatHexValue<1>(char*, const std::uint8_t*, std::string_view);
template int formatHexValue<2>(char*, const std::uint8_t*, std::string_view);
template int formatHexValue<4>(char*, const std::uint8_t*, std::string_view);
template int formatHexValue<8>(char*, const std::uint8_t*, std::string_view);
template int formatHexBytes<1>(char*, const std::uint8_t*, std::string_view);
template int formatHexBytes<2>(char*, const std::uint8_t*, std::string_view);
template int formatHexBytes<4>(char*, const std::uint8_t*, std::string_view);
template int formatSigned<1>(char*, const std::uint8_t*, std::string_view);
template int formatSigned<2>(char*, const std::uint8_t*, std::string_view);
template int formatSigned<4>(char*, const std::uint8_t*, std::string_view);
template int formatSigned<8>(char*, const std::uint8_t*, std::string_view);
template int formatUnsigned<1>(char*, const std::uint8_t*, std::string_view);
template int formatUnsigned<2>(char*, const std::uint8_t*, std::string_view);
template int formatUnsigned<4>(char*, const std::uint8_t*, std::string_view);
template int formatUnsigned<8>(char*, const std::uint8_t*, std::string_view);
template int formatSplitField<1>(char*, const std::uint8_t*, std::string_view);
template int formatSplitField<2>(char*, const std::uint8_t*, std::string_view);
template int formatSplitField<4>(char*, const std::uint8_t*, std::string_view);

}  // namespace bwx
