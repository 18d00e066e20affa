#pragma once
// BatchRequest: what one run of the program without the full screen is
// asked to do, as the command line gives it.

#include <cstdint>
#include <string>

namespace bwx {

enum class BatchAction {
  Layout,   // print a structure laid over a file
  Check,    // compile a definition file and list its faults
  List,     // list the structure titles
  Map,      // the entropy and class of equal ranges of a file
  Compare,  // the runs of bytes that differ between two files
};

// The deepest --follow: each level lays out the records its links name.
inline constexpr std::uint64_t kMaxFollowDepth = 16;

// The most ranges a map is cut into.
inline constexpr std::uint32_t kMaxMapCells = 1u << 20;

struct BatchRequest {
  BatchAction action = BatchAction::Layout;
  std::string title;         // Layout: the structure, compared ignoring case
  std::uint64_t at = 0;      // Layout: where the first record starts
  std::uint64_t count = 1;   // Layout: records one after the other
  bool json = false;         // Layout: one JSON document instead of text lines
  std::uint64_t follow = 0;  // Layout: links followed to this depth
  std::string file;          // Layout: the file laid out (only ever read)
  // Map: at most this many ranges (0: the default of the output), and
  // the PNG picture to write instead of the lines.
  std::uint32_t cells = 0;
  std::string png;
  std::string other;  // Compare: the second file
  // The definition file; empty: looked for as the program does.
  std::string defFile;
  // Check: an example of the construct beside each fault; without a
  // definition file, every construct's example.
  bool examples = false;
};

}  // namespace bwx
