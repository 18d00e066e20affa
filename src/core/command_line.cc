/*
 * Turns the program's arguments into a CommandLine and carries out the actions that need no full
 * screen. parseCommandLineOptions walks the arguments once and hands most options to applyOption,
 * which notes them in an OptionState; finish then checks how they fit together and gives the
 * remaining words their roles. The first problem found ends the reading and comes back as a
 * CommandLine of its own with the text to print. runStartAction acts on the result: it runs the
 * batch request, or prints the problem, the help, the paths or the version, and returns the exit
 * status.
 */
#include "core/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/messages.h"
#include "batch/batch.h"
#include "batch/batch_fault.h"
#include "core/startup.h"

namespace bwx {
namespace {

// True for a folder as well as a file, and false whenever stat fails, so also where a folder on
// the way cannot be searched.
bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Decimal, or hexadecimal after "0x"; nothing for any other text or a
// number beyond 64 bits.
std::optional<std::uint64_t> parseOptionNumber(std::string_view text) {
  unsigned base = 10;
  // More than two characters are asked for, so a bare "0x" is read as decimal and refused at its
  // "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    else return std::nullopt;
    // Tested before the multiplication, which would wrap. After 1844674407370955161 a 5 still
    // fits, as (UINT64_MAX - 5) / 10 is that same number; a 6 makes the bound one less and is
    // refused.
    if (value > (UINT64_MAX - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  return value;
}

// Starts from a fresh CommandLine, so nothing read before the problem reaches the caller.
CommandLine misuse(std::string problem) {
  CommandLine c;
  c.action = StartAction::Misuse;
  c.problem = std::move(problem);
  return c;
}

// None stands for a start without a batch mode, including the compare view, which is noted in
// compareView instead.
enum class Mode { None, Layout, Check, List, Map, Compare };

// An option word split at its "=": "--at=5" is "--at" with "5" attached.
struct OptionWord {
  std::string name;
  // Empty optional and empty text differ: "--png" has nothing attached and takes the next word,
  // "--png=" has an empty value attached, which applyOption refuses.
  std::optional<std::string> attached;
};

// Only the first "=" splits, so a value may hold more of them: "--layout=A=B" gives the title
// "A=B".
OptionWord splitOption(const std::string& arg) {
  const std::size_t equals = arg.find('=');
  if (equals == std::string::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Has to name each option whose value applyOption reads. One left out would reach applyOption with
// an empty value, and the word after it would be taken for a file name.
bool takesValue(const std::string& name) {
  return name == "--layout" || name == "--at" || name == "--count" || name == "--cells" ||
         name == "--png" || name == "--follow";
}

// The command line as read so far.
struct OptionState {
  CommandLine command;
  std::vector<std::string> words;  // what is not an option, in order
  Mode mode = Mode::None;
  // The flags here and below record that an option was given, which its value cannot tell: "--at
  // 0" looks like the default but is still a misuse without --layout.
  bool layoutOptions = false;  // --at or --count given
  bool followGiven = false;
  bool mapOptions = false;  // --cells or --png given
};

// Takes one option of the batch modes; a problem comes back as its text.
std::optional<std::string> applyOption(OptionState& s, const std::string& name,
                                       const std::string& value) {
  BatchRequest& rq = s.command.batch;
  // Refuses a second mode even if it is the same one again, as in "--list --list".
  const auto setMode = [&](Mode m) -> std::optional<std::string> {
    if (s.mode != Mode::None)
      return "only one of --layout, --check, --list, --map and --compare at a time";
    s.mode = m;
    return std::nullopt;
  };
  if (name == "--layout") {
    rq.title = value;
    return setMode(Mode::Layout);
  }
  if (name == "--check") return setMode(Mode::Check);
  if (name == "--list") return setMode(Mode::List);
  if (name == "--map") return setMode(Mode::Map);
  if (name == "--compare") {
    // Before the file names it prints the differences; after them it opens
    // the compare view.
    if (!s.words.empty()) {
      // The count of files is left to finish, as more words may follow: "A --compare B" opens the
      // view just as "A B --compare" does.
      s.command.compareView = true;
      return std::nullopt;
    }
    return setMode(Mode::Compare);
  }
  if (name == "--cells") {
    const std::optional<std::uint64_t> n = parseOptionNumber(value);
    if (!n || *n == 0 || *n > kMaxMapCells)
      return "--cells needs a number from 1 to " + std::to_string(kMaxMapCells) + ", not \"" +
             value + "\"";
    rq.cells = static_cast<std::uint32_t>(*n);
    s.mapOptions = true;
    return std::nullopt;
  }
  if (name == "--png") {
    if (value.empty()) return std::string("--png needs a file name");
    rq.png = value;
    s.mapOptions = true;
    return std::nullopt;
  }
  if (name == "--at" || name == "--count") {
    const std::optional<std::uint64_t> n = parseOptionNumber(value);
    if (!n) return name + " needs a decimal or 0x hexadecimal number, not \"" + value + "\"";
    (name == "--at" ? rq.at : rq.count) = *n;
    s.layoutOptions = true;
    return std::nullopt;
  }
  if (name == "--follow") {
    const std::optional<std::uint64_t> n = parseOptionNumber(value);
    // 0 is a valid depth here, while --cells refuses 0.
    if (!n || *n > kMaxFollowDepth)
      return "--follow needs a depth from 0 to " + std::to_string(kMaxFollowDepth) + ", not \"" +
             value + "\"";
    rq.follow = *n;
    s.followGiven = true;
    return std::nullopt;
  }
  if (name == "--json") {
    // Whether it fits the mode is for finish to say, since the mode may come later on the command
    // line.
    rq.json = true;
    return std::nullopt;
  }
  if (name == "--examples") {
    rq.examples = true;
    return std::nullopt;
  }
  // Words with a single dash such as "-x" end here too, as the reading treats them like any other
  // option.
  return "unknown option " + name;
}

// The words that are no option, as the mode asks for them.
CommandLine finish(OptionState& s) {
  CommandLine& c = s.command;
  BatchRequest& rq = c.batch;
  // These checks wait until all arguments are read, so options may stand in any order. They come
  // before the words are counted, so a misplaced option is reported ahead of a wrong number of
  // files.
  if (s.layoutOptions && s.mode != Mode::Layout) return misuse("--at and --count go with --layout");
  if (s.followGiven && s.mode != Mode::Layout) return misuse("--follow goes with --layout");
  if (rq.json && s.mode != Mode::Layout && s.mode != Mode::Map && s.mode != Mode::Compare)
    return misuse("--json goes with --layout, --map or --compare");
  if (s.mapOptions && s.mode != Mode::Map) return misuse("--cells and --png go with --map");
  if (rq.examples && s.mode != Mode::Check) return misuse("--examples goes with --check");
  if (rq.json && !rq.png.empty()) return misuse("--json and --png do not go together");
  const std::vector<std::string>& words = s.words;
  switch (s.mode) {
    case Mode::None:
      if (c.compareView) {
        // programArgs gets the first file only and the second goes to compareFile, so it is not
        // mistaken for a definition file.
        if (words.size() != 2) return misuse("FILE OTHER --compare needs two files");
        c.programArgs.push_back(words[0]);
        c.compareFile = words[1];
        return c;
      }
      // The number of words is not checked here; all of them are passed on after the program's
      // name.
      c.programArgs.insert(c.programArgs.end(), words.begin(), words.end());
      return c;
    case Mode::Layout:
      if (words.empty() || words.size() > 2) return misuse("--layout TITLE needs FILE [DEF-FILE]");
      rq.action = BatchAction::Layout;
      rq.file = words[0];
      if (words.size() == 2) rq.defFile = words[1];
      break;
    case Mode::Check:
      // With --examples the definition file may be missing, in which case defFile stays as it was.
      if (words.size() > 1 || (words.empty() && !rq.examples))
        return misuse("--check needs one DEF-FILE");
      rq.action = BatchAction::Check;
      if (!words.empty()) rq.defFile = words[0];
      break;
    case Mode::List:
      if (words.size() > 2) return misuse("--list takes [DEF-FILE | FILE [DEF-FILE]]");
      rq.action = BatchAction::List;
      // A single word is put in defFile whether it names definitions or data; with two, the data
      // file comes first.
      if (words.size() == 1) rq.defFile = words[0];
      if (words.size() == 2) rq.file = words[0], rq.defFile = words[1];
      break;
    case Mode::Compare:
      if (words.size() != 2) return misuse("--compare needs FILE and OTHER");
      rq.action = BatchAction::Compare;
      rq.file = words[0];
      rq.other = words[1];
      break;
    case Mode::Map:
      if (words.size() != 1) return misuse("--map needs one FILE");
      rq.action = BatchAction::Map;
      rq.file = words[0];
      break;
  }
  // Reached by the batch modes only, once their words fit; a start without a mode has returned
  // above with its action untouched.
  c.action = StartAction::Batch;
  return c;
}

}  // namespace

// Reading stops at the first problem and at the first request for help, version or paths,
// whichever comes first: "--help --bogus" shows the help, "--bogus --help" reports the unknown
// option.
CommandLine parseCommandLineOptions(const std::vector<std::string>& args) {
  OptionState s;
  // The program's name always takes the first place, even for an empty argument list, so finish
  // can append the file names behind it.
  s.command.programArgs.push_back(args.empty() ? "bwx" : args[0]);
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is shorter than two characters and so counts as a word, which lets it stand for
    // standard input. After "--" a word such as "--list" is taken as a file name.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      s.words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionWord option = splitOption(arg);
    const std::string& name = option.name;
    // Comes before the options that return at once, so "--help=x" is a misuse and not a request
    // for help.
    if (!takesValue(name) && option.attached) return misuse(name + " takes no value");
    if (name == "-h" || name == "--help") return CommandLine{StartAction::Help};
    if (name == "--version") return CommandLine{StartAction::Version};
    if (name == "--paths") return CommandLine{StartAction::Paths};
    std::string value;
    if (takesValue(name)) {
      if (option.attached) value = *option.attached;
      else if (i + 1 < args.size()) value = args[++i];
      else return misuse(name + " needs a value");
    }
    if (std::optional<std::string> problem = applyOption(s, name, value))
      return misuse(std::move(*problem));
  }
  return finish(s);
}

// The options, defaults and exit statuses are written out by hand, so a change in applyOption,
// finish or the statuses has to be repeated in this text. Only the file places are filled in from
// the arguments.
std::string usageText(const FilePlaces& places) {
  const std::string ini = exeSiblingName(places.exePath, ".INI");
  // Where no user folder is known the text shows the usual place in its short form; it is only
  // printed, never opened here.
  const std::string own = places.userFolder.empty() ? "~/.config/bwx" : places.userFolder;
  return "Usage: bwx [FILE [DEF-FILE]]\n"
         "       bwx - [DEF-FILE]\n"
         "       bwx --layout TITLE [--at OFFSET] [--count N] [--json] [--follow N]\n"
         "                    FILE [DEF-FILE]\n"
         "       bwx --check [--examples] DEF-FILE\n"
         "       bwx --check --examples\n"
         "       bwx --list [DEF-FILE | FILE [DEF-FILE]]\n"
         "       bwx --map [--cells N] [--json | --png OUT.png] FILE\n"
         "       bwx --compare [--json] FILE OTHER\n"
         "       bwx FILE OTHER --compare\n"
         "\n"
         "Shows FILE as a hex or ASCII dump and as typed records laid out by structure\n"
         "definitions, and changes its values in place.\n"
         "\n"
         "  FILE              the file to view; nothing is written to it until you\n"
         "                    change a value; - reads standard input, read-only\n"
         "  DEF-FILE          the structure definitions\n"
         "  --layout TITLE    print the structure TITLE laid over FILE, one line per row,\n"
         "                    without the full screen; auto: the best structure whose\n"
         "                    MAGIC bytes FILE has at OFFSET\n"
         "  --at OFFSET       where the first record starts (decimal or 0x hex; default 0)\n"
         "  --count N         N records one after the other (default 1)\n"
         "  --json            one JSON document instead of text lines\n"
         "  --follow N        lay out the records that links name, to depth N\n"
         "  --check DEF-FILE  list the faults of the definitions (DEF-FILE:LINE: message)\n"
         "  --examples        with --check: an example of the construct below each fault;\n"
         "                    without DEF-FILE, an example of every construct\n"
         "  --list            list the structure titles, hidden ones marked; with a FILE\n"
         "                    that is no definition file, those it matches marked too\n"
         "                    (FILE DEF-FILE: the titles of DEF-FILE, those FILE matches\n"
         "                    marked)\n"
         "  --map FILE        the entropy (bits per byte) and class (zero, 0xFF, text,\n"
         "                    high entropy, other) of equal ranges of FILE, one a line\n"
         "  --cells N         at most N ranges (default 64; 1024 columns for --png)\n"
         "  --png OUT.png     the map as a picture: entropy curve, class band, offsets\n"
         "  --compare FILE OTHER  print the runs of bytes that differ (offset, length, the\n"
         "                    first bytes of each side); status 0 equal, 1 different\n"
         "  FILE OTHER --compare  show both files as dumps in step, differences marked\n"
         "  --paths           the settings, definition and help files a run would use\n"
         "  -h, --help        this text\n"
         "  --version         the program's version\n"
         "  --                the end of the options: a file named like one may follow\n"
         "\n"
         "Settings:     " +
         own + "/bwx.INI if present, else\n              " + ini +
         "; switches, pane heights, colours;\n              " + ini +
         ".sample lists every setting\n"
         "Definitions:  DEF-FILE, else BWX.DEF in the current directory, else\n              " +
         own + "/bwx.DEF, else\n              " + bundledDefinitionFile(places) +
         "\nHelp texts:   " + helpFile(places) +
         "\n"
         "\n"
         "First steps: Enter in the dump lays a structure over the file (pick it in the\n"
         "menu); type a new value on a field and press F9 to write it; Tab walks dump,\n"
         "definitions and structure view; F1 shows the help of each view; F10 quits.\n"
         "\n"
         "Exit status:\n"
         "  0    done\n"
         "  1    --check found faults; --compare found differences; or more than two\n"
         "       names were given (the usage line)\n"
         "  2    a fault ended --layout, --check, --list, --map or --compare, or the\n"
         "       options do not\n"
         "       fit (one line on standard error)\n"
         "  3    no full screen: standard output is not a terminal, or the terminal is\n"
         "       smaller than 80 x 24 (\"Sorry, unsupported videomode\" and the reason)\n"
         "  4    not enough memory to start; 6 not enough memory for a window\n"
         "  255  a fatal error: a file that cannot be opened, read or written (its name\n"
         "       and the reason on standard error)\n";
}

std::string pathsText(const FilePlaces& places) {
  // An empty file name selects the absent text, so each caller below passes an empty string for
  // what was not found. Both texts go through printableName before they are printed.
  const auto line = [](const char* what, const std::string& file, const std::string& absent) {
    return std::string(what) + printableName(file.empty() ? absent : file) + "\n";
  };
  const std::string ini = settingsFile(places);
  std::string def = foundDefinitionFile(places);
  // The file may have been found by a name relative to the current directory; the full path shows
  // which one is meant. An empty name stays empty, since line takes that as the sign that none was
  // found.
  if (!def.empty()) def = std::filesystem::absolute(def).string();
  const std::string help = helpFile(places);
  std::string looked;
  for (const std::string& f : definitionFiles(places)) looked += (looked.empty() ? "" : ", ") + f;
  // Without a user folder this part drops out and the message names the one settings file alone.
  const std::string own = places.userFolder.empty() ? "" : places.userFolder + "/bwx.INI and ";
  return line("settings:    ", fileExists(ini) ? ini : std::string(),
              "none, the defaults (looked for " + own + ini + ")") +
         line("definitions: ", def, "none (looked for " + looked + ")") +
         line("help:        ", fileExists(help) ? help : std::string(), help + " is not there");
}

// Batch and Misuse return their status directly, while the printing actions break out to the
// shared flush at the end. FullScreen prints nothing and returns 0, which leaves the start of the
// screen to the caller.
int runStartAction(const CommandLine& command, const FilePlaces& places) {
  switch (command.action) {
    case StartAction::Batch: return runBatch(command.batch, places, stdout, stderr, localeGlyphs());
    case StartAction::Misuse:
      // The problem may quote words from the command line, so it goes through printableName before
      // it reaches the terminal.
      std::fprintf(stderr, "bwx: %s (bwx --help lists the options)\n",
                   printableName(command.problem).c_str());
      return kBatchFailed;
    case StartAction::Help: std::fputs(usageText(places).c_str(), stdout); break;
    case StartAction::Paths: std::fputs(pathsText(places).c_str(), stdout); break;
    case StartAction::Version:
      // The label is printed by its length, so it does not have to end in a NUL.
      std::fprintf(stdout, "%.*s\n", static_cast<int>(productLabel().size()),
                   productLabel().data());
      break;
    case StartAction::FullScreen: return 0;
  }
  // Output to a file or pipe is buffered, so a full disk may show only at this flush. Without the
  // check the program would report success for text that was never written.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "bwx: standard output: %s\n", std::strerror(errno));
    return kBatchFailed;
  }
  return 0;
}

}  // namespace bwx
