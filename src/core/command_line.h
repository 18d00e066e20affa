#pragma once
// The command line's options: what the program is asked to do before any
// terminal is touched. Without options the words are the full-screen
// program's [file] [def-file].

#include <string>
#include <vector>

#include "batch/batch_request.h"
#include "config/file_places.h"

namespace bwx {

enum class StartAction {
  FullScreen,  // the program itself, with programArgs
  Help,        // -h, --help: the usage text on stdout
  Version,     // --version: "bwx VERSION" on stdout
  Paths,       // --paths: the files the program would use, on stdout
  Batch,       // --layout, --check, --list
  Misuse,      // options that do not fit together; problem says why
};

struct CommandLine {
  StartAction action = StartAction::FullScreen;
  // The full-screen program's arguments, its own name first; "--" and
  // everything before it that was an option left out.
  std::vector<std::string> programArgs;
  BatchRequest batch;
  // FullScreen: the file to compare the viewed one with in the compare
  // view (the second word, then no definition file); empty: none.
  std::string compareFile;
  bool compareView = false;  // --compare came after the file names
  std::string problem;
};

// args[0] is the program's name. Options may come anywhere before "--";
// a value follows its option as the next word or after "=".
CommandLine parseCommandLineOptions(const std::vector<std::string>& args);

// The help text: the arguments, the options, where the settings, the help
// and the definitions are looked for, and the first steps.
std::string usageText(const FilePlaces& places);

// One line for each of the settings, the definitions and the help: the
// file a run would read, or what was looked for and is not there.
std::string pathsText(const FilePlaces& places);

// Carries out every action but FullScreen; returns the exit status.
int runStartAction(const CommandLine& command, const FilePlaces& places);

}  // namespace bwx
