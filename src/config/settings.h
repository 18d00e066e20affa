#pragma once
// ViewSettings: start values of the structure view and menu that the
// initialisation file presets and that those views take over.

#include <cstdint>

namespace bwx {

// Structure view and menu settings read at start.
struct ViewSettings {
  std::int16_t structureOffsets = 1;  // 0 none, 1 file offsets, 2 from the structure's start
  std::int16_t showHidden = 0;        // structure menu lists hidden structures
  std::uint16_t captionWidth = 16;    // structure view's caption column
};

}  // namespace bwx
