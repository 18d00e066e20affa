/*
 * Cuts a file into ranges and reports each one's entropy and class as text lines, JSON or a PNG
 * picture. printMap finds the file's length first, because the map's geometry is set from it
 * before the scan runs over the descriptor. Lines and JSON collect in the caller's BatchOutput,
 * with a step after each cell, while a picture goes to its own file. Failures leave as a
 * BatchFault.
 */
#include "batch/batch_map.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "batch/batch_request.h"
#include "batch/json_text.h"
#include "map/file_map.h"
#include "map/map_colours.h"
#include "map/map_picture.h"
#include "map/map_scanner.h"

namespace bwx {
namespace {

// Closes the descriptor on every way out.
struct ReadOnlyFile {
  int fd = -1;
  ~ReadOnlyFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The error arrives by value, so building the message cannot overwrite it before strerror reads
// it.
[[noreturn]] void fileFault(const BatchRequest& request, int error) {
  throw BatchFault{printableName(request.file) + ": " + std::strerror(error)};
}

void appendEntropy(std::string& out, float entropy) {
  char text[16];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(entropy));
  out += text;
}

void appendLines(const FileMap& map, BatchOutput& out) {
  const MapGeometry& g = map.geometry();
  // 16 offset digits, up to 20 length digits, six entropy columns and the blanks leave 49 bytes
  // for the name; a longer one would cost the line its newline.
  char line[96];
  for (std::uint32_t i = 0; i < map.cellCount(); ++i) {
    const MapCell& c = map.cell(i);
    const std::string_view name = mapClassName(c.cls);
    std::snprintf(line, sizeof line, "%016llX %12llu %6.3f %.*s\n",
                  static_cast<unsigned long long>(g.cellStart(i)),
                  static_cast<unsigned long long>(g.cellLength(i)), static_cast<double>(c.entropy),
                  static_cast<int>(name.size()), name.data());
    out.text += line;
    out.step();
  }
}

void appendJson(const FileMap& map, BatchOutput& out) {
  const MapGeometry& g = map.geometry();
  out.text += '[';
  for (std::uint32_t i = 0; i < map.cellCount(); ++i) {
    const MapCell& c = map.cell(i);
    // The separator goes before each object, so an empty map still closes as a valid empty array.
    out.text += i == 0 ? "\n" : ",\n";
    out.text += "{\"offset\":";
    appendJsonUnsigned(out.text, g.cellStart(i));
    out.text += ",\"length\":";
    appendJsonUnsigned(out.text, g.cellLength(i));
    out.text += ",\"entropy\":";
    appendEntropy(out.text, c.entropy);
    out.text += ",\"class\":";
    appendJsonString(out.text, mapClassKey(c.cls));
    out.text += '}';
    out.step();
  }
  out.text += "\n]\n";
}

}  // namespace

void printMap(const BatchRequest& request, BatchOutput& out) {
  ReadOnlyFile file;
  file.fd = ::open(request.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) fileFault(request, errno);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) fileFault(request, errno);
  // A directory opens read-only without error, so it has to be refused here.
  if (S_ISDIR(st.st_mode)) fileFault(request, EISDIR);
  std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (!S_ISREG(st.st_mode)) {
    // A block device tells its length by a seek to its end.
    const off_t end = ::lseek(file.fd, 0, SEEK_END);
    // A seek that fails, as on a pipe, returns -1 and counts as length 0.
    size = end > 0 ? static_cast<std::uint64_t>(end) : 0;
  }
  const bool picture = !request.png.empty();
  const std::uint32_t cells = request.cells != 0 ? request.cells
                              : picture          ? kMapPictureDefault
                                                 : kMapLinesDefault;
  FileMap map;
  map.reset(mapGeometry(size, cells));
  if (const int error = scanFileMap(file.fd, map).error; error != 0) fileFault(request, error);
  // A picture takes precedence over JSON, returning before any text is made.
  if (picture) {
    const std::string problem =
        writePng(drawMapPicture(map, mapPictureColours(MapColours{})), request.png);
    if (!problem.empty()) throw BatchFault{printableName(request.png) + ": " + problem};
    return;
  }
  if (request.json) appendJson(map, out);
  else appendLines(map, out);
}

}  // namespace bwx
