// A definition file that compiled before the language grew must compile
// and lay out exactly as it did: a frozen copy of the bundled definitions
// of that time is laid out, every title over several files, as text and as
// JSON, and each title's output is compared with what it was when the copy
// was taken (data/compat-3.10.rows: a hash and a line count per title and
// file). BWX_WRITE_COMPAT=1 writes that file afresh from the build under
// test; do it only with a build whose layouts are known good.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_files.h"
#include "batch/batch_defs.h"
#include "batch/batch_fault.h"
#include "batch/batch_layout.h"
#include "batch/batch_request.h"
#include "config/file_places.h"
#include "definitions/compiled_defs.h"
#include "definitions/def_text.h"

namespace bwx {
namespace {

const std::string kData = std::string(BWX_SOURCE_DIR) + "/tests/batch/data/";

// The files laid out: bytes from a fixed generator, and small real files.
std::vector<std::pair<std::string, std::string>> sampleFiles(const test::TempDir& dir) {
  std::string noise(96 * 1024, '\0');
  std::uint32_t x = 0x2545F491u;
  for (char& c : noise) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x >> 24);
  }
  std::vector<std::pair<std::string, std::string>> files = {{"noise", dir.write("noise", noise)}};
  const std::string fixtures = std::string(BWX_SOURCE_DIR) + "/tests/definitions/data/";
  for (const char* name : {"one.zip", "sample.efi", "tiny.bmp", "tiny.gif", "tone.wav"})
    files.emplace_back(name, fixtures + name);
  return files;
}

std::uint64_t fnv1a(const std::string& s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : s) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

// The output of one batch layout, with its notices and the fault that
// ended it, if any.
std::string layoutOutput(BatchRequest request, DefText& dt) {
  char* outData = nullptr;
  char* errData = nullptr;
  std::size_t outSize = 0, errSize = 0;
  std::FILE* outFile = ::open_memstream(&outData, &outSize);
  std::FILE* errFile = ::open_memstream(&errData, &errSize);
  std::string fault;
  {
    BatchOutput out(outFile);
    try {
      printLayout(request, dt, out, errFile, GlyphSet::Ascii);
    } catch (const BatchFault& f) {
      fault = f.text;
    }
    out.flush();
  }
  std::fclose(outFile);
  std::fclose(errFile);
  std::string all =
      std::string(outData, outSize) + "\n--\n" + std::string(errData, errSize) + "\n--\n" + fault;
  std::free(outData);
  std::free(errData);
  return all;
}

TEST(CompatLayout, FrozenDefinitionsLayOutAsTheyDid) {
  BatchRequest request;
  request.defFile = kData + "compat-3.10.DEF";
  std::unique_ptr<DefText> dt = loadBatchDefinitions(request, FilePlaces{});
  compileOrFault(*dt);
  test::TempDir dir;
  std::ostringstream now;
  std::size_t titles = 0;
  for (const StructDef* def : dt->compiled.structArray) {
    ++titles;
    for (const auto& [name, path] : sampleFiles(dir)) {
      for (bool json : {false, true}) {
        request.title = def->title;
        request.file = path;
        request.count = 3;
        request.json = json;
        std::string text = layoutOutput(request, *dt);
        // The JSON names the file by its path, which differs from run to run.
        for (std::size_t at; (at = text.find(path)) != std::string::npos;)
          text.replace(at, path.size(), name);
        now << std::hex << fnv1a(text) << std::dec << ' '
            << std::count(text.begin(), text.end(), '\n') << ' ' << (json ? "json " : "text ")
            << name << ' ' << def->title << '\n';
      }
    }
  }
  ASSERT_GT(titles, 50u);
  const std::string rowsFile = kData + "compat-3.10.rows";
  if (std::getenv("BWX_WRITE_COMPAT") != nullptr) std::ofstream(rowsFile) << now.str();
  const std::string before = test::readFile(rowsFile);
  ASSERT_FALSE(before.empty()) << rowsFile;
  // Line by line, so that a difference names its title.
  std::istringstream a(before), b(now.str());
  std::string want, got;
  while (std::getline(a, want)) {
    ASSERT_TRUE(std::getline(b, got)) << "missing: " << want;
    EXPECT_EQ(got, want);
  }
  EXPECT_FALSE(std::getline(b, got)) << "more than before: " << got;
}

}  // namespace
}  // namespace bwx
