#pragma once
// The layout operations as the views call them: lay a structure out over
// the viewed file and show what the layout reported (through the console's
// message boxes and beep), and keep the structure pane's title.

namespace bwx {

struct StructureContext;
class Console;
struct LayoutResult;

// Shows the notices of one layout run: "Found end of file", then its error.
// An error that a definition line caused names the line, and the box
// offers Enter to edit it: true when the user took that offer.
bool showLayoutResult(Console& console, const LayoutResult& result);

// Lays structure index of structArray out at the dump cursor with
// positions reset; -1 (nothing chosen) does nothing. True when the layout
// succeeded. The caller puts the structure view's top and current row
// back to 0.
bool selectStructure(StructureContext& program, int index);
// The same structure again at its base, keeping positions: after the file
// changed under it (an edit, a block read).
void relayoutStructure(StructureContext& program);
// When the definition text changed since the structure was laid out:
// compiles it again in memory and lays the structure of the same title out
// again at the same offset. False when the text no longer compiles, which
// it has said; the caller shows the faults.
bool followDefinitionText(StructureContext& program);
// While the structure is pinned to the dump cursor: lays it out again at
// the cursor when the cursor moved off its base, keeping the view's rows.
// Faults are shown in the structure pane, not in boxes, so that moving
// over places where it does not fit stays quiet.
void followDumpCursor(StructureContext& program);
// The same structure directly behind the current one; a beep when there
// is no room or no valid layout.
void nextStructure(StructureContext& program);
// The same structure directly in front of the current one; a beep when it
// does not fit before it, a message when its size depends on the file.
void previousStructure(StructureContext& program);

// On a link row: the dump moves to where the link points and the linked
// structure is laid out there; the place before is kept for goBack. A beep
// where the row is no link or points past the file's end.
void followLink(StructureContext& program);
// Back to the place before the last link followed; a beep when there is none.
void goBack(StructureContext& program);
// On a checksum field: writes the value its range asks for, through the
// undo journal like every edit; a beep when the row holds no checksum, the
// message "ok" when it matches already. True when it wrote.
bool writeChecksum(StructureContext& program);

}  // namespace bwx
