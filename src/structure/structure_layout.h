#pragma once
// The current structure layout: the rows laid over the viewed file.

#include <cstdint>

namespace bwx {

struct StructureLayout {
  std::int16_t layoutError = 0;
};

}  // namespace bwx
