/*
 * Wires the state of one run together: the shared members come first, and the help, the frame, the
 * inspector and the views are handed the ones they work on. The constructor body then sets what
 * has to wait until the members exist.
 */
#include "core/program_state.h"

namespace bwx {

ProgramState::ProgramState(Platform& platform)
    : console(platform),
      fileNotices(console),
      help(console, fileNotices),
      frame(console, layout, modes, viewedFile),
      structureViewer(StructureContext{console, layout, frame, modes, help, viewedFile, viewedName,
                                       blockFileName, dump, defText, structure, structView, undo}),
      inspector(InspectorContext{console, layout, frame, help, viewedFile, viewedName, dumpSearch,
                                 inspectorState}),
      dumpViewing{console,        layout,
                  frame,          modes,
                  help,           viewedFile,
                  viewedName,     blockFileName,
                  undo,           dump,
                  asciiView,      hexView,
                  dumpSearch,     searchHitPending,
                  defText,        structureViewer,
                  inspector,      fileMap,
                  mapColours,     compare,
                  compareColours, undo.moves()},
      asciiViewer(dumpViewing, ViewMode::AsciiDump),
      hexViewer(dumpViewing, ViewMode::HexDump),
      definitionViewer(
          DefEditing{console, layout, frame, defText, defSearch, help, viewedFile, undo}),
      errorsViewer(frame, defText, help, viewedFile, undo) {
  // Defaults only: the settings table works on a finished ProgramState, so HEXCHARACTERS can still
  // turn the column off.
  hexView.cellsPerByte = 3;
  hexView.charColumn = true;
  // The views bind the frame and are built after it, so their addresses can reach it only here.
  // hexViewer stands at index 3, the number the settings table gives HEX.
  frame.setViews({&asciiViewer, &definitionViewer, &structureViewer, &hexViewer, &errorsViewer});
  frame.setDumpCompanion(&inspector);
}

}  // namespace bwx
