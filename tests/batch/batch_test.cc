// The batch mode through its command line: the text and JSON forms of a
// layout, record after record, the definition check and the title list,
// and the faults that end a run with one line on standard error.

#include "batch/batch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../support/json_reader.h"
#include "../support/temp_files.h"
#include "core/command_line.h"

namespace bwx {
namespace {

using test::crlf;
using test::JsonReader;
using test::JsonValue;
using test::TempDir;
using Words = std::vector<std::string>;

// What one run leaves behind: its status and the whole text of both output streams.
struct Result {
  int status = -1;
  std::string out, err;
};

// Captures what one stream receives.
class Capture {
 public:
  Capture() : file_(::open_memstream(&data_, &size_)) {}
  // The stream is closed first because closing may still write to the buffer; the buffer belongs
  // to the caller of open_memstream and is freed after that.
  ~Capture() {
    if (file_) std::fclose(file_);
    std::free(data_);
  }
  std::FILE* file() { return file_; }
  // data_ and size_ are only up to date after a flush. Copying by size keeps any NUL in the
  // output, which a copy from the bare pointer would stop at.
  std::string take() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  // These two must stay declared before file_. Members are initialised in this order, and
  // open_memstream receives their addresses, so later initialisers would wipe what the stream had
  // stored.
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

// Takes ints so that values such as 0xFF can stand in a braced list, where a signed char would
// make them a narrowing error.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Two records of "Rec" from offset 0 (11 and 8 bytes), then at 0x20 the
// values of "Kinds".
std::string sampleBytes() {
  // By the fields of "Rec": length 2, name AB, word 0x1234 low byte first, nibbles 10 and 5, "hi"
  // with its NUL, and -2. That is 1 + 2 + 2 + 1 + 3 + 2 = 11 bytes.
  std::string b = bytes({2, 'A', 'B', 0x34, 0x12, 0xA5, 'h', 'i', 0, 0xFE, 0xFF});
  // Length 1, name C, word 0, nibbles 0 and 15, an empty text of just its NUL, and 1: 8 bytes, so
  // the second record ends at 19.
  b += bytes({1, 'C', 0, 0, 0x0F, 0, 1, 0});
  // Pads with zeros up to the offset that the tests pass as --at for "Kinds". Adding bytes above
  // stays harmless only while they end before 0x20.
  b.resize(0x20, '\0');
  b += bytes({0, 0, 0xC0, 0x3F});              // F32 1.5
  b += bytes({0xFE, 0xFF});                    // M16
  b += bytes({0x34, 0x12, 0x00, 0xB8});        // P32 B800:1234
  b += bytes({0xFF, 0xFF, 0xFF, 0xFF});        // U32 4294967295
  b += bytes({0xEF, 0xBE, 0xAD, 0xDE});        // D DEADBEEF
  b += bytes({0, 0, 0, 0});                    // TU 1970
  b += bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x7F});  // F64 infinity
  // At 0x3E the values of "Wide".
  b += bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // U64 2^64 - 1
  b += bytes({0, 0, 0, 0, 0, 0, 0, 0x80});                       // I64 -2^63
  b += bytes({1, 0, 0, 0, 0, 0, 0x20, 0});                       // Q 2^53 + 1
  b += bytes({0, 0, 0, 0, 0, 0, 0x20, 0});                       // Q 2^53
  b += bytes({0x12, 0x34});                                      // U16BE 0x1234
  b += bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F});           // F80 beyond a double
  return b;
}

const std::vector<std::string> kDefinitions = {
    "BWX 3.10",       "/Rec",           "R --- a record ---", "n: U8 1 Length", "C n Name",
    "W 1 Word",       "T8 44 Nibbles",  "SC 0 Zero text",     "I16 1 Signed",   "/_Hidden",
    "U8 1 x",         "/Kinds",         "F32 1 Float",        "M16 1 Bytes",    "P32 1 Pointer",
    "U32 1 Unsigned", "D 1 Hex",        "TU 1 Time",          "F64 1 Infinite", "/Loop",
    "U8 1 a",
    "* 1 Loop",  // line 22
    "/Wide",          "U64 1 Unsigned", "I64 1 Signed",       "Q 2 Hex",        "U16BE 1 Big",
    "F80 1 Huge",
};

