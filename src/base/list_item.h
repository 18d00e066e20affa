#pragma once
// ListItem: one entry of a list box, the structure menu or the key-name table.

#include <cstdint>

namespace bwx {

struct ListItem {
  const char* text = "";
  std::int16_t value = 0;
};

}  // namespace bwx
