// The command line: `orbiteer [database]`, the informational options --help (-h) and
// --version, and nothing else that starts with "-", so that an option is never taken for the
// name of a database. "--" ends the options: a name after it may start with "-".
#pragma once
#include <string>

enum class OptionAction : unsigned char {
    Run,      // start the program; database is the name given, or empty to ask for one
    Help,     // print usage_text(), exit 0
    Version,  // print version_text(), exit 0
    Invalid,  // print error and usage_line() on standard error, exit 2
};

struct Options {
    OptionAction action = OptionAction::Run;
    std::string database;  // the argument, as typed
    std::string error;     // Invalid: what was wrong, e.g. "unknown option '-x'"
};

Options parse_options(int argc, char** argv);
// What the program does, its argument, the files it reads and writes, its exit codes.
std::string usage_text();
// The one-line summary of the command line.
std::string usage_line();
// "ORBITEER 1.10".
std::string version_text();