// googletest builds a new fixture for each test, so each one starts with its own folder and fresh
// copies of both files.
class BatchTest : public ::testing::Test {
 protected:
  BatchTest() {
    def = dir.write("formats.def", crlf(kDefinitions));
    data = dir.write("sample.bin", sampleBytes());
  }

  // Sends the words through the real command line parser and then the batch run, as a start of the
  // program would. The program name goes in front because the parser expects it as the first word.
  Result run(Words words, GlyphSet glyphs = GlyphSet::Ascii) {
    words.insert(words.begin(), "bwx");
    const CommandLine cl = parseCommandLineOptions(words);
    // An EXPECT and not an ASSERT, since the fatal macros return without a value and can't be used
    // in a function that returns a Result.
    EXPECT_EQ(cl.action, StartAction::Batch) << cl.problem;
    Capture out, err;
    Result r;
    // The program's path is given as "bwx" inside the test folder, which decides where a
    // definition file beside the program is looked for.
    r.status = runBatch(cl.batch, FilePlaces{dir.file("bwx"), {}}, out.file(), err.file(), glyphs);
    r.out = out.take();
    r.err = err.take();
    return r;
  }

  TempDir dir;
  std::string def, data;
};

// A text line of a data row: the file offset, the caption right-aligned in
// the pane's 16 columns, then the values.
std::string row(unsigned offset, const char* caption, const std::string& values) {
  char head[64];
  std::snprintf(head, sizeof head, " %08X:%16s ", offset, caption);
  // An empty value would leave the blank after the caption at the end of the line. Trailing blanks
  // are cut so that the expected row matches the output, as for the second record's "Zero text".
  std::string line = head + values;
  while (line.back() == ' ') line.pop_back();
  return line + "\n";
}

TEST_F(BatchTest, TextIsThePaneLinesOfEveryRecord) {
  // 19 bytes are exactly the two records, 11 and 8, while the run asks for five.
  const std::string two = dir.write("two.bin", sampleBytes().substr(0, 19));
  // "rec" finds the structure "/Rec": titles are matched without regard to case.
  const Result r = run({"--layout", "rec", "--count", "5", two, def});
  EXPECT_EQ(r.status, kBatchDone);
  EXPECT_EQ(r.err, "");
  // The file holds two records; the walk stops where the second one ends.
  EXPECT_EQ(r.out, " --- a record ---\n" + row(0, "Length", "2") + row(1, "Name", "AB") +
                       row(3, "Word", "1234") + row(5, "Nibbles", "10 5") +
                       row(6, "Zero text", "hi") + row(9, "Signed", "-2") + " --- a record ---\n" +
                       row(11, "Length", "1") + row(12, "Name", "C") + row(13, "Word", "0000") +
                       row(15, "Nibbles", "0  15") + row(16, "Zero text", "") +
                       row(17, "Signed", "1"));

  // The offsets follow from the sizes: 4 bytes of F32 from 0x20 put the next row at 0x24, 2 bytes
  // of M16 the one after at 0x26, and so on to 0x36.
  const Result at = run({"--layout", "Kinds", "--at", "0x20", data, def});
  EXPECT_EQ(at.out, row(0x20, "Float", "1.5") + row(0x24, "Bytes", "FEFF") +
                        row(0x26, "Pointer", "B800:1234") + row(0x2A, "Unsigned", "4294967295") +
                        row(0x2E, "Hex", "DEADBEEF") +
                        row(0x32, "Time", "Thu Jan  1 00:00:00 1970") +
                        row(0x36, "Infinite", "inf"));
}

