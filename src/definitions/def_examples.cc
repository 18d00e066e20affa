/*
 * Keeps a fixed table of examples of the definition language and finds the one that fits a word.
 * The lookup goes from the narrowest match to the widest: a whole words entry, then one word
 * inside a blank-separated entry, then the type table, whose keywords lead to one of the first
 * three rows. The results point into the constant table, so they stay valid for the whole run and
 * nobody frees them.
 */
#include "definitions/def_examples.h"

#include "definitions/def_lines.h"
#include "types/type_table.h"

namespace bwx {

namespace {

// exampleFor reaches the first three rows by index (field 0, * 1, positions 2), so a new row
// belongs after them. The other rows are found by their words, and where two rows share a word the
// earlier one wins.
constexpr ConstructExample kExamples[] = {
    {"field", "a labelled field; a count may be a number, a label or an expression",
     "len: U32BE 1 Length\n"
     "     C len-4 Data\n"
     "     B SUM(lacing) Segments"},
    {"*", "another structure laid out here, count times",
     "n: U8 1 Entries\n"
     "   * n _Entry"},
    {". + -", "the position: an offset from the start, forward, back", "+ 2\n- 4\n. 16"},
    {"R", "a remark row", "R --- header ---"},
    {"= &", "names for a field's values, and for its bits",
     "t: U32 1 p_type\n"
     "= 1 LOAD\n"
     "f: U32 1 p_flags\n"
     "& 4 R"},
    {"CHOOSE", "one structure picked by a value; = * when none matches",
     "type: C 4 Chunk type\n"
     "CHOOSE type\n"
     "= 'IHDR' PNG IHDR\n"
     "= * PNG other"},
    {"UNTIL", "a structure repeated to the file's end, over a size, or up to a value",
     "UNTIL * Record\n"
     "UNTIL +size-4 Chunk\n"
     "UNTIL type='IEND' PNG chunk"},
    {"LINK", "a row naming count records of a structure at a file offset",
     "LINK e_phoff,e_phnum ELF64 program header\n"
     "LINK rec+off Entry\n"
     "LINK lba*512,n GPT entry"},
    {"AT", "the position becomes a file offset", "AT end-22"},
    {"ALIGN ALIGNF", "up to a multiple, from the record's or the file's start",
     "ALIGN 4\n"
     "ALIGNF 512"},
    {"ORDER", "the numbers that follow read big-endian when the value is not 0",
     "d: U8 1 EI_DATA\n"
     "ORDER d=2"},
    {"IF ELSE ENDIF", "lines laid out only when a condition holds",
     "v: U8 1 version\n"
     "IF v>=2\n"
     "U16 1 added in 2\n"
     "ELSE\n"
     "U8 1 old\n"
     "ENDIF"},
    {"CRC32 ADLER32 SUM16 SUM8", "a field checked as the checksum of a range of fields",
     "type: C 4\n"
     "data: B len\n"
     "crc:  U32BE 1 CRC\n"
     "CRC32 type..data crc"},
    {"MAGIC", "bytes the structure starts with, at an offset",
     "MAGIC 0 89 50 4E 47\n"
     "MAGIC 4 'ftyp'"},
    {"include", "the structures of another definition file (before the first title)",
     "include /usr/lib/bwx/bwx.DEF"},
    {"expressions",
     "numbers, labels (also of the records enclosing this one), 'text', end, rec, here, "
     "SUM(label); + - * / % & | << >> = != < <= > >= ! ( )",
     "C (n+1)*4 Table\n"
     "C end-rec Rest\n"
     "IF type='IEND'"},
};

// Tests each blank-separated piece as a whole, so "IF ELSE ENDIF" matches ELSE but not END. On the
// last piece find gives npos, substr takes all that is left, and the loop stops.
bool startsWithWord(std::string_view words, std::string_view word) {
  while (!words.empty()) {
    const std::size_t blank = words.find(' ');
    if (sameIgnoringCase(words.substr(0, blank), word)) return true;
    if (blank == std::string_view::npos) break;
    words.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

std::span<const ConstructExample> constructExamples() { return kExamples; }

const ConstructExample* exampleFor(std::string_view word) {
  if (word.empty()) return nullptr;
  // This pass is exact, and it alone finds the "field" and "expressions" rows by name. The next
  // pass leaves them out, because they name topics and not words that a line starts with.
  for (const ConstructExample& e : kExamples)
    if (e.words == word) return &e;  // "field", "expressions" and the single words
  for (const ConstructExample& e : kExamples)
    if (e.words != "field" && e.words != "expressions" && startsWithWord(e.words, word)) return &e;
  // A type keyword without a row of its own gets the row for its kind. The negative result has to
  // be ruled out before dataType takes the number.
  const int type = findType(word);
  if (type < 0) return nullptr;
  const DataType& t = dataType(type);
  if (t.has(typeflag::embedStructure)) return &kExamples[1];
  if (t.has(typeflag::offsetDirective)) return &kExamples[2];
  return &kExamples[0];
}

}  // namespace bwx
