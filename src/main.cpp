// ORBITEER: a trader's companion for the space-trading game of the bulletin boards.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/batch.h"
#include "app/options.h"
#include "app/startup.h"
#include "platform/console.h"
#include "platform/console_select.h"

namespace {

// Why the terminal cannot be used, in the words of a message on standard error.
void print_console_problem(ConsoleStart problem) {
    const char* term = std::getenv("TERM");
    // A missing TERM and an empty one are treated alike; testing the pointer first also keeps a
    // null from reaching the string constructor.
    std::string type = term && *term ? term : "(none: TERM is not set)";
    switch (problem) {
    case ConsoleStart::NotATerminal:
        std::fprintf(stderr, "orbiteer: needs a terminal to run in.\n");
        break;
    case ConsoleStart::UnknownTerminal:
        std::fprintf(stderr,
                     "orbiteer: the terminal type %s is unknown here; set TERM to the type of "
                     "your terminal, e.g. TERM=xterm-256color.\n",
                     type.c_str());
        break;
    case ConsoleStart::CannotPlaceCursor:
        std::fprintf(stderr,
                     "orbiteer: the terminal type %s cannot place the cursor, which ORBITEER's "
                     "screens need; use a terminal that can, e.g. TERM=xterm-256color.\n",
                     type.c_str());
        break;
    case ConsoleStart::Started: break;
    }
}

}  // namespace

// Help, version, invalid options and batch work all return from inside the switch, so only Run
// goes on to start the terminal.
int main(int argc, char** argv) {
    const Options options = parse_options(argc, argv);
    switch (options.action) {
    case OptionAction::Help: std::fputs(usage_text().c_str(), stdout); return EXIT_DONE;
    case OptionAction::Version: std::printf("%s\n", version_text().c_str()); return EXIT_DONE;
    case OptionAction::Invalid:
        std::fprintf(stderr, "orbiteer: %s\n%s\n", options.error.c_str(), usage_line().c_str());
        return EXIT_USAGE;
    case OptionAction::Batch: {
        // Plain text on standard output and standard error: no terminal is needed or touched.
        con_start_batch();
        int code = run_batch(options);
        con_end();
        // Standard output is buffered, so a failed write, such as on a full disk, may surface only
        // at the flush; ferror also catches one that failed earlier. Either replaces the code
        // run_batch returned.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "orbiteer: the report could not be written to standard output.\n");
            code = EXIT_FILE_ERROR;
        }
        return code;
    }
    case OptionAction::Run: break;
    }
    ConsoleStart started = con_start();
    if (started != ConsoleStart::Started) {
        print_console_problem(started);
        return EXIT_FILE_ERROR;
    }
    std::vector<char*> args{argv[0]};
    // A modifiable copy, because options is const and the argument array holds char pointers. It
    // must outlive run_program, since args points into its buffer.
    std::string database = options.database;
    if (!database.empty()) args.push_back(database.data());
    args.push_back(nullptr);
    // The count leaves out the closing null, as argc does: with a database named, args holds three
    // entries and 2 is passed; without one, two entries and 1.
    int code = run_program(int(args.size()) - 1, args.data());
    con_end();
    return code;
}