// A record past 4 GiB of a sparse file is laid out where --at says; one
// past the last byte is out of range.
TEST_F(BatchTest, RecordsPastFourGiB) {
  // 5 GiB plus 0x20 is 0x140000020. Cut to 32 bits it would be 0x40000020, still inside the file
  // but in its empty part, so a lost upper half shows as wrong values.
  constexpr std::uint64_t kAt = (5ull << 30) + 0x20;
  const std::string big = dir.write("big.bin", "");
  ::truncate(big.c_str(), static_cast<off_t>(6ull << 30));
  {
    // "r+b" writes into the existing file; opening with "wb" would cut it back to length zero.
    std::FILE* f = std::fopen(big.c_str(), "r+b");
    const std::string kinds = sampleBytes().substr(0x20);
    std::fseek(f, static_cast<long>(kAt), SEEK_SET);
    std::fwrite(kinds.data(), 1, kinds.size(), f);
    std::fclose(f);
  }
  const Result r = run({"--layout", "Kinds", "--at", "0x140000020", big, def});
  EXPECT_EQ(r.status, kBatchDone) << r.err;
  // Every row in the file's offset digits, the captions and values in
  // place behind them.
  EXPECT_EQ(r.out.substr(0, 27), " 140000020:           Float") << r.out;
  // The U32 lies 4 + 2 + 4 = 10 bytes behind the start, 0x20 + 0xA = 0x2A. The ninth offset digit
  // widens the line and takes nothing from the caption's 16 columns.
  EXPECT_NE(r.out.find("\n 14000002A:        Unsigned 4294967295\n"), std::string::npos) << r.out;

  // 0x180000000 is 6 GiB, the file's length and so the first offset behind its last byte.
  const Result beyond = run({"--layout", "Kinds", "--at", "0x180000000", big, def});
  EXPECT_EQ(beyond.status, kBatchFailed);
  EXPECT_EQ(beyond.err, "bwx: " + big + " at 0x180000000: Value out of range\n");
}

TEST_F(BatchTest, JsonDocumentOfRecords) {
  const Result r = run({"--layout", "Rec", "--count", "2", "--json", data, def});
  // Fatal here, because reading a document from a failed run would only add misleading failures.
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const JsonValue doc = JsonReader::parse(r.out);
  EXPECT_EQ(doc["file"].text, data);
  EXPECT_EQ(doc["structure"].text, "Rec");
  const JsonValue& records = doc["records"];
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["offset"].integer(), 0);
  EXPECT_EQ(records[1]["offset"].integer(), 11);

  const JsonValue& rows = records[0]["rows"];
  // The remark counts as a row too: one remark and six data rows.
  ASSERT_EQ(rows.size(), 7u);
  const JsonValue& remark = rows[0];
  EXPECT_EQ(remark["type"].text, "R");
  EXPECT_EQ(remark["caption"].text, " --- a record ---");
  EXPECT_EQ(remark["size"].integer(), 0);
  EXPECT_EQ(remark["values"].size(), 0u);

  // A null text means the row holds the listed numbers; otherwise it must hold exactly one string.
  struct Expected {
    const char* caption;
    const char* type;
    std::int64_t offset, size;
    std::vector<std::int64_t> numbers;  // empty: one string
    const char* text;
  } expected[] = {
      {"Length", "U8", 0, 1, {2}, nullptr},   {"Name", "C", 1, 2, {}, "AB"},
      {"Word", "W", 3, 2, {0x1234}, nullptr}, {"Nibbles", "T8", 5, 1, {10, 5}, nullptr},
      {"Zero text", "SC", 6, 3, {}, "hi"},    {"Signed", "I16", 9, 2, {-2}, nullptr},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Expected& e = expected[i];
    // Shifted by one to pass over the remark, which was checked above.
    const JsonValue& row = rows[i + 1];
    SCOPED_TRACE(e.caption);
    EXPECT_EQ(row["caption"].text, e.caption);
    EXPECT_EQ(row["type"].text, e.type);
    EXPECT_EQ(row["offset"].integer(), e.offset);
    EXPECT_EQ(row["size"].integer(), e.size);
    const JsonValue& values = row["values"];
    if (e.text) {
      ASSERT_EQ(values.size(), 1u);
      EXPECT_TRUE(values[0].isString());
      EXPECT_EQ(values[0].text, e.text);
      continue;
    }
    // The count is compared first so that the loop can't index beyond the values.
    ASSERT_EQ(values.size(), e.numbers.size());
    for (std::size_t k = 0; k < e.numbers.size(); ++k) EXPECT_EQ(values[k].integer(), e.numbers[k]);
  }
}

