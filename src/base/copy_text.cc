/*
 * Turns a span of bytes into one of several text forms and wraps a text for the terminal's
 * clipboard. copyText picks the form and leaves the work to a helper, and base64 serves both that
 * choice and osc52Sequence. No state is kept between calls, and kCopyTextLimit is left to the
 * caller.
 */
#include "base/copy_text.h"

#include <cstdio>

#include "base/text_helpers.h"

namespace bwx {

namespace {

void appendHexByte(std::string& out, std::uint8_t b) {
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 0x0F];
}

std::string hexText(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    appendHexByte(out, bytes[i]);
  }
  return out;
}

std::string cArray(std::span<const std::uint8_t> bytes) {
  std::string out = "{";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Bytes 0, 16, 32 and so on start a new line; an empty span gives just "{}".
    out += i % 16 == 0 ? "\n  " : " ";
    out += "0x";
    appendHexByte(out, bytes[i]);
    if (i + 1 < bytes.size()) out += ',';
  }
  out += bytes.empty() ? "}" : "\n}";
  return out;
}

// Bytes from 0x80 up fail, so UTF-8 text beyond ASCII has no raw form.
bool printable(std::uint8_t b) {
  return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r';
}

}  // namespace

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned v = (unsigned{bytes[i]} << 16) | (unsigned{bytes[i + 1]} << 8) | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 0x3F];
  }
  // One or two bytes left over are padded to four characters: 48 gives "SA==", 48 65 gives "SGU=".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = unsigned{bytes[i]} << 16;
    if (rest == 2) v |= unsigned{bytes[i + 1]} << 8;
    out += kAlphabet[(v >> 18) & 0x3F];
    out += kAlphabet[(v >> 12) & 0x3F];
    out += rest == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> copyText(std::span<const std::uint8_t> bytes, CopyForm form) {
  switch (form) {
    case CopyForm::HexText: return hexText(bytes);
    case CopyForm::CArray: return cArray(bytes);
    case CopyForm::Base64: return base64(bytes);
    case CopyForm::RawText:
      // One unprintable byte refuses the whole copy; an empty span passes and gives an empty
      // string, not nullopt.
      for (std::uint8_t b : bytes) {
        if (!printable(b)) return std::nullopt;
      }
      return std::string(bytes.begin(), bytes.end());
  }
  return std::nullopt;
}

std::string osc52Sequence(const std::string& text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  // The base64 alphabet has no ESC, so no text can end the sequence early.
  return "\x1b]52;c;" + base64({data, text.size()}) + "\x1b\\";
}

}  // namespace bwx
