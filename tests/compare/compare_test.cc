// The runs two files differ in, found forwards and backwards and checked
// against a Python model of the same files; the shift that lines them up
// again after an insertion; bwx --compare against cmp -l.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../support/batch_run.h"
#include "../support/json_reader.h"
#include "../support/temp_files.h"
#include "batch/batch.h"
#include "compare/file_compare.h"
#include "core/command_line.h"

namespace bwx {
namespace {

using test::TempDir;

// The seed fixes the bytes, as std::mt19937 gives the same sequence everywhere, so a failing
// offset comes back on the next run.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// Only standard output comes back, and nothing if popen fails. The exit status is dropped, so
// cmpRuns has the shell print it.
std::string run(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The runs as "offset length kind" lines, from Python's own reading.
std::vector<DiffRun> pythonRuns(const std::string& a, const std::string& b) {
  ::setenv("BWX_PY",
           "import sys\n"
           "a = open(sys.argv[1], 'rb').read(); b = open(sys.argv[2], 'rb').read()\n"
           "n = min(len(a), len(b)); i = 0\n"
           "while i < n:\n"
           "    if a[i] == b[i]: i += 1; continue\n"
           "    j = i\n"
           "    while j < n and a[j] != b[j]: j += 1\n"
           "    print(i, j - i, 1); i = j\n"
           "if len(a) > n: print(n, len(a) - n, 2)\n"
           "if len(b) > n: print(n, len(b) - n, 3)\n",
           1);
  // The script travels in the environment, so its quotes and line ends need no escaping. The paths
  // stand in single quotes and must not contain one.
  std::istringstream in(run("python3 -c \"$BWX_PY\" '" + a + "' '" + b + "'"));
  std::vector<DiffRun> runs;
  std::uint64_t offset, length;
  int kind;
  // The third number is cast straight to ByteState, so the script's 1, 2 and 3 must match the
  // values for differing, first-only and second-only.
  while (in >> offset >> length >> kind)
    runs.push_back({offset, length, static_cast<ByteState>(kind)});
  return runs;
}

// Owns the descriptors that FileCompare gets as plain numbers. Declared before the compare, it is
// destroyed after it, so the files stay open long enough.
struct Pair {
  explicit Pair(const std::string& a, const std::string& b)
      : first(::open(a.c_str(), O_RDONLY)), second(::open(b.c_str(), O_RDONLY)) {}
  ~Pair() {
    ::close(first);
    ::close(second);
  }
  int first, second;
};

// Each search starts where the last run ended: a run at 1000 of length 3 leads on to 1003. An
// empty run would keep the loop from advancing.
std::vector<DiffRun> forwardRuns(FileCompare& c) {
  std::vector<DiffRun> runs;
  std::uint64_t at = 0;
  while (std::optional<DiffRun> r = c.nextRun(at)) {
    runs.push_back(*r);
    at = r->offset + r->length;
  }
  return runs;
}

// Walks down from end(), each search bounded by the start of the run just found. Inserting in
// front leaves file order, so the list compares directly with the forward one.
std::vector<DiffRun> backwardRuns(FileCompare& c) {
  std::vector<DiffRun> runs;
  std::uint64_t before = c.end();
  while (std::optional<DiffRun> r = c.previousRun(before)) {
    runs.insert(runs.begin(), *r);
    before = r->offset;
  }
  return runs;
}

// Has to equal the compare's read size; with another value the tests could still pass, but their
// changes would miss the edges between reads.
constexpr std::size_t kPiece = 256 * 1024;  // the compare's reads

TEST(FileCompare, RunsMatchAPythonModelForwardsAndBackwards) {
  const std::string base = randomBytes(5 * kPiece + 12345, 1);
  // Takes offset and count pairs. A complemented byte never equals the original, so separate
  // ranges give runs of exactly these lengths.
  const auto changed = [&](std::initializer_list<std::pair<std::size_t, std::size_t>> runs) {
    std::string s = base;
    for (auto [at, n] : runs)
      for (std::size_t i = at; i < at + n; ++i) s[i] = static_cast<char>(~s[i]);
    return s;
  };
  // The base is 5 * 262144 + 12345 = 1323065 bytes, five pieces and a part. The change across an
  // edge has 3 bytes before it and 4 behind, yet must come back as one run; the MiB touches five
  // pieces. In "many", the equal byte at 6 keeps the runs at 5 and 7 apart. Against the empty
  // file, the whole base is one first-only run.
  struct Case {
    const char* name;
    std::string second;
  } cases[] = {
      {"equal", base},
      {"first byte", changed({{0, 1}})},
      {"last byte", changed({{base.size() - 1, 1}})},
      {"across a piece edge", changed({{kPiece - 3, 7}})},
      {"at a piece edge", changed({{kPiece, 1}, {2 * kPiece - 1, 1}})},
      {"a MiB", changed({{1000, 1 << 20}})},
      {"many", changed({{5, 1}, {7, 2}, {4096, 4096}, {kPiece + 1, 1}, {3 * kPiece, 12345}})},
      {"shorter", base.substr(0, 2 * kPiece + 17)},
      {"longer", base + randomBytes(5000, 2)},
      {"longer and changed", changed({{17, 3}}) + "tail"},
      {"empty", ""},
  };
  TempDir dir;
  const std::string a = dir.write("a", base);
  for (const Case& c : cases) {
    const std::string b = dir.write("b", c.second);
    const std::vector<DiffRun> expected = pythonRuns(a, b);
    // Swapping exchanges descriptors and sizes together. A tail then changes sides, so the model
    // is run again for the swapped order.
    for (bool swapped : {false, true}) {
      const std::string& x = swapped ? b : a;
      const std::string& y = swapped ? a : b;
      std::vector<DiffRun> want = swapped ? pythonRuns(x, y) : expected;
      Pair p(x, y);
      FileCompare compare(p.first, swapped ? c.second.size() : base.size(), p.second,
                          swapped ? base.size() : c.second.size());
      EXPECT_EQ(forwardRuns(compare), want) << c.name << (swapped ? " swapped" : "");
      EXPECT_EQ(backwardRuns(compare), want) << c.name << (swapped ? " swapped" : "");
      std::vector<DiffRun> onePass;
      compare.forEachRun([&](const DiffRun& r, const RunHead&) {
        onePass.push_back(r);
        return true;
      });
      EXPECT_EQ(onePass, want) << c.name << (swapped ? " swapped" : "") << " in one pass";
      EXPECT_EQ(compare.readError(), 0);
    }
  }
}

// The shift is what to add to an offset of the first file to reach its partner in the second, and
// agreeAt counts in the first file. With 7 bytes deleted at 60000, agreement returns at 60007,
// which pairs with 60007 - 7 = 60000. A change in place keeps shift 0 and agrees again right
// behind its 5 bytes.
TEST(FileCompare, ResynchronisingFindsAnInsertionAndToldApartFromAChange) {
  const std::string a = randomBytes(100000, 3);
  std::string inserted = a;
  inserted.insert(50000, "12345");
  std::string deleted = a;
  deleted.erase(60000, 7);
  std::string changed = a;
  for (int i = 0; i < 5; ++i) changed[40000 + i] = static_cast<char>(~changed[40000 + i]);
  TempDir dir;
  const std::string pa = dir.write("a", a);
  struct Case {
    const char* name;
    std::string second;
    std::uint64_t at;
    std::int64_t shift;
    bool insertion;
    std::uint64_t agreeAt;
  } cases[] = {
      {"5 bytes inserted", inserted, 50000, 5, true, 50000},
      {"7 bytes deleted", deleted, 60000, -7, true, 60007},
      {"5 bytes changed", changed, 40000, 0, false, 40005},
  };
  for (const Case& c : cases) {
    const std::string pb = dir.write("b", c.second);
    Pair p(pa, pb);
    FileCompare compare(p.first, a.size(), p.second, c.second.size());
    // Offsets are unsigned, so a difference found before c.at would wrap to a huge number in the
    // subtraction below and fail that bound too.
    const std::optional<DiffRun> first = compare.nextRun(0);
    ASSERT_TRUE(first) << c.name;
    // The first difference may come a byte or so after the change where a
    // byte happens to agree; the resynchronisation starts there.
    EXPECT_LE(first->offset - c.at, 2u) << c.name;
    const std::optional<Resync> r = compare.resynchronise(first->offset);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->shift, c.shift) << c.name;
    EXPECT_EQ(r->insertion, c.insertion) << c.name;
    // An upper bound, because bytes just before the expected place may already agree by chance
    // under the new shift.
    EXPECT_LE(r->agreeAt, c.agreeAt) << c.name;
    compare.setShift(r->shift);
    // With the shift nothing differs any more from the place on, to the
    // ends of both files.
    EXPECT_FALSE(compare.nextRun(r->agreeAt)) << c.name;
  }
  // Unrelated files: no shift in the window lines them up.
  const std::string other = dir.write("c", randomBytes(100000, 4));
  Pair p(pa, other);
  FileCompare compare(p.first, a.size(), p.second, 100000);
  EXPECT_FALSE(compare.resynchronise(0));
}

using BatchResult = test::BatchRun;

BatchResult batch(std::vector<std::string> words) { return test::runBatchWords(std::move(words)); }

// cmp -l's lines (1-based offset, octal bytes) grouped into runs of
// consecutive offsets, and its EOF notice as the one-side tail.
std::vector<std::pair<std::uint64_t, std::uint64_t>> cmpRuns(const std::string& a,
                                                             const std::string& b, int& status) {
  // The EOF notice goes to standard error and is discarded, so the list covers the common part
  // only and callers account for a tail themselves. The status follows as the last line.
  const std::string out = run("cmp -l '" + a + "' '" + b + "' 2>/dev/null; echo status $?");
  std::istringstream in(out);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> runs;
  std::string word;
  while (in >> word) {
    // Tested before the conversion, since std::stoull would throw on this word.
    if (word == "status") {
      in >> status;
      break;
    }
    const std::uint64_t offset = std::stoull(word) - 1;
    std::string x, y;
    in >> x >> y;
    // An offset right behind the last run lengthens it: 0, 1 and 2 become one run of length 3. The
    // octal bytes are read only to get past them.
    if (!runs.empty() && runs.back().first + runs.back().second == offset) ++runs.back().second;
    else runs.push_back({offset, 1});
  }
  return runs;
}

TEST(CompareBatch, RunsAndStatusesAgreeWithCmp) {
  TempDir dir;
  std::string base = randomBytes(300000, 5);
  std::string other = base;
  // These seven offsets make four runs: 0 of length 3, 100 of 1, 262143 of 2 across the piece
  // edge, and the last byte.
  for (std::size_t at : {0ul, 1ul, 2ul, 100ul, kPiece - 1, kPiece, 299999ul})
    other[at] = static_cast<char>(~other[at]);
  const std::string a = dir.write("a", base), b = dir.write("b", other);
  const std::string shorter = dir.write("s", other.substr(0, 200000));

  int cmpStatus = -1;
  const auto expected = cmpRuns(a, b, cmpStatus);
  EXPECT_EQ(cmpStatus, 1);
  const BatchResult r = batch({"--compare", a, b});
  EXPECT_EQ(r.status, cmpStatus) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> got;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream l(line);
    std::string offset;
    std::uint64_t length;
    l >> offset >> length;
    got.push_back({std::stoull(offset, nullptr, 16), length});
    // The first bytes of each side, as the files hold them.
    char want[16];
    // Without the casts, a negative char would be widened with its sign and print as eight hex
    // digits.
    std::snprintf(want, sizeof want, "%02X | %02X",
                  static_cast<unsigned char>(base[got.back().first]),
                  static_cast<unsigned char>(other[got.back().first]));
    if (length == 1) {
      EXPECT_NE(line.find(want), std::string::npos) << line;
    }
  }
  EXPECT_EQ(got, expected);

