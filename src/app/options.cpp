#include "app/options.h"

#include <string_view>

#include "app/startup.h"
#include "database/database.h"
#include "database/dbfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/menu.h"

namespace {

// The batch commands that take one file name.
struct FileCommand {
    // Kept with its dashes, so it can be compared with the word as typed and quoted unchanged in
    // messages.
    std::string_view option;
    BatchCommand command;
};
const FileCommand FILE_COMMANDS[] = {
    {"--extract", BatchCommand::Extract},
    {"--follow", BatchCommand::Follow},
    {"--import-twx", BatchCommand::ImportTwx},
    {"--export-twx", BatchCommand::ExportTwx},
    {"--import-warpspec", BatchCommand::ImportWarpspec},
    {"--export-warpspec", BatchCommand::ExportWarpspec},
    {"--export-sqlite", BatchCommand::ExportSqlite},
};

// The reports and the values each one takes after its name.
enum class Value : unsigned char { Sector, Depth, Nearest, Slot };
struct ReportName {
    std::string_view name;
    ReportKind kind;
    // From 0 to 2; report() reads no more than two values.
    int count;  // values after the name
    Value first, second;
    // Shown when a value is missing, so it stays empty for reports that take none.
    const char* values;  // as the usage names them
};
const ReportName REPORTS[] = {
    {"summary", ReportKind::Summary, 0, Value::Sector, Value::Sector, ""},
    {"route", ReportKind::Route, 2, Value::Sector, Value::Sector, "FROM TO"},
    {"transwarp", ReportKind::Transwarp, 2, Value::Sector, Value::Sector, "FROM TO"},
    {"nearest", ReportKind::Nearest, 2, Value::Nearest, Value::Sector, "WHAT FROM"},
    {"pairs", ReportKind::Pairs, 1, Value::Sector, Value::Sector, "FROM"},
    {"deadends", ReportKind::DeadEnds, 0, Value::Sector, Value::Sector, ""},
    {"tunnels", ReportKind::Tunnels, 1, Value::Depth, Value::Sector, "DEPTH"},
    {"clusters", ReportKind::Clusters, 1, Value::Sector, Value::Sector, "FROM"},
    {"sector", ReportKind::Sector, 1, Value::Sector, Value::Sector, "SECTOR"},
    {"lanes", ReportKind::Lanes, 0, Value::Sector, Value::Sector, ""},
    {"unexplored-clusters", ReportKind::UnexploredClusters, 1, Value::Sector, Value::Sector,
     "FROM"},
    {"unknown-sectors", ReportKind::UnknownSectors, 0, Value::Sector, Value::Sector, ""},
    {"class0", ReportKind::Class0, 1, Value::Sector, Value::Sector, "FROM"},
    {"busted", ReportKind::Busted, 0, Value::Sector, Value::Sector, ""},
    {"custom", ReportKind::Custom, 2, Value::Slot, Value::Sector, "SLOT FROM"},
};

struct NearestName {
    std::string_view name;
    NearestKind kind;
};
// Names are matched exactly, including case: "ports" is found, "Ports" is not.
const NearestName NEAREST[] = {
    {"sectors", NearestKind::Sectors},  {"unexplored", NearestKind::Unexplored},
    {"ports", NearestKind::Ports},      {"unknown-ports", NearestKind::UnknownPorts},
    {"no-warps", NearestKind::NoWarps},
};

// A whole number of at most `limit`, digits only; 0 when it is not one (or is 0).
unsigned whole_number(std::string_view text, unsigned limit) {
    // Five digits give at most 99999, so the sum below cannot overflow. The length counts leading
    // zeros too: "00005" is 5, but "000005" is refused.
    if (text.empty() || text.size() > 5) return 0;
    unsigned value = 0;
    for (char c : text) {
        // Signs, spaces and decimal points end here as well, so "+5" and "5 " both give 0.
        if (c < '0' || c > '9') return 0;
        // For "42" the value goes 0, 4, then 4 * 10 + 2 = 42.
        value = value * 10 + unsigned(c - '0');
    }
    // Because 0 also means failure, this suits only values that start at 1, as sectors and depths
    // do here.
    return value <= limit ? value : 0;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string option_name(BatchCommand command) {
    if (command == BatchCommand::Report) return "--report";
    for (const FileCommand& c : FILE_COMMANDS)
        if (c.command == command) return std::string(c.option);
    // Reached for BatchCommand::None, which has no option; the callers here ask only about a
    // command that was given.
    return std::string();
}

// The separator goes before each name but the first, giving "summary, route, transwarp" and so on.
std::string report_names() {
    std::string names;
    for (const ReportName& r : REPORTS) names += (names.empty() ? "" : ", ") + std::string(r.name);
    return names;
}

std::string nearest_names() {
    std::string names;
    for (const NearestName& n : NEAREST) names += (names.empty() ? "" : ", ") + std::string(n.name);
    return names;
}

bool imports(BatchCommand command) {
    return command == BatchCommand::Extract || command == BatchCommand::Follow ||
           command == BatchCommand::ImportTwx || command == BatchCommand::ImportWarpspec;
}

// The reading of the arguments: the words in order, and the first fault found. Sector values
// are checked against the sectors of the universe the command works on.
struct Reader {
    int argc;
    char** argv;
    uint16_t sectors;
    int next = 1;
    Options options;
    // The report read, and the place of the word after its values: a number there is one value
    // too many rather than the database's name when another name follows.
    const ReportName* report_read = nullptr;
    int after_values = 0;

    bool more() const { return next < argc; }
    // Call only after more() has returned true: at the end of the list argv holds a null pointer,
    // from which no string_view may be made. The view points into argv, so text that is kept is
    // copied into a std::string.
    std::string_view take() { return argv[next++]; }
    // Returns false so that a caller can write "return fail(...)". A second call would replace the
    // first message, which is why callers stop at once. Fields already read stay filled, so action
    // has to be looked at before the rest.
    bool fail(const std::string& error) {
        options.action = OptionAction::Invalid;
        options.error = error;
        return false;
    }

    // One value of a report: a sector, a depth or what the nearest report lists.
    bool report_value(const ReportName& report, Value kind, uint16_t& number) {
        if (!more())
            return fail("--report " + std::string(report.name) + " needs " + report.values);
        const std::string_view text = take();
        switch (kind) {
        case Value::Sector:
            number = uint16_t(whole_number(text, sectors));
            if (number == 0)
                return fail(quoted(text) + " is no sector: give a number from 1 to " +
                            std::to_string(sectors));
            return true;
        case Value::Depth:
            number = uint16_t(whole_number(text, 255));
            if (number == 0)
                return fail(quoted(text) + " is no depth: give a number from 1 to 255");
            return true;
        case Value::Slot:
            number = uint16_t(whole_number(text, 6));
            if (number == 0)
                return fail(quoted(text) + " is no custom report: give its slot, 1 to 6");
            return true;
        case Value::Nearest:
            for (const NearestName& n : NEAREST)
                if (text == n.name) {
                    options.nearest = n.kind;
                    return true;
                }
            return fail("--report nearest lists one of " + nearest_names() + ", not " +
                        quoted(text));
        }
        return false;
    }

    bool report() {
        if (!more()) return fail("--report needs the report: " + report_names());
        const std::string_view name = take();
        for (const ReportName& r : REPORTS) {
            if (name != r.name) continue;
            options.report = r.kind;
            uint16_t depth_or_from = 0;
            if (r.count >= 1 && !report_value(r, r.first, depth_or_from)) return false;
            if (r.first == Value::Depth) options.depth = depth_or_from;
            else if (r.first == Value::Slot) options.slot = depth_or_from;
            else options.from = depth_or_from;
            if (r.count >= 2) {
                uint16_t second = 0;
                if (!report_value(r, r.second, second)) return false;
                // nearest WHAT FROM and custom SLOT FROM: the sector is the second value.
                if (r.first == Value::Nearest || r.first == Value::Slot) options.from = second;
                else options.to = second;
            }
            report_read = &r;
            after_values = next;
            return true;
        }
        return fail("unknown report " + quoted(name) + ": give one of " + report_names());
    }

    // Accepts a single batch command per run; the same option given twice is refused too.
    bool command(BatchCommand command) {
        if (options.command != BatchCommand::None)
            return fail("one batch command at a time, not " + option_name(options.command) +
                        " and " + option_name(command));
        options.command = command;
        return true;
    }

    // Reads an option that is not --help, --version or --; false when it is no option of ours.
    bool option(std::string_view arg, bool& known) {
        known = true;
        if (arg == "--report") return command(BatchCommand::Report) && report();
        for (const FileCommand& c : FILE_COMMANDS) {
            if (arg != c.option) continue;
            if (!command(c.command)) return false;
            if (!more()) return fail(std::string(c.option) + " needs the name of a file");
            options.file = std::string(take());
            return true;
        }
        if (arg == "--create") {
            options.create = true;
            return true;
        }
        if (arg == "--sectors") {
            const std::string_view text = more() ? take() : std::string_view();
            const unsigned n = whole_number(text, MOST_SECTORS);
            if (n < FEWEST_SECTORS)
                return fail(
                    format_text("--sectors takes the sectors of the game's universe, "
                                "from %u to %u",
                                unsigned(FEWEST_SECTORS), unsigned(MOST_SECTORS)));
            options.sectors = uint16_t(n);
            return true;
        }
        if (arg == "--force") {
            options.force = true;
            return true;
        }
        if (arg == "--json") {
            options.json = true;
            return true;
        }
        if (arg == "--trades") {
            const std::string_view text = more() ? take() : std::string_view();
            if (text != "1" && text != "2" && text != "3")
                return fail(
                    "--trades takes 1 (all trades), 2 (equipment with organics or fuel) "
                    "or 3 (equipment with organics)");
            options.trades = text[0];
            return true;
        }
        known = false;
        return false;
    }

    // The batch command's rules once every word is read.
    bool complete(bool trades_given) {
        const bool file_import = options.command == BatchCommand::ImportTwx ||
                                 options.command == BatchCommand::ImportWarpspec;
        if (options.force && !file_import)
            return fail("--force goes with --import-twx or --import-warpspec");
        if (options.command == BatchCommand::None) {
            if (options.create) return fail("--create goes with a batch command that imports");
            if (options.sectors) return fail("--sectors goes with a batch command that imports");
            if (trades_given) return fail("--trades goes with --report pairs");
            if (options.json) return fail("--json goes with --report");
            return true;
        }
        options.action = OptionAction::Batch;
        const std::string name = option_name(options.command);
        if (options.create && !imports(options.command))
            return fail("--create goes with --extract, --import-twx or --import-warpspec, not " +
                        name);
        if (options.sectors && !imports(options.command))
            return fail("--sectors goes with --extract, --import-twx or --import-warpspec, not " +
                        name);
        if (trades_given &&
            !(options.command == BatchCommand::Report && options.report == ReportKind::Pairs))
            return fail("--trades goes with --report pairs");
        if (options.json && options.command != BatchCommand::Report)
            return fail("--json goes with --report, not " + name);
        if (options.database.empty()) return fail(name + " needs the name of the database");
        return true;
    }
};

}  // namespace

namespace {

Options parse_for(int argc, char** argv, uint16_t sectors) {
    Reader reader{argc, argv, sectors, 1, Options{}};
    Options& options = reader.options;
    bool options_ended = false;
    bool named = false;
    int database_at = 0;  // the place of the name among the words
    bool trades_given = false;
    while (reader.more()) {
        std::string_view arg = reader.take();
        if (!options_ended && arg == "--") {
            options_ended = true;
        } else if (!options_ended && (arg == "--help" || arg == "-h" || arg == "--version")) {
            // Nothing may follow them: a word after them is a mistake of the command line.
            if (reader.more())
                reader.fail(std::string(arg) + " takes nothing after it, not " +
                            quoted(argv[reader.next]));
            else options.action = arg == "--version" ? OptionAction::Version : OptionAction::Help;
            return options;
        } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
            bool known = false;
            if (arg == "--trades") trades_given = true;
            if (!reader.option(arg, known)) {
                if (!known) reader.fail("unknown option " + quoted(arg));
                return options;
            }
        } else if (named) {
            // A number right after a report's values, with a name after it, is one value too many.
            const ReportName* r = reader.report_read;
            if (r && r->count > 0 && database_at == reader.after_values &&
                whole_number(options.database, 65535) != 0)
                reader.fail("--report " + std::string(r->name) + " takes " + r->values +
                            ", not also " + quoted(options.database));
            else reader.fail("one database name at most, not also " + quoted(arg));
            return options;
        } else {
            options.database = std::string(arg);
            database_at = reader.next - 1;
            named = true;
        }
    }
    reader.complete(trades_given);
    return options;
}

}  // namespace

