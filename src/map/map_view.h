#pragma once
// The map view: the whole file as cells over the screen, each an equal
// range coloured by its class with its entropy as a bar; a cursor that
// the keys move over the cells, the chosen cell's range, class and entropy
// on the title line, and a legend. The cells are counted in the background
// while the view is up, and drawn as they come in; a change another
// program makes to the file meanwhile is seen and counted again.

#include <optional>

#include "fileio/file_window.h"

namespace bwx {

class Console;
class HelpWindow;
class FileMap;
struct MapColours;
struct ViewedFile;

inline constexpr std::string_view kMapHelp = "[Map]";

struct MapViewing {
  Console& console;
  HelpWindow& help;
  ViewedFile& viewed;
  FileMap& map;  // kept between views while the file is unchanged
  const MapColours& colours;
};

// Runs the view until Enter (the first byte of the cell under the cursor
// comes back) or Esc (nothing: the dump stays where it was). Leaving stops
// the count; the cells counted so far are kept for the next time.
std::optional<FileOffset> runMapView(MapViewing& v);

}  // namespace bwx
