#pragma once
// Following the terminal when it changes size during the run.

namespace bwx {

class Console;
struct Layout;

// Takes the resize the screen noted. While no pop-up window is open it
// adopts the new size (waiting, with a one-line notice, while the terminal
// is below 80 x 24), lays the panes out again when the row count changed,
// redraws the key ruler and returns true; the caller then repaints the
// whole screen. A resize seen while a window is open waits for the next call.
bool adoptPendingResize(Console& console, Layout& layout);

// The notice shown while the terminal is too small.
inline constexpr const char* kTooSmallNotice = "Terminal too small: bwx needs 80 x 24 (F10 quits)";

}  // namespace bwx