// The words are read twice: first to learn the database they name, then with the sectors of its
// universe (those its file says, else those --sectors gives a new one, else 1,000), so that a
// sector value is checked, and its fault said, against the universe it is meant for.
Options parse_options(int argc, char** argv) {
    const Options first = parse_for(argc, argv, MOST_SECTORS);
    uint16_t sectors = CLASSIC_SECTORS;
    if (!first.database.empty()) {
        const std::string path = database_file_path(first.database);
        const uint16_t said = path.empty() ? 0 : database_file_sectors(path);
        if (said) sectors = said;
        else if (first.sectors && !path.empty() && !file_exists(path)) sectors = first.sectors;
    }
    return parse_for(argc, argv, sectors);
}

std::string_view report_name(ReportKind kind) {
    for (const ReportName& r : REPORTS)
        if (r.kind == kind) return r.name;
    return {};
}

std::string_view nearest_name(NearestKind kind) {
    for (const NearestName& n : NEAREST)
        if (n.kind == kind) return n.name;
    return {};
}

// Also serves as the first line of usage_text(), and carries no line end of its own.
std::string usage_line() {
    return "usage: orbiteer [--help] [--version] [batch command] [--] [database]";
}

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
           "Batch commands, for scripts: one per run, on the database named, without the menus\n"
           "and without a terminal. Reports and the extraction's status listing go to standard\n"
           "output as plain text, every other message to standard error; nothing is asked.\n"
           "  --extract CAPTURE        extract a capture file into the database, log it in\n"
           "                           NAME.LOG, bring dead ends and space lanes up to date, save\n"
           "  --follow CAPTURE         extract a capture file, then go on reading what the terminal\n"
           "                           program appends to it: each screen saved as it comes (once\n"
           "                           a second at most), until SIGINT, SIGTERM or SIGHUP (exit 0);\n"
           "                           a later follow of the same file goes on where it stopped\n"
           "  --import-twx FILE        merge a TWX export v1 file into the database and save\n"
           "  --import-warpspec FILE   merge a warpspec list of warps into the database and save\n"
           "  --export-twx FILE        write the database as a TWX export v1 file\n"
           "  --export-warpspec FILE   write the warps of the database as a warpspec list\n"
           "  --export-sqlite FILE     write the database as an SQLite file (its tables: README)\n"
           "  --create                 with --extract, --follow or an import: start the database\n"
           "                           when it does not exist (without it a missing database is an\n"
           "                           error)\n"
           "  --sectors N              with --create: the new database's universe has N sectors\n"
           "                           (100 to 30000; without it 1000, or the size the capture's\n"
           "                           status screen or the TWX file gives); with an existing\n"
           "                           database: it grows to N sectors\n"
           "  --force                  with an import: take a file whose warps contradict the\n"
           "                           database's for many sectors (without it it is refused)\n"
           "  --report summary         the database summary\n"
           "  --report route FROM TO   the normal route from sector FROM to TO, and the way back\n"
           "  --report transwarp FROM TO   the route with a transwarp jump to your fighters\n"
           "  --report nearest WHAT FROM   sectors nearest to FROM; WHAT is sectors, unexplored,\n"
           "                           ports, unknown-ports (of unknown status) or no-warps\n"
           "  --report pairs FROM [--trades 1|2|3]   paired ports nearest to FROM; trades 1 all,\n"
           "                           2 equipment with organics or fuel, 3 (the default)\n"
           "                           equipment with organics\n"
           "  --report deadends        the dead end sectors by depth\n"
           "  --report tunnels DEPTH   the same, then every dead-end tunnel of that depth\n"
           "  --report clusters FROM   the cluster dead end analysis from sector FROM\n"
           "  --report sector SECTOR   the full report on one sector\n"
           "  --report lanes           the space lanes between the Stardock and the class 0 ports\n"
           "  --report unexplored-clusters FROM   sectors with warps into unexplored sectors\n"
           "  --report unknown-sectors the sectors whose location is unknown\n"
           "  --report class0 FROM     the closest place to buy class 0 items from sector FROM\n"
           "  --report busted          the busted ports\n"
           "  --report custom SLOT FROM   the custom report of slot SLOT (1 to 6) of NAME.CUS,\n"
           "                           run from sector FROM\n"
           "  --json                   with --report: standard output holds one JSON document\n"
           "                           in place of the text (docs/orbiteer-report.schema.json)\n"
           "\n"
           "Files, beside the database NAME.DAT:\n"
           "  NAME.BAK    the database as it was before the first save of a run\n"
           "  NAME.SAV    an unsaved database, written when the terminal hangs up or the program is\n"
           "              told to end (SIGHUP, SIGTERM); the database itself is left as it was\n"
           "  NAME.LOG    the log of extractions        NAME.RPT  the default report file\n"
           "  NAME.CUS    the custom reports           NAME.FLW  where the last follow stopped\n"
           "The configuration: $XDG_CONFIG_HOME/orbiteer/ORBITEER.CFG (default ~/.config/orbiteer/),\n"
           "with its backup ORBITEER.CFK.\n"
           "\n"
           "Exit codes: 0 a normal end, 1 a missing database not created, 2 a bad command line,\n"
           "3 a file that could not be read or written (in batch: also a missing database, a file\n"
           "refused, a save that failed) or a terminal that cannot be used, 130 ended by Ctrl-C,\n"
           "129 or 143 ended by a hang-up or a request to end (SIGHUP, SIGTERM).\n";
}
