#pragma once
// Which structures a file announces: a structure with MAGIC lines matches
// at an offset when every one of its byte strings lies there.

#include <vector>

#include "fileio/file_window.h"

namespace bwx {

struct DefText;
struct StructDef;

// The bytes a structure matched with at offset, or -1 when it states none
// or one of them differs.
int magicScore(const StructDef& def, FileWindow& file, FileOffset offset);

// The indices (in structArray) of the structures that match at offset, then
// those that match at the file's start, each once, best match first.
std::vector<int> matchingStructures(const DefText& dt, FileWindow& file, FileOffset offset);

}  // namespace bwx