TEST_F(BatchTest, JsonNumbersAndShownTexts) {
  const Result r = run({"--layout", "Kinds", "--at", "32", "--json", data, def});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const JsonValue doc = JsonReader::parse(r.out);
  const JsonValue& rows = doc["records"][0]["rows"];
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_TRUE(rows[0]["values"][0].isNumber());
  // The number is compared after conversion, so the test doesn't depend on how many digits 1.5 is
  // written with.
  EXPECT_EQ(std::stod(rows[0]["values"][0].text), 1.5);
  EXPECT_EQ(rows[1]["values"][0].text, "FEFF");  // bytes in file order
  EXPECT_TRUE(rows[1]["values"][0].isString());
  EXPECT_EQ(rows[2]["values"][0].text, "B800:1234");
  EXPECT_EQ(rows[3]["values"][0].integer(), 4294967295);
  // Type D shows as hex digits in the text form, but JSON carries it as a plain number.
  EXPECT_EQ(rows[4]["values"][0].integer(), 0xDEADBEEF);
  EXPECT_EQ(rows[5]["values"][0].text, "Thu Jan  1 00:00:00 1970");
  EXPECT_TRUE(rows[6]["values"][0].isString()) << "JSON has no infinity";
}

// Many JSON readers keep numbers as doubles, which hold every integer exactly only up to 2^53.
// Larger ones go out as strings so that no digit is lost.
TEST_F(BatchTest, JsonIntegersBeyondADoubleAreStrings) {
  const Result r = run({"--layout", "Wide", "--at", "0x3E", "--json", data, def});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const JsonValue doc = JsonReader::parse(r.out);
  const JsonValue& rows = doc["records"][0]["rows"];
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_TRUE(rows[0]["values"][0].isString());
  EXPECT_EQ(rows[0]["values"][0].text, "18446744073709551615");
  EXPECT_TRUE(rows[1]["values"][0].isString());
  EXPECT_EQ(rows[1]["values"][0].text, "-9223372036854775808");
  // 2^53 + 1 = 9007199254740993 is the smallest positive integer that a double can't hold. Its
  // neighbour in the same row, 2^53, stays a number, so the choice is made per value and not per
  // row.
  EXPECT_TRUE(rows[2]["values"][0].isString());
  EXPECT_EQ(rows[2]["values"][0].text, "9007199254740993");
  EXPECT_EQ(rows[2]["values"][1].integer(), 9007199254740992) << "2^53 is still exact";
  EXPECT_EQ(rows[3]["values"][0].integer(), 0x1234);
  EXPECT_TRUE(rows[4]["values"][0].isString()) << "no double holds it";
}

TEST_F(BatchTest, LongRowsComeWhole) {
  // Longer than one write of the output: the text and the numbers go out
  // in pieces that must join up.
  std::string blob;
  // 7 and 256 share no factor, so each run of 256 bytes holds every value once, controls and high
  // bytes included. A piece lost or doubled at a join shifts what follows, or at least changes the
  // length.
  for (int i = 0; i < 300000; ++i) blob += static_cast<char>(i * 7 % 256);
  const std::string file = dir.write("blob.bin", blob);
  const std::string defs =
      dir.write("blob.def", crlf({"BWX 3.10", "/Blob", "C 200000 text", "U8 100000 bytes"}));
  const Result r = run({"--layout", "Blob", "--json", file, defs});
  ASSERT_EQ(r.status, kBatchDone) << r.err;
  const JsonValue doc = JsonReader::parse(r.out);
  const JsonValue& rows = doc["records"][0]["rows"];
  // Compares bytes, so the escapes in the JSON string must come back as the single bytes they
  // stand for.
  EXPECT_EQ(rows[0]["values"][0].text, blob.substr(0, 200000));
  const JsonValue& bytes = rows[1]["values"];
  ASSERT_EQ(bytes.size(), 100000u);
  // Samples about a hundred places; the step 999 shares no factor with 256, so the samples don't
  // keep hitting the same byte value.
  for (std::size_t i = 0; i < bytes.size(); i += 999)
    EXPECT_EQ(bytes[i].integer(), static_cast<unsigned char>(blob[200000 + i])) << i;
}

// The pane cuts a caption to its column; the text and JSON output carry
// it whole, a short one still right-aligned in 16 columns.
TEST_F(BatchTest, LongCaptionsComeWhole) {
  // 28 characters, well over the 16 columns of the pane.
  const std::string caption = "ClustersPerFileRecordSegment";
  const std::string defs =
      dir.write("long.def", crlf({"BWX 3.10", "/Long", "U8 1 " + caption, "U8 1 Short"}));
  const Result text = run({"--layout", "Long", data, defs});
  ASSERT_EQ(text.status, kBatchDone) << text.err;
  // The sample's first two bytes are 2 and 'A', hence the values 2 and 65.
  EXPECT_EQ(text.out, " 00000000:" + caption + " 2\n" + row(1, "Short", "65"));
  const Result json = run({"--layout", "Long", "--json", data, defs});
  const JsonValue doc = JsonReader::parse(json.out);
  EXPECT_EQ(doc["records"][0]["rows"][0]["caption"].text, caption);
}

