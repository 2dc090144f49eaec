// The command line: `orbiteer [database]`, the informational options --help (-h) and
// --version, and the batch commands for scripts (--extract, --follow, --report, the imports
// and exports), each a long option followed by its values. No other argument may start with "-", so that an
// option is never taken for the name of a database. "--" ends the options: a name after it may
// start with "-". The values of an option are the words that follow it, as they stand.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

enum class OptionAction : unsigned char {
    Run,      // start the program; database is the name given, or empty to ask for one
    Batch,    // run the batch command on the database, without the menus or a terminal
    Help,     // print usage_text(), exit 0
    Version,  // print version_text(), exit 0
    Invalid,  // print error and usage_line() on standard error, exit 2
};

// The batch commands.
enum class BatchCommand : unsigned char {
    None,
    Extract,         // --extract CAPTURE
    Follow,          // --follow CAPTURE
    Report,          // --report KIND [values]
    ImportTwx,       // --import-twx FILE
    ExportTwx,       // --export-twx FILE
    ImportWarpspec,  // --import-warpspec FILE
    ExportWarpspec,  // --export-warpspec FILE
    ExportSqlite,    // --export-sqlite FILE
};

// The reports of --report.
enum class ReportKind : unsigned char {
    Summary,             // summary
    Route,               // route FROM TO: the normal route and the way back
    Transwarp,           // transwarp FROM TO
    Nearest,             // nearest WHAT FROM
    Pairs,               // pairs FROM, with the trades of --trades
    DeadEnds,            // deadends: the dead end sectors by depth
    Tunnels,             // tunnels DEPTH: the same, then the tunnels of that depth
    Clusters,            // clusters FROM: the cluster dead end analysis
    Sector,              // sector SECTOR: the full report on one sector
    Lanes,               // lanes: the space lanes
    UnexploredClusters,  // unexplored-clusters FROM: sectors beside unexplored ones
    UnknownSectors,      // unknown-sectors: the sectors of unknown location
    Class0,              // class0 FROM: the closest place to buy class 0 items
    Busted,              // busted: the busted ports
    Custom,              // custom SLOT FROM: a custom report of NAME.CUS
};

// What --report nearest lists, nearest first.
enum class NearestKind : unsigned char {
    Sectors,       // sectors: every sector
    Unexplored,    // unexplored
    Ports,         // ports
    UnknownPorts,  // unknown-ports: ports of unknown status
    NoWarps,       // no-warps: sectors without warp information
};

struct Options {
    OptionAction action = OptionAction::Run;
    std::string database;  // the argument, as typed
    std::string error;     // Invalid: what was wrong, e.g. "unknown option '-x'"

    // Batch: the command and its values.
    BatchCommand command = BatchCommand::None;
    std::string file;  // the capture file, or the file imported or exported
    ReportKind report = ReportKind::Summary;
    NearestKind nearest = NearestKind::Sectors;
    uint16_t from = 0;     // the sector a report starts from
    uint16_t to = 0;       // the sector a route leads to
    uint16_t depth = 0;    // tunnels: the depth
    uint16_t slot = 0;     // custom: the slot of the report, 1 to 6
    char trades = '3';     // pairs: the trades listed, '1' all, '2' or '3' as in the menu
    bool create = false;   // --create: a missing database is started new
    bool force = false;    // --force: an import takes a file whose warps contradict the database's
    uint16_t sectors = 0;  // --sectors: the universe's size (0: not given)
    bool json = false;     // --json: the report as one JSON document
};

Options parse_options(int argc, char** argv);
// The name of a report as --report takes it, e.g. "unknown-sectors".
std::string_view report_name(ReportKind kind);
// The name of what --report nearest lists, e.g. "unknown-ports".
std::string_view nearest_name(NearestKind kind);
// What the program does, its argument, the batch commands, the files it reads and writes,
// its exit codes.
std::string usage_text();
// The one-line summary of the command line.
std::string usage_line();
// "ORBITEER 1.10".
std::string version_text();
