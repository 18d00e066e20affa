#pragma once
// bwx --map: the entropy and class of equal ranges of a file, as lines,
// as a JSON array or as a PNG picture.

#include <cstdio>

#include "batch/batch_fault.h"

namespace bwx {

struct BatchRequest;

// The default number of ranges of the lines and of the picture's columns.
inline constexpr std::uint32_t kMapLinesDefault = 64, kMapPictureDefault = 1024;

// Faults (the file cannot be opened or read, the picture written) throw BatchFault.
void printMap(const BatchRequest& request, BatchOutput& out);

}  // namespace bwx