TEST_F(BatchTest, FileBytesNeverReachTheOutputRaw) {
  // A record whose characters are terminal controls, a quote and a backslash.
  const std::string nasty = dir.write(
      "nasty.bin", bytes({5, 0x1B, '[', '2', 'J', 7, 0x34, 0x12, 0, 0x82, '"', '\\', 0, 0, 0}));
  // Accepts newlines, which end the rows, and printable ASCII; DEL at 0x7F is refused. Bytes from
  // 0x80 up pass only with highBytes, as parts of UTF-8 characters.
  const auto onlyPrintable = [](const std::string& text, bool highBytes) {
    for (char c : text) {
      const auto b = static_cast<unsigned char>(c);
      if (b == '\n' || (b >= 0x20 && b < 0x7F) || (highBytes && b >= 0x80)) continue;
      return false;
    }
    return true;
  };

  // The file is a full "Rec": length 5, a name of Esc, "[2J" and Bel, the word 0x1234, a zero
  // nibble byte, the text 0x82, quote and backslash with its NUL, and a zero I16.
  const Result ascii = run({"--layout", "Rec", nasty, def}, GlyphSet::Ascii);
  EXPECT_EQ(ascii.status, kBatchDone) << ascii.err;
  EXPECT_TRUE(onlyPrintable(ascii.out, false)) << ascii.out;
  const Result utf8 = run({"--layout", "Rec", nasty, def}, GlyphSet::Utf8);
  EXPECT_TRUE(onlyPrintable(utf8.out, true)) << utf8.out;
  EXPECT_NE(utf8.out.find("\xE2\x86\x90[2J"), std::string::npos) << "Esc drawn as its arrow";
  EXPECT_NE(utf8.out.find("\xC3\xA9\"\\"), std::string::npos) << "0x82 drawn as e acute";

  const Result json = run({"--layout", "Rec", "--json", nasty, def});
  EXPECT_TRUE(onlyPrintable(json.out, false)) << json.out;
  // The controls must appear as JSON escapes in the raw document, before any reader undoes them.
  EXPECT_NE(json.out.find(R"("\u001b[2J\u0007")"), std::string::npos) << json.out;
  const JsonValue doc = JsonReader::parse(json.out);
  const JsonValue& rows = doc["records"][0]["rows"];
  // Row 0 is the remark and row 1 the length, so the name is row 2 and the zero text row 5. Read
  // back, both equal the file's bytes.
  EXPECT_EQ(rows[2]["values"][0].text, "\x1B[2J\x07");
  EXPECT_EQ(rows[5]["values"][0].text, "\x82\"\\");
}

TEST_F(BatchTest, RecordCutByTheEndOfTheFile) {
  // A third record whose name runs past the end: its rows up to there,
  // a notice, and no fault.
  const std::string cut = dir.write("cut.bin", sampleBytes().substr(0, 19) + "\x05X");
  // Offset 19 holds a length of 5 with a single byte behind it. Nine records are asked for, but
  // the walk ends at this third one.
  const Result r = run({"--layout", "Rec", "--count", "9", "--json", cut, def});
  EXPECT_EQ(r.status, kBatchDone);
  EXPECT_EQ(r.err, "bwx: " + cut + ": Found end of file\n");
  const JsonValue doc = JsonReader::parse(r.out);
  const JsonValue& records = doc["records"];
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2]["offset"].integer(), 19);
  ASSERT_EQ(records[2]["rows"].size(), 2u) << "the remark and the length; the cut name is dropped";
  EXPECT_EQ(records[2]["rows"][1]["values"][0].integer(), 5);
}

TEST_F(BatchTest, ARecordThatCoversNoBytesIsPrintedOnce) {
  const std::string notes =
      dir.write("notes.def", crlf({"BWX 3.10", "/Note", "R a remark", "/Back", "U8 1 b", "- 2"}));
  // The next record starts where the last one ended. A remark alone takes no bytes, so going on
  // would print the same line a thousand times.
  const Result r = run({"--layout", "Note", "--count", "1000", data, notes});
  EXPECT_EQ(r.status, kBatchDone);
  EXPECT_EQ(r.out, " a remark\n");
  // "Back" reads the byte at 5 and then steps back 2, ending at 4, before its own start. The walk
  // stops there as well, after printing 0xA5 = 165 once.
  const Result back = run({"--layout", "Back", "--at", "5", "--count", "1000", data, notes});
  EXPECT_EQ(back.out, row(5, "b", "165"));
}

