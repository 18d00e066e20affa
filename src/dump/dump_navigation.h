#pragma once
// The dump views' commands that only change numbers: cursor movement,
// scrolling, line shift and width, the offset column and go-to. The key
// loop asks for the numbers the prompts need and draws the result.

#include <cstdint>

#include "base/key_codes.h"
#include "dump/dump_engine.h"

namespace bwx {

// What became of a key handed to navigateDump.
enum class DumpKeyResult { Done, Beep, NotMine };

// Carries out a movement, scroll, shift, width or offset-column key on the
// numbers of the last refresh. hitOffset is where the next search-next
// continues; Ctrl-Home and Ctrl-End set it.
DumpKeyResult navigateDump(DumpContext& c, KeyCode key, FileOffset& hitOffset);

// The + and - keys' next width, wrapping between 1 and kMaxLineWidth.
std::uint32_t widerLine(std::uint32_t width);
std::uint32_t narrowerLine(std::uint32_t width);
// A chosen line width (it no longer follows the screen) that keeps the
// cursor on its screen row.
void setLineWidth(DumpContext& c, std::uint32_t width);
// An accepted line shift: the view shows the first line.
void setLineShift(DumpContext& c, std::uint32_t shift);
// An accepted go-to: centred, cursor and search continuation on offset.
void goTo(DumpContext& c, FileOffset offset, FileOffset& hitOffset);

}  // namespace bwx
