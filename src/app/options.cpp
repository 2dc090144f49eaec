#include "app/options.h"

#include <string_view>

#include "platform/text.h"
#include "ui/menu.h"

Options parse_options(int argc, char** argv) {
    Options options;
    bool options_ended = false;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && (arg == "--help" || arg == "-h")) {
            options.action = OptionAction::Help;
            return options;
        } else if (!options_ended && arg == "--version") {
            options.action = OptionAction::Version;
            return options;
        } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
            options.action = OptionAction::Invalid;
            options.error = "unknown option '" + std::string(arg) + "'";
            return options;
        } else if (named) {
            options.action = OptionAction::Invalid;
            options.error = "one database name at most, not also '" + std::string(arg) + "'";
            return options;
        } else {
            options.database = std::string(arg);
            named = true;
        }
    }
    return options;
}

std::string usage_line() { return "usage: orbiteer [--help] [--version] [--] [database]"; }

std::string version_text() { return format_text("ORBITEER %.2f", double(PROGRAM_VERSION)); }

std::string usage_text() {
    return usage_line() +
           "\n"
           "\n"
           "ORBITEER keeps what the space-trading game's screens tell about its universe, read from\n"
           "the capture files your terminal program saves, and answers a trader's questions: routes,\n"
           "nearest ports, port pairs, dead ends, space lanes, busted ports and more.\n"
           "\n"
           "  database    the data file to open, with or without \".DAT\" (the file part is\n"
           "              upper-cased, the directory kept as typed); without it ORBITEER asks,\n"
           "              and Enter alone means ORBITEER. A missing file is created on request.\n"
           "  --help, -h  this text        --version   the name and version\n"
           "\n"
           "Extracting a capture ((M)odify Database, (E)xtract): C at \"Paused.  Press 'Enter' to\n"
           "continue.\" runs on to the end without further pauses; ESC stops the extraction.\n"
           "\n"
           "Files, beside the database NAME.DAT:\n"
           "  NAME.BAK    the database as it was before the first save of a run\n"
           "  NAME.SAV    an unsaved database, written when the terminal hangs up or the program is\n"
           "              told to end (SIGHUP, SIGTERM); the database itself is left as it was\n"
           "  NAME.LOG    the log of extractions        NAME.RPT  the default report file\n"
           "  NAME.CUS    the custom reports\n"
           "The configuration: $XDG_CONFIG_HOME/orbiteer/ORBITEER.CFG (default ~/.config/orbiteer/),\n"
           "with its backup ORBITEER.CFK.\n"
           "\n"
           "Exit codes: 0 a normal end, 1 a missing database not created, 2 a bad command line,\n"
           "3 a file that could not be read or a terminal that cannot be used, 130 ended by Ctrl-C,\n"
           "129 or 143 ended by a hang-up or a request to end (SIGHUP, SIGTERM).\n";
}