TEST_F(BatchTest, AStructureTooLongForTheTableIsCutWithOneNotice) {
  const std::string many =
      dir.write("many.def", crlf({"BWX 3.10", "/Many", "* 3000 One", "/One", "U8 1 b"}));
  // 7000 bytes hold two whole records of 3000, so the end of the file plays no part in the cut.
  const std::string bytes = dir.write("bytes.bin", std::string(7000, '\x07'));
  const Result r = run({"--layout", "Many", "--count", "2", "--json", bytes, many});
  EXPECT_EQ(r.status, kBatchDone);
  // Both records are cut, yet the whole error text is this one line.
  EXPECT_EQ(r.err, "bwx: " + bytes + ": Structure cut: only its first 2048 rows are shown\n");
  const JsonValue doc = JsonReader::parse(r.out);
  ASSERT_EQ(doc["records"].size(), 2u);
  EXPECT_EQ(doc["records"][0]["rows"].size(), 2048u);
  EXPECT_EQ(doc["records"][1]["offset"].integer(), 3000)
      << "the next record starts behind the whole one";
}

TEST_F(BatchTest, CheckListsEveryFaultWithItsLine) {
  const std::string faulty = dir.write(
      "faulty.def", crlf({"BWX 3.10", "/A", "U8", "X9 1 what", "; fine", "C n name", "/a"}));
  const Result r = run({"--check", faulty});
  EXPECT_EQ(r.status, kBatchFaultsFound);
  EXPECT_EQ(r.out, faulty + ":3: Missing follower\n" + faulty + ":4: Invalid ID \"X9\"\n" + faulty +
                       ":6: Label not found \"n\"\n" + faulty + ":7: Redefine structure \"a\"\n");
  EXPECT_EQ(r.err, "");

  // "Loop" contains itself and still passes the check: that fault is raised only when the
  // structure is laid out.
  const Result clean = run({"--check", def});
  EXPECT_EQ(clean.status, kBatchDone);
  EXPECT_EQ(clean.out, "");

  // The same faults in a file of LF line ends, on the same lines.
  const std::string lf = dir.write("lf.def", "BWX 3.10\n/A\nU8\nX9 1 what\n; fine\nC n name\n/a\n");
  const Result lfRun = run({"--check", lf});
  EXPECT_EQ(lfRun.status, kBatchFaultsFound);
  EXPECT_EQ(lfRun.out, lf + ":3: Missing follower\n" + lf + ":4: Invalid ID \"X9\"\n" + lf +
                           ":6: Label not found \"n\"\n" + lf + ":7: Redefine structure \"a\"\n");

  // "3.1" isn't taken as the number 3.10; the version must be spelled in full.
  const std::string unsigned_ = dir.write("old.def", crlf({"BWX 3.1", "/A", "U8 1"}));
  const Result old = run({"--check", unsigned_});
  EXPECT_EQ(old.status, kBatchFaultsFound);
  EXPECT_EQ(old.out, unsigned_ + ":1: Invalid version\n");
}

TEST_F(BatchTest, ListMarksHiddenStructures) {
  const Result r = run({"--list", def});
  EXPECT_EQ(r.status, kBatchDone);
  // Titles keep the order of the file, and the leading underscore is what marks one as hidden.
  EXPECT_EQ(r.out, "Rec\n_Hidden  (hidden)\nKinds\nLoop\nWide\n");
}

