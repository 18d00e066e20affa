#pragma once
// A structure laid over a file record after record, printed as the
// structure pane's lines or as one JSON document.

#include <cstdio>

#include "batch/batch_fault.h"
#include "platform/glyphs.h"

namespace bwx {

struct BatchRequest;
struct DefText;

// Lays the request's structure out count times from its offset, each
// record behind the one before, as the next-record key steps; stops early
// where the file ends. Notices go to err; faults are thrown.
void printLayout(const BatchRequest& request, DefText& dt, BatchOutput& out, std::FILE* err,
                 GlyphSet glyphs);

}  // namespace bwx
