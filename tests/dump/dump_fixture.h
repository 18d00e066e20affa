#pragma once
// A dump view over a small temporary file, refreshed before every key as the
// key loop does, with its rows read back as text and attributes.

#include <string>
#include <vector>

#include "../fileio/file_fixture.h"
#include "../support/file_window_probe.h"
#include "dump/dump_engine.h"
#include "dump/dump_navigation.h"

namespace bwx::test {

enum class Kind { Ascii, Hex };

struct DumpHarness {
  DumpHarness(std::vector<std::uint8_t> bytes, Kind kind, int screenRows = 9,
              int screenColumns = 80)
      : temp(bytes), rows(screenRows), columns(screenColumns) {
    initFileWindow(file.file, kViewedBufferSize, kViewedHalfWindow, &notices);
    openFileWindow(temp.path(), file.file);
    view.cellsPerByte = kind == Kind::Hex ? 3 : 1;
    state.lineWidth = 16;
  }
  ~DumpHarness() { closeFileWindow(file.file); }

  DumpContext context() { return DumpContext{file, state, view, rows, columns}; }
  // Makes the window hold the last bytes of a file of length bytes (zeros,
  // the harness's bytes first): the offset arithmetic of a file longer than
  // any file system here holds. Offsets outside that stretch must not be asked.
  void giveLength(FileOffset length) {
    FileWindowProbe::pretendLoaded(file.file, length, length - kViewedBufferSize,
                                   kViewedBufferSize);
  }
  void refresh() {
    DumpContext c = context();
    refreshGeometry(c);
  }
  // Refresh, then the key: what one turn of the key loop does.
  DumpKeyResult press(KeyCode k) {
    refresh();
    DumpContext c = context();
    DumpKeyResult r = navigateDump(c, k, hitOffset);
    refresh();
    return r;
  }
  void pressAll(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) press(k);
  }
  DumpRow row(int r) {
    DumpContext c = context();
    DumpRow out;
    formatDumpRow(c, state.topOffset + static_cast<FileOffset>(r) * state.lineWidth, colours, out);
    return out;
  }
  std::string text(int r) {
    DumpRow d = row(r);
    return std::string(d.ch.begin(), d.ch.begin() + columns);
  }

  TempFile temp;
  RecordingNotices notices;
  ViewedFile file;
  DumpState state;
  DumpView view;
  DumpColours colours;
  FileOffset hitOffset = 0;
  int rows, columns;
};

// Bytes 'A', 'B', ... repeating over the 26 letters.
inline std::vector<std::uint8_t> letters(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>('A' + i % 26);
  return v;
}

}  // namespace bwx::test