  // A shorter file: the common part as cmp lists it, then the first file's tail.
  const BatchResult s = batch({"--compare", "--json", a, shorter});
  EXPECT_EQ(s.status, 1);
  const test::JsonValue v = test::JsonReader::parse(s.out);
  int status = -1;
  const auto common = cmpRuns(a, shorter, status);
  EXPECT_EQ(status, 1);
  // Stops the test on a wrong count, as the loop and the tail below index up to common.size().
  ASSERT_EQ(v.size(), common.size() + 1);
  for (std::size_t i = 0; i < common.size(); ++i) {
    EXPECT_EQ(v[i]["offset"].integer(), static_cast<std::int64_t>(common[i].first));
    EXPECT_EQ(v[i]["length"].integer(), static_cast<std::int64_t>(common[i].second));
    EXPECT_EQ(v[i]["kind"].text, "differ");
  }
  const test::JsonValue& tail = v[common.size()];
  EXPECT_EQ(tail["offset"].integer(), 200000);
  EXPECT_EQ(tail["length"].integer(), 100000);
  EXPECT_EQ(tail["kind"].text, "first-only");
  EXPECT_EQ(tail["second"].kind, test::JsonValue::Kind::Null);

  // The statuses follow cmp: 0 for equal files, 1 for differing ones, 2 for trouble.
  const BatchResult same = batch({"--compare", a, a});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
  const BatchResult missing = batch({"--compare", a, dir.file("none")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
}

// The place of --compare decides: ahead of the first file it asks for printed output, behind it
// for the view. The view keeps only the first file in programArgs and gets the second as
// compareFile.
TEST(CompareCommandLine, BeforeTheFilesItPrintsAfterThemItOpensTheView) {
  struct Case {
    std::vector<std::string> words;
    StartAction action;
    std::string compareFile;
  } cases[] = {
      {{"bwx", "--compare", "a", "b"}, StartAction::Batch, ""},
      {{"bwx", "--compare", "--json", "a", "b"}, StartAction::Batch, ""},
      {{"bwx", "a", "b", "--compare"}, StartAction::FullScreen, "b"},
      {{"bwx", "a", "--compare", "b"}, StartAction::FullScreen, "b"},
      {{"bwx", "a", "--compare"}, StartAction::Misuse, ""},
      {{"bwx", "--compare", "a"}, StartAction::Misuse, ""},
      {{"bwx", "a", "b", "--compare", "--json"}, StartAction::Misuse, ""},
  };
  // The failure message reads words[1] and words[2], so each case needs at least three words.
  for (const Case& c : cases) {
    const CommandLine cl = parseCommandLineOptions(c.words);
    EXPECT_EQ(cl.action, c.action) << c.words[1] << " " << c.words[2] << " " << cl.problem;
    EXPECT_EQ(cl.compareFile, c.compareFile);
    if (cl.action == StartAction::FullScreen) {
      EXPECT_EQ(cl.programArgs, (std::vector<std::string>{"bwx", "a"}));
    }
    if (cl.action == StartAction::Batch) {
      EXPECT_EQ(cl.batch.file, "a");
      EXPECT_EQ(cl.batch.other, "b");
    }
  }
}

}  // namespace
}  // namespace bwx