TEST_F(BatchTest, FaultsEndWithOneLineAndStatusTwo) {
  const std::string faulty = dir.write("faulty.def", crlf({"BWX 3.10", "/A", "U8", "X9 1"}));
  ::mkdir(dir.file("folder").c_str(), 0700);
  // line leaves out the "bwx: " prefix and the newline, which the loop adds. The sample is 106
  // bytes long, so offset 1000, shown as 0x3E8, lies outside. A folder can be opened for reading
  // on Linux and fails only when read, so its message is a read error.
  struct Case {
    Words words;
    std::string line;
  } cases[] = {
      {{"--layout", "Nope", data, def}, "no structure \"Nope\" in " + def},
      {{"--layout", "Loop", data, def}, def + ":22: Stop recursive structure"},
      {{"--layout", "Rec", "--at", "1000", data, def}, data + " at 0x3E8: Value out of range"},
      {{"--layout", "Rec", dir.file("missing.bin"), def},
       dir.file("missing.bin") + ": Open error: No such file or directory"},
      {{"--layout", "Rec", dir.file("folder"), def},
       dir.file("folder") + ": Read error: Is a directory"},
      {{"--layout", "A", data, faulty},
       faulty + ":3: Missing follower (1 more: bwx --check " + faulty + ")"},
      {{"--list", faulty}, faulty + ":3: Missing follower (1 more: bwx --check " + faulty + ")"},
      {{"--list", dir.file("none.def")}, dir.file("none.def") + ": Can't open def-file"},
      {{"--check", dir.file("folder")}, dir.file("folder") + ": Read error: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const Result r = run(c.words);
    EXPECT_EQ(r.status, kBatchFailed);
    EXPECT_EQ(r.err, "bwx: " + c.line + "\n");
    EXPECT_EQ(r.out, "");
  }
  // A JSON document begun before the fault is closed, so it still reads.
  const Result json = run({"--layout", "Loop", "--json", data, def});
  // The fault comes while the first record is being laid out, so the document closes with an empty
  // list of records.
  EXPECT_EQ(json.status, kBatchFailed);
  EXPECT_EQ(JsonReader::parse(json.out)["records"].size(), 0u);
}

TEST_F(BatchTest, DefinitionsAreLookedForAsTheProgramDoes) {
  // Beside the program (the fixture's "bwx" in dir), unless the current
  // folder has a BWX.DEF.
  dir.write("bwx.DEF", crlf({"BWX 3.10", "/Beside", "U8 1"}));
  TempDir here;
  // The current folder belongs to the whole process. It is put back before the first expectation,
  // so later tests don't start in a folder that is gone.
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(here.path());
  const Result beside = run({"--list"});
  // From here both files exist, so the next run shows that the current folder comes before the
  // program's.
  here.write("BWX.DEF", crlf({"BWX 3.10", "/Here", "U8 1"}));
  const Result local = run({"--list"});
  // A file named on the command line wins over both places.
  const Result named = run({"--list", def});
  // Both files must go before the last run, which needs neither place to offer one.
  std::filesystem::remove(dir.file("bwx.DEF"));
  std::filesystem::remove(here.file("BWX.DEF"));
  const Result none = run({"--list"});
  std::filesystem::current_path(previous);

  EXPECT_EQ(beside.out, "Beside\n");
  EXPECT_EQ(local.out, "Here\n");
  EXPECT_EQ(named.out, "Rec\n_Hidden  (hidden)\nKinds\nLoop\nWide\n");
  EXPECT_EQ(none.status, kBatchFailed);
  EXPECT_EQ(none.err,
            "bwx: Can't open def-file (looked for BWX.DEF here and " + dir.file("bwx.DEF") + ")\n");
}

TEST_F(BatchTest, TheLaidOutFileIsOnlyRead) {
  struct stat before {};
  ASSERT_EQ(::stat(data.c_str(), &before), 0);
  ::chmod(data.c_str(), 0444);
  run({"--layout", "Rec", "--count", "3", data, def});
  run({"--layout", "Kinds", "--at", "32", "--json", data, def});
  struct stat after {};
  ASSERT_EQ(::stat(data.c_str(), &after), 0);
  EXPECT_EQ(test::readFile(data), sampleBytes());
  // The modification time is compared down to the nanosecond, so a rewrite with the same bytes
  // within one second is still noticed. Changing the mode above doesn't touch this time.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(BatchTest, EveryRunLetsGoOfItsFiles) {
  // Reading the folder takes a descriptor of its own, which is counted on both occasions and so
  // cancels out.
  const auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  const auto before = openFiles();
  run({"--layout", "Rec", "--count", "2", data, def});
  // This run ends by a fault after the data file was opened, the path where a descriptor is most
  // easily left behind.
  run({"--layout", "Loop", "--json", data, def});  // a layout fault
  run({"--layout", "Nope", data, def});
  run({"--check", def});
  run({"--list", def});
  EXPECT_EQ(openFiles(), before);
}

}  // namespace
}  // namespace bwx
