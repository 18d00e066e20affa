// Random terminal input through the key decoder, split into reads at
// random points and at random times: every key that comes out is a valid
// key code, and once every timeout has passed nothing is held back.
//
// Input: byte 0 chooses the options (bit 0: erase is 0x08, bit 1: Latin-1
// input), byte 1 seeds the read lengths and the gaps between reads; the
// rest is what the terminal sends.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

using namespace bwx;

constexpr std::size_t kHeader = 2;

bool validKey(KeyCode k) { return (k >= 0x01 && k <= 0xFF) || isExtendedKey(k); }

void takeAll(KeyDecoder& d) {
  while (d.hasKey()) {
    const KeyCode k = d.takeKey();
    if (!validKey(k)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  KeyDecoderOptions options;
  options.erase = (data[0] & 1) ? 0x08 : 0x7F;
  options.encoding = (data[0] & 2) ? InputEncoding::Latin1 : InputEncoding::Utf8;
  KeyDecoder decoder(options);
  std::uint32_t seed = data[1] * 2654435761u + 1;
  const std::string_view input(reinterpret_cast<const char*>(data + kHeader), size - kHeader);
  std::uint64_t now = 1000;
  for (std::size_t at = 0; at < input.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 1 + (seed >> 16) % 64;
    decoder.feed(input.substr(at, length), now);
    at += length;
    takeAll(decoder);
    // Now and then a pause long enough for a held-back Esc to count alone.
    now += (seed & 0x100) ? 1 : 80;
    decoder.expire(now);
    takeAll(decoder);
  }
  decoder.expire(now + 10000);
  takeAll(decoder);
  if (decoder.deadline()) std::abort();
  decoder.takeModifierChange();
  decoder.heldModifiers();
  return 0;
}
