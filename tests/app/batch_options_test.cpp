// The batch commands of the command line: what each reads, and every mistake refused with its
// message before anything runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "database/dbfile.h"
#include "support/test_dirs.h"

namespace {

// Builds the argument list that main would get and hands it to parse_options, so a test gives just
// the words after the program's name: {"--json", "g"} becomes orbiteer, --json, g and a closing
// null. The const_casts only satisfy the char* type of argv. String literals may not be written
// to, so parse_options has to leave the characters alone. The pointer array ends with this call,
// while the strings belong to the caller.
Options parse(const std::vector<const char*>& args) {
    std::vector<char*> argv{const_cast<char*>("orbiteer")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    argv.push_back(nullptr);
    // The size counts the closing null, which argc leaves out: with two arguments argv holds 4
    // pointers and argc is 3.
    return parse_options(int(argv.size()) - 1, argv.data());
}

// Gives a case's arguments as one line for SCOPED_TRACE, so that a failure in a table names the
// command line behind it. The space goes in front of a word once text holds something:
// {"--report", "lanes"} gives "--report lanes".
std::string joined(const std::vector<const char*>& args) {
    std::string text;
    for (const char* a : args) text += std::string(text.empty() ? "" : " ") + a;
    return text;
}

// A row states the result with its defaults, so a value that lands in the wrong field fails as
// well as one that is lost. A field the command does not use must keep its start value: 0 for the
// numbers, '3' for trades, Summary for the report and an empty file name.
TEST(BatchOptions, ReadTheCommandAndItsValues) {
    struct Case {
        std::vector<const char*> args;
        BatchCommand command;
        // Commands other than --report leave this at Summary, so the command has to be looked at
        // first to tell whether the report means anything.
        ReportKind report;
        // 0 stands for not given, which cannot clash with a real value because sectors and depths
        // start at 1. The single sector of a report goes to from, but the number after tunnels
        // goes to depth.
        uint16_t from, to, depth;
        // The digit as a character, '1' to '3', not its value.
        char trades;
        const char* file;
        bool create;
    };
    using B = BatchCommand;
    using R = ReportKind;
    // The database name may come before or after the options, while values follow their option
    // directly. -odd is taken as the capture's name because --extract needs a value, whatever it
    // begins with. After -- the word --game is a database name and not an option. 007 is read as
    // decimal 7.
    const Case cases[] = {
        {{"--extract", "cap.txt", "game"}, B::Extract, R::Summary, 0, 0, 0, '3', "cap.txt", false},
        {{"--create", "game", "--extract", "-odd"},
         B::Extract,
         R::Summary,
         0,
         0,
         0,
         '3',
         "-odd",
         true},
        {{"--import-twx", "a.twx", "--create", "game"},
         B::ImportTwx,
         R::Summary,
         0,
         0,
         0,
         '3',
         "a.twx",
         true},
        {{"--export-twx", "a.twx", "game"}, B::ExportTwx, R::Summary, 0, 0, 0, '3', "a.twx", false},
        {{"--import-warpspec", "w", "game"},
         B::ImportWarpspec,
         R::Summary,
         0,
         0,
         0,
         '3',
         "w",
         false},
        {{"--export-warpspec", "w", "game"},
         B::ExportWarpspec,
         R::Summary,
         0,
         0,
         0,
         '3',
         "w",
         false},
        {{"--export-sqlite", "game.db", "game"},
         B::ExportSqlite,
         R::Summary,
         0,
         0,
         0,
         '3',
         "game.db",
         false},
        {{"--report", "summary", "game"}, B::Report, R::Summary, 0, 0, 0, '3', "", false},
        {{"game", "--report", "route", "1", "1000"},
         B::Report,
         R::Route,
         1,
         1000,
         0,
         '3',
         "",
         false},
        {{"--report", "transwarp", "007", "12", "game"},
         B::Report,
         R::Transwarp,
         7,
         12,
         0,
         '3',
         "",
         false},
        {{"--report", "nearest", "ports", "5", "game"},
         B::Report,
         R::Nearest,
         5,
         0,
         0,
         '3',
         "",
         false},
        {{"--trades", "1", "--report", "pairs", "9", "game"},
         B::Report,
         R::Pairs,
         9,
         0,
         0,
         '1',
         "",
         false},
        {{"--report", "deadends", "--", "--game"}, B::Report, R::DeadEnds, 0, 0, 0, '3', "", false},
        {{"--report", "tunnels", "255", "game"}, B::Report, R::Tunnels, 0, 0, 255, '3', "", false},
        {{"--report", "clusters", "3", "game"}, B::Report, R::Clusters, 3, 0, 0, '3', "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Options o = parse(c.args);
        // The parser's own message is printed on failure, which tells why a good command line was
        // refused.
        EXPECT_EQ(o.action, OptionAction::Batch) << o.error;
        EXPECT_EQ(o.command, c.command);
        EXPECT_EQ(o.report, c.report);
        EXPECT_EQ(o.from, c.from);
        EXPECT_EQ(o.to, c.to);
        EXPECT_EQ(o.depth, c.depth);
        EXPECT_EQ(o.trades, c.trades);
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.create, c.create);
        // Only that a name was found is checked; the rows do not say what form it has after
        // parsing.
        EXPECT_FALSE(o.database.empty());
    }
    // What the nearest report lists.
    const std::pair<const char*, NearestKind> kinds[] = {
        {"sectors", NearestKind::Sectors},  {"unexplored", NearestKind::Unexplored},
        {"ports", NearestKind::Ports},      {"unknown-ports", NearestKind::UnknownPorts},
        {"no-warps", NearestKind::NoWarps},
    };
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        // The word for what to list stands before the sector, so the name from the table comes
        // first and 1 is the sector to start from.
        EXPECT_EQ(parse({"--report", "nearest", name, "1", "g"}).nearest, kind);
    }
    // The reports of the sector and port menus, the custom report by its slot, and --json.
    struct Report {
        std::vector<const char*> args;
        ReportKind report;
        // The two numbers of the custom report are easy to swap: custom 6 3 means slot 6 from
        // sector 3. The slot stays 0 for the other reports, and from stays 0 for those that take
        // no sector.
        uint16_t from, slot;
        bool json;
    };
    // --json is a switch without a value and may stand before --report or after the database name,
    // so it must not be counted among the report's values. 1000 is the highest sector accepted for
    // a name without a database.
    const Report reports[] = {
        {{"--report", "sector", "12", "g"}, R::Sector, 12, 0, false},
        {{"--report", "lanes", "g", "--json"}, R::Lanes, 0, 0, true},
        {{"--json", "--report", "unexplored-clusters", "4", "g"},
         R::UnexploredClusters,
         4,
         0,
         true},
        {{"--report", "unknown-sectors", "g"}, R::UnknownSectors, 0, 0, false},
        {{"--report", "class0", "1000", "g"}, R::Class0, 1000, 0, false},
        {{"--report", "busted", "g"}, R::Busted, 0, 0, false},
        {{"--report", "custom", "6", "3", "g"}, R::Custom, 3, 6, false},
    };
    for (const Report& c : reports) {
        SCOPED_TRACE(joined(c.args));
        const Options o = parse(c.args);
        EXPECT_EQ(o.action, OptionAction::Batch) << o.error;
        EXPECT_EQ(o.report, c.report);
        EXPECT_EQ(o.from, c.from);
        EXPECT_EQ(o.slot, c.slot);
        EXPECT_EQ(o.json, c.json);
    }
}

// Messages are compared whole, which fixes the wording, the option named and the offending word.
// Where a line lacks more than one thing, the row also fixes what is reported: custom 2 has
// neither a sector nor a database, and the message asks for SLOT FROM.
TEST(BatchOptions, MistakesAreRefusedWithTheirMessage) {
    struct Case {
        // The order of the words decides the message. A surplus word is blamed on the report while
        // the name is still to come, as the 6 in 1 5 6 GAME, but counts as a second name once one
        // has been given, as in 1 5 g 6.
        std::vector<const char*> args;
        const char* error;
    };
    // Several numbers would slip through a careless conversion: 65537 cut to 16 bits is 1, a valid
    // sector, 5x starts with a good number, and 99999999999999999999 is too large even for 64
    // bits. So the whole word has to be a number, and its range is tested before it is narrowed.
    // The range 1 to 1000 is that of a name without a database, so these rows rely on g not
    // existing where the test runs.
    const Case cases[] = {
        {{"--extract"}, "--extract needs the name of a file"},
        {{"--extract", "c.txt"}, "--extract needs the name of the database"},
        {{"--report"},
         "--report needs the report: summary, route, transwarp, nearest, pairs, deadends, tunnels, "
         "clusters, sector, lanes, unexplored-clusters, unknown-sectors, class0, busted, custom"},
        {{"--report", "routes", "1", "2", "g"},
         "unknown report 'routes': give one of summary, route, transwarp, nearest, pairs, "
         "deadends, tunnels, clusters, sector, lanes, unexplored-clusters, unknown-sectors, "
         "class0, busted, custom"},
        {{"--report", "custom", "7", "1", "g"}, "'7' is no custom report: give its slot, 1 to 6"},
        {{"--report", "custom", "0", "1", "g"}, "'0' is no custom report: give its slot, 1 to 6"},
        {{"--report", "custom", "2"}, "--report custom needs SLOT FROM"},
        {{"--report", "custom", "2", "1001", "g"},
         "'1001' is no sector: give a number from 1 to 1000"},
        {{"--report", "sector", "1", "2", "g"}, "--report sector takes SECTOR, not also '2'"},
        {{"--json", "g"}, "--json goes with --report"},
        {{"--export-twx", "a", "--json", "g"}, "--json goes with --report, not --export-twx"},
        {{"--report", "route", "1"}, "--report route needs FROM TO"},
        {{"--report", "route", "0", "5", "g"}, "'0' is no sector: give a number from 1 to 1000"},
        {{"--report", "route", "1", "1001", "g"},
         "'1001' is no sector: give a number from 1 to 1000"},
        {{"--report", "route", "1", "65537", "g"},
         "'65537' is no sector: give a number from 1 to 1000"},
        {{"--report", "route", "1", "-5", "g"}, "'-5' is no sector: give a number from 1 to 1000"},
        {{"--report", "route", "1", "5x", "g"}, "'5x' is no sector: give a number from 1 to 1000"},
        {{"--report", "route", "1", "99999999999999999999", "g"},
         "'99999999999999999999' is no sector: give a number from 1 to 1000"},
        {{"--report", "tunnels", "256", "g"}, "'256' is no depth: give a number from 1 to 255"},
        {{"--report", "nearest", "port", "1", "g"},
         "--report nearest lists one of sectors, unexplored, ports, unknown-ports, no-warps, not "
         "'port'"},
        {{"--report", "summary", "--extract", "c", "g"},
         "one batch command at a time, not --report and --extract"},
        {{"--export-twx", "a", "--import-twx", "b", "g"},
         "one batch command at a time, not --export-twx and --import-twx"},
        {{"--create", "g"}, "--create goes with a batch command that imports"},
        {{"--report", "summary", "--create", "g"},
         "--create goes with --extract, --import-twx or --import-warpspec, not --report"},
        {{"--export-warpspec", "w", "--create", "g"},
         "--create goes with --extract, --import-twx or --import-warpspec, not --export-warpspec"},
        {{"--report", "route", "1", "2", "--trades", "1", "g"},
         "--trades goes with --report pairs"},
        {{"--trades", "1", "g"}, "--trades goes with --report pairs"},
        {{"--report", "pairs", "1", "--trades", "4", "g"},
         "--trades takes 1 (all trades), 2 (equipment with organics or fuel) or 3 (equipment with "
         "organics)"},
        {{"--report", "summary", "g", "h"}, "one database name at most, not also 'h'"},
        {{"--report", "summary", "--", "--extract", "g"},
         "one database name at most, not also 'g'"},
        {{"--extract=c.txt", "g"}, "unknown option '--extract=c.txt'"},
        {{"--report", "route", "1", "5", "6", "GAME"},
         "--report route takes FROM TO, not also '6'"},
        {{"--report", "tunnels", "3", "4", "g"}, "--report tunnels takes DEPTH, not also '4'"},
        {{"--report", "route", "1", "5", "g", "6"}, "one database name at most, not also '6'"},
        {{"--help", "extra"}, "--help takes nothing after it, not 'extra'"},
        {{"-h", "g"}, "-h takes nothing after it, not 'g'"},
        {{"--version", "extra"}, "--version takes nothing after it, not 'extra'"},
        {{"--extract", "c", "--sectors", "99", "g"},
         "--sectors takes the sectors of the game's universe, from 100 to 30000"},
        {{"--extract", "c", "--sectors", "30001", "g"},
         "--sectors takes the sectors of the game's universe, from 100 to 30000"},
        {{"--extract", "c", "--sectors"},
         "--sectors takes the sectors of the game's universe, from 100 to 30000"},
        {{"--sectors", "5000", "g"}, "--sectors goes with a batch command that imports"},
        {{"--report", "summary", "--sectors", "5000", "g"},
         "--sectors goes with --extract, --import-twx or --import-warpspec, not --report"},
        {{"g", "--version", "--help"}, "--version takes nothing after it, not '--help'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        const Options o = parse(c.args);
        // The action carries the refusal and the error explains it, so both are checked.
        EXPECT_EQ(o.action, OptionAction::Invalid);
        EXPECT_EQ(o.error, c.error);
    }
    // --help wins over a batch command, as over a name.
    EXPECT_EQ(parse({"--report", "summary", "g", "--help"}).action, OptionAction::Help);
}

// A sector value is checked against the universe of the database named: the size its file says,
// or the size --sectors gives a database that does not exist yet.
TEST(BatchOptions, SectorsAreThoseOfTheNamedDatabasesUniverse) {
    TempDir dir;
    // 5000 is well above the 1,000 sectors of a new database, so accepting a sector between the
    // two shows that the size came from the file.
    std::unique_ptr<Database> big(allocate_database(5000));
    // The note table is built for the same 5000 sectors as the database. A failed write has to
    // stop the test here, because the checks below would then run against a name without a
    // database.
    ASSERT_EQ(write_database(dir.file("BIG.DAT"), *big, NoteTable(5000)).status,
              WriteStatus::Written);
    // The file is BIG.DAT but the name given is big, so the parser has to find it by the
    // upper-case name with its extension.
    const std::string name = dir.file("big");
    EXPECT_EQ(parse({"--report", "route", "1", "4999", name.c_str()}).to, 4999);
    // 5001 is the first number past the end, and the message must quote the file's size, not the
    // default.
    EXPECT_EQ(parse({"--report", "route", "1", "5001", name.c_str()}).error,
              "'5001' is no sector: give a number from 1 to 5000");
    const std::string fresh = dir.file("fresh");
    // The 300 holds for this one call. Parsing makes no database, even with --create, so further
    // down the same name has the default size again.
    const Options sized = parse({"--extract", "c", "--create", "--sectors", "300", fresh.c_str()});
    EXPECT_EQ(sized.action, OptionAction::Batch);
    EXPECT_EQ(sized.sectors, 300);
    // A database that does not exist has the 1,000 sectors of a new one.
    EXPECT_EQ(parse({"--report", "route", "1", "1001", fresh.c_str()}).error,
              "'1001' is no sector: give a number from 1 to 1000");
}

TEST(BatchOptions, UsageNamesEveryBatchCommand) {
    // The text is fetched once and searched for each part. The list is kept by hand, so a new
    // command has to be added here, whereas the test below takes its names from ReportKind.
    const std::string usage = usage_text();
    for (const char* part : {"--extract CAPTURE",
                             "--import-twx FILE",
                             "--export-twx FILE",
                             "--import-warpspec FILE",
                             "--export-warpspec FILE",
                             "--export-sqlite FILE",
                             "--create",
                             "--report summary",
                             "--report route FROM TO",
                             "--report transwarp FROM TO",
                             "--report nearest WHAT FROM",
                             "--trades 1|2|3",
                             "--report deadends",
                             "--report tunnels DEPTH",
                             "--report clusters FROM",
                             "--report sector SECTOR",
                             "--report lanes",
                             "--report unexplored-clusters FROM",
                             "--report unknown-sectors",
                             "--report class0 FROM",
                             "--report busted",
                             "--report custom SLOT FROM",
                             "--json"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
}

// Every report --report takes is named by --help and by the manual page (whose groff source
// writes each "-" as "\-").
TEST(BatchOptions, UsageAndManualNameEveryReport) {
    // An unset variable gives a null pointer, which must not reach std::string; the current
    // directory is then taken as the top of the source tree.
    const char* source = std::getenv("ORBITEER_SOURCE_DIR");
    std::ifstream file(std::string(source != nullptr ? source : ".") + "/docs/orbiteer.1");
    ASSERT_TRUE(file) << "docs/orbiteer.1 not found: set ORBITEER_SOURCE_DIR";
    // Reads the manual whole, line breaks included. The empty braces make the default iterator,
    // which stands for the end of the stream.
    const std::string manual((std::istreambuf_iterator<char>(file)), {});
    // Works on its own copy of the text and turns --report into \-\-report, the form the manual is
    // searched for.
    const auto groff = [](std::string text) {
        // Inserting at a dash pushes it one place on, so the next search starts two further,
        // behind both characters. With a smaller step the same dash would be found again and the
        // loop would not end. For --a the position goes 0, 2, 4.
        for (size_t at = 0; (at = text.find('-', at)) != std::string::npos; at += 2)
            text.insert(at, "\\");
        return text;
    };
    const std::string usage = usage_text();
    // Walks the enumeration by number, which relies on Summary being first, Custom last and no
    // gaps between them. A kind added after Custom is passed over until this bound is moved.
    for (int k = int(ReportKind::Summary); k <= int(ReportKind::Custom); ++k) {
        const std::string name(report_name(ReportKind(k)));
        SCOPED_TRACE(name);
        // An empty name would shorten the manual's search to the option itself, which the entries
        // of other reports would satisfy.
        ASSERT_FALSE(name.empty());
        // The space after the name makes the match end with the whole word, so a longer name that
        // begins the same way does not count.
        EXPECT_NE(usage.find("--report " + name + " "), std::string::npos);
        // No space is asked for here, so a name at the end of a line in the manual matches too.
        EXPECT_NE(manual.find(groff("--report " + name)), std::string::npos);
    }
    // --json has no ReportKind, so the loop does not reach it.
    EXPECT_NE(manual.find(".B \\-\\-json"), std::string::npos);
}

}  // namespace
