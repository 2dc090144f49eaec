// The merge of another trader's database, through the whole program: the user's MINE.DAT is
// loaded, THEIRS.DAT merged from the Modify Database menu, and the saved MINE.DAT and the log
// MINE.LOG are read back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database/universe.h"
#include "editing/exchange_fixture.h"
#include "editing/merge.h"
#include "navigation/distance.h"
#include "platform/files.h"
#include "screens/merge_screens.h"
#include "session/session.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/report.h"

namespace {

using namespace exchange;

constexpr uint16_t PRODUCTS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
// The flags that describe a port. Masking with it keeps the explored and avoid flags out of the
// comparison, which the tests check apart, and includes SF_PORT_KNOWN, so a trading status copied
// by mistake shows up.
constexpr uint16_t PORT_BITS = SF_PORT | SF_STARDOCK | SF_PORT_KNOWN | PRODUCTS;

// Logs are compared as whole texts, so the header holds the fixed time of the test clock and the
// two file names. The tests that use it must merge THEIRS.DAT into MINE.DAT or pass these names to
// begin_log.
const std::string LOG_HEADER = "\n\n" + std::string(78, '=') +
                               "\n\n\n"
                               "DATABASE:  MINE.DAT\n"
                               "FUNCTION:  Merge another trader's database\n"
                               "    FILE:  THEIRS.DAT\n"
                               "    TIME:  Mon Mar 15 1993 02:05 PM\n"
                               "\nChecking warp and port information ...\n";

// The log of a merge: its header, the warnings of the warps and ports, the notes part and the
// closing lines.
std::string merge_log(const std::string& warnings, const std::string& notes, int errors,
                      int warning_count, int sectors, int ports, int copied_notes) {
    // The warnings belong to the first pass over warps and ports, the note dialogue to the second,
    // and the totals close the log. The counts are printed without regard to singular or plural,
    // so one copied note reads "1 notes".
    return LOG_HEADER + warnings + "Done with warps and ports.\n\nChecking notes ...\n" + notes +
           "Done with notes.\n\nMerge complete with " + std::to_string(errors) + " errors and " +
           std::to_string(warning_count) + " warnings.\nCopied information for " +
           std::to_string(sectors) + " sectors, " + std::to_string(ports) + " ports, and " +
           std::to_string(copied_notes) + " notes.\n";
}

// Loads MINE.DAT, merges THEIRS.DAT (answers: the keys for the pauses and the note questions),
// saves when asked and leaves.
void run_merge(ProgramRun& s, const std::string& answers, const std::string& file = "THEIRS.DAT") {
    // The ENTER after `answers` ends the pause that follows the merge. The closing keys are the
    // same whether or not anything was changed; tests that care look for SAVE_QUESTION in the
    // transcript. `answers` must hold just the keys for this run's pauses and questions, or the
    // later keys go to the wrong prompt.
    s.run({"mine"},
          into_modify_menu() + "t" + ENTER + file + ENTER + answers + ENTER + save_and_exit());
    // A failure here leaves only this helper. The calling test goes on, with the transcript
    // printed to show where the keys went astray.
    ASSERT_EQ(s.exit_code, 0) << script::transcript();
}

std::string read_log(ProgramRun& s) { return read_file_text(s.work.file("MINE.LOG")); }

// The user's own facts in a sector of theirs: none of them may reach the user's database.
void their_own_facts(Database& db, uint16_t sector) {
    SectorRecord& r = db.sectors[sector];
    r.flags |= SF_AVOID;
    r.fighters = 500;
    r.fighter_mode = 'T';
    r.mines = 7;
    // The day comes before the month in GameDate, so this is 10 March 1993.
    r.busted_date = GameDate{1993, 10, 3};
    // The summary record speaks for the whole database: without these entries fighters_known and
    // mines_known would have nothing to betray if the merge copied them.
    summary_record(db).fighters = 1;
    summary_record(db).mines = 1;
    // Gives their header facts of its own, so that the later comparison of the headers would
    // notice any that came across.
    set_game_facts(db.header);
}

// One sector with the warps of both sides. `taken` chooses which list must be in the saved file,
// and `verdict` is the second line of the warning. The sectors of the table must differ from each
// other, as write_conflicts puts all cases into one pair of databases.
struct WarpCase {
    const char* what;
    uint16_t sector;
    std::vector<uint16_t> mine;
    bool mine_explored;
    std::vector<uint16_t> theirs;
    bool theirs_explored;
    const char* verdict;  // nullptr: no warning
    bool taken;
};
// An empty list on either side is no conflict, and neither are equal lists. Otherwise theirs win
// only when they are explored and mine are not. The order counts as a difference: 41, 42 against
// 42, 41 in sector 40 gives a warning. Sectors 10 and 50 are taken, which makes the 2 copied
// sectors of the log.
const WarpCase WARP_CASES[] = {
    {"theirs only", 10, {}, false, {11, 12}, true, nullptr, true},
    {"equal", 20, {21, 22}, true, {21, 22}, false, nullptr, false},
    {"both explored",
     30,
     {31},
     true,
     {31, 32},
     true,
     "Both marked explored. Keeping yours.",
     false},
    {"yours explored",
     40,
     {41, 42},
     true,
     {42, 41},
     false,
     "Yours is explored. Theirs is unexplored. Keeping yours.",
     false},
    {"theirs explored",
     50,
     {51},
     false,
     {51, 52, 53},
     true,
     "Yours is unexplored. Theirs is explored. Using theirs.",
     true},
    {"neither explored",
     60,
     {61},
     false,
     {62},
     false,
     "Yours is unexplored. Theirs is unexplored. Keeping yours.",
     false},
    {"mine only", 70, {71}, true, {}, true, nullptr, false},
};

struct PortCase {
    const char* what;
    uint16_t sector;
    // An int rather than the uint8_t of their class, because class 0 is a real port and cannot
    // stand for "no port".
    int mine_class;  // -1: no port
    bool mine_explored;
    uint8_t theirs_class;
    uint16_t theirs_sells;
    bool theirs_explored;
    const char* verdict;
    bool taken;
};
// Ports are compared by class alone: in sector 210 both are class 4 but sell different products,
// and no warning is expected. Differing classes follow the same rule of exploration as the warps.
// Ports 200 and 230 are taken, the 2 copied ports of the log.
const PortCase PORT_CASES[] = {
    {"theirs only", 200, -1, false, 3, SF_SELLS_FUEL, false, nullptr, true},
    {"equal", 210, 4, false, 4, SF_SELLS_EQUIPMENT, true, nullptr, false},
    {"both explored", 220, 1, true, 2, SF_SELLS_ORGANICS, true,
     "Both marked explored. Keeping yours.", false},
    {"theirs explored", 230, 5, false, 6, SF_SELLS_FUEL | SF_SELLS_ORGANICS, true,
     "Yours is unexplored. Theirs is explored. Using theirs.", true},
    {"yours explored", 240, 5, true, 6, SF_SELLS_FUEL | SF_SELLS_ORGANICS, false,
     "Yours is explored. Theirs is unexplored. Keeping yours.", false},
    {"neither explored", 250, 5, false, 7, PRODUCTS, false,
     "Yours is unexplored. Theirs is unexplored. Keeping yours.", false},
};

// Mine and theirs with every case above, their own facts in sector 300.
void write_conflicts(ProgramRun& s, Database& mine, Database& theirs) {
    // Both images are handed back to the caller as they were written, so that a test can compare
    // the merged file with what was there before.
    mine = fresh_image();
    theirs = fresh_image();
    for (const WarpCase& c : WARP_CASES) {
        set_warps(mine, c.sector, c.mine, c.mine_explored);
        set_warps(theirs, c.sector, c.theirs, c.theirs_explored);
    }
    for (const PortCase& c : PORT_CASES) {
        // My ports are stored as known and selling fuel. Where theirs is taken, in sector 230,
        // both my products and my known status have to give way.
        if (c.mine_class >= 0) set_port(mine, c.sector, uint8_t(c.mine_class), SF_SELLS_FUEL, true);
        if (c.mine_explored) mine.sectors[c.sector].flags |= SF_EXPLORED;
        set_port(theirs, c.sector, c.theirs_class, c.theirs_sells, true);
        // An amount that my ports do not have. If the merge copied quantities along with the
        // class, it would turn up in the saved file.
        theirs.sectors[c.sector].fuel_qty = 9999;
        if (c.theirs_explored) theirs.sectors[c.sector].flags |= SF_EXPLORED;
    }
    their_own_facts(theirs, 300);
    // Sector 200 is also the port that the merge takes. Putting their own facts there as well
    // shows that copying a port does not bring the fighters, mines, bust or avoid of its sector
    // along.
    their_own_facts(theirs, 200);
    write_database_file(s, "MINE.DAT", mine);
    write_database_file(s, "THEIRS.DAT", theirs);
}

TEST(Merge, OverlappingAndConflictingDatabases) {
    ProgramRun s;
    Database mine, theirs;
    write_conflicts(s, mine, theirs);
    // Eight warnings fill the page past the room for the first note: one pause before the notes.
    run_merge(s, ENTER);

    // The expected text is built in the order of the merge: by ascending sector, and within a
    // sector the warps before the port. Four warp cases and four port cases have a verdict, which
    // gives the 8 warnings in the closing line.
    std::string warnings;
    for (uint16_t sector = 1; sector <= CLASSIC_SECTORS; ++sector) {
        for (const WarpCase& c : WARP_CASES)
            if (c.sector == sector && c.verdict)
                warnings += "WARNING: Sector " + std::to_string(sector) +
                            " warp information differs.\n         " + c.verdict + "\n";
        for (const PortCase& c : PORT_CASES)
            if (c.sector == sector && c.verdict)
                warnings += "WARNING: Sector " + std::to_string(sector) +
                            " port class differs.\n         " + c.verdict + "\n";
    }
    EXPECT_EQ(read_log(s), merge_log(warnings, "", 0, 8, 2, 2, 0));
    const std::string t = script::transcript_plain();
    EXPECT_NE(t.find("Loading database: THEIRS.DAT\nLoad complete.\n\n"), std::string::npos) << t;
    EXPECT_NE(t.find("Done with warps and ports.\n\n" + CONTINUE_PAUSE), std::string::npos) << t;
    EXPECT_NE(t.find(SAVE_QUESTION), std::string::npos);

    const Loaded after = load(s.work.file("MINE.DAT"));
    for (const WarpCase& c : WARP_CASES) {
        SCOPED_TRACE(c.what);
        const SectorRecord& r = after.sector(c.sector);
        // For a refused case the list must be mine unchanged; for a taken one it must be theirs in
        // their order, not a union of the two.
        const std::vector<uint16_t>& want = c.taken ? c.theirs : c.mine;
        // ASSERT_EQ, because comparing the slots one by one makes sense only when the counts
        // agree.
        ASSERT_EQ(r.warp_count, want.size());
        for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(r.warps[k], want[k]);
        // Taking their warps never makes the sector explored.
        EXPECT_EQ(bool(r.flags & SF_EXPLORED), c.mine_explored);
    }
    for (const PortCase& c : PORT_CASES) {
        SCOPED_TRACE(c.what);
        const SectorRecord& r = after.sector(c.sector);
        // `mine` is still the image from before the merge, as the program worked on the files.
        const SectorRecord& before = mine.sectors[c.sector];
        if (c.taken) {
            // Their class and products; the trading status is unknown and no amount is theirs.
            EXPECT_EQ(r.port_class, c.theirs_class);
            // Exact equality also demands that SF_PORT_KNOWN is clear, although it was set in
            // their file and, for sector 230, in mine.
            EXPECT_EQ(r.flags & PORT_BITS, SF_PORT | c.theirs_sells);
            EXPECT_EQ(r.fuel_qty, before.fuel_qty);
            EXPECT_EQ(r.organics_pct, before.organics_pct);
        } else {
            EXPECT_EQ(r.port_class, before.port_class);
            EXPECT_EQ(r.flags & PORT_BITS, before.flags & PORT_BITS);
        }
    }
    // Nothing of what is theirs alone: fighters, mines, busts, avoids, game and ship facts.
    for (uint16_t sector : {200, 300}) {
        const SectorRecord& r = after.sector(sector);
        EXPECT_EQ(r.fighters, 0);
        EXPECT_EQ(r.fighter_mode, 0);
        EXPECT_EQ(r.mines, 0);
        EXPECT_FALSE(date_is_set(r.busted_date));
        EXPECT_FALSE(r.flags & SF_AVOID);
    }
    EXPECT_EQ(fighters_known(*after.image), 0);
    EXPECT_EQ(mines_known(*after.image), 0);
    // Compares the headers byte for byte. Besides their game and ship facts this rules out a new
    // statistics date: a merge does not count as a manual change of the game information.
    EXPECT_EQ(std::memcmp(&after.image->header, &mine.header, sizeof mine.header), 0);
}

TEST(Merge, IdenticalDatabasesFindNothingToCopyOrAsk) {
    ProgramRun s;
    Database mine, theirs;
    write_conflicts(s, mine, theirs);
    const Notes notes = {{5, "pirates here"}, {800, "home"}};
    write_database_file(s, "MINE.DAT", mine, notes);
    // `mine` is written under both names. It already holds warps, ports and notes, so the zeros in
    // the log come from finding everything equal and not from empty files.
    write_database_file(s, "THEIRS.DAT", mine, notes);
    const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
    run_merge(s, "");

    EXPECT_EQ(read_log(s), merge_log("", "", 0, 0, 0, 0, 0));
    const std::string t = script::transcript();
    EXPECT_EQ(t.find("Their database has a note"), std::string::npos);
    EXPECT_EQ(t.find(SAVE_QUESTION), std::string::npos) << t;
    // Nothing was offered for saving, so the file must be the same to the last byte.
    EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
}

// Their notes offered one by one: 5 is the same as mine, 6 differs, 7 and 9 are new to me.
TEST(Merge, NotesOneByOne) {
    // `answers` holds one reply for each of the notes 6, 7 and 9, in that order. `copied` is the
    // number of replies that say yes and also decides whether saving is offered.
    struct Case {
        const char* what;
        std::string answers;
        const char* six;   // my note for 6 afterwards
        bool seven, nine;  // their notes taken
        std::string notes_log;
        int copied;
    };
    // The log shows both notes and the outcome but not the question itself, which is why the
    // question is looked for in the transcript instead. A missing note of mine appears as <NONE>.
    const std::string offer7 =
        "\nTheir database has a note for sector 7.\nYour note:\n          <NONE>\n"
        "Their note:\n          seven: a trader's note\n\n";
    const std::string offer6 =
        "\nTheir database has a note for sector 6.\nYour note:\n          my note for six\n"
        "Their note:\n          their note for six\n\n";
    const std::string offer9 =
        "\nTheir database has a note for sector 9.\nYour note:\n          <NONE>\n"
        "Their note:\n          nine\n\n";
    const std::string copied = "Copied their note.\n", kept = "Kept your note.\n";
    // The offers come in ascending order of sectors, so the log must read 6, 7, 9. The first case
    // mixes the answers to show that a No in the middle does not end the questions.
    const Case cases[] = {
        {"yes, no, yes", "y" + ENTER + "n" + ENTER + "y" + ENTER, "their note for six", false, true,
         offer6 + copied + offer7 + kept + offer9 + copied, 2},
        {"all declined", "n" + ENTER + "n" + ENTER + "n" + ENTER, "my note for six", false, false,
         offer6 + kept + offer7 + kept + offer9 + kept, 0},
        {"Enter is No", ENTER + ENTER + ENTER, "my note for six", false, false,
         offer6 + kept + offer7 + kept + offer9 + kept, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_database_file(s, "MINE.DAT", fresh_image(),
                            {{5, "same note"}, {6, "my note for six"}});
        write_database_file(s, "THEIRS.DAT", fresh_image(),
                            {{5, "same note"},
                             {6, "their note for six"},
                             {7, "seven: a trader's note"},
                             {9, "nine"}});
        run_merge(s, c.answers);
        EXPECT_EQ(read_log(s), merge_log("", c.notes_log, 0, 0, 0, 0, c.copied));
        const std::string t = script::transcript_plain();
        EXPECT_NE(t.find("\nTheir database has a note for sector 7.\nYour note:\n          <NONE>\n"
                         "Their note:\n          seven: a trader's note\n\n"
                         "Do you want to copy their note? [y/N] "),
                  std::string::npos)
            << t;
        // Three and not four: the note of sector 5 is the same on both sides and is passed over
        // without a question.
        EXPECT_EQ(occurrences(t, "Do you want to copy their note?"), 3);
        EXPECT_EQ(t.find(SAVE_QUESTION) != std::string::npos, c.copied > 0);

        const Loaded after = load(s.work.file("MINE.DAT"));
        EXPECT_EQ(after.note(5), "same note");
        EXPECT_EQ(after.note(6), c.six);
        EXPECT_EQ(after.note(7).has_value(), c.seven);
        // Comparing optionals tells a missing note from an empty one; a declined note must leave
        // no note at all.
        EXPECT_EQ(after.note(9), c.nine ? std::optional<std::string>("nine") : std::nullopt);
    }
}

// The one Stardock and the three class 0 ports of a universe, and their Stardock where my
// port is the class 8 it really is.
TEST(Merge, StardockAndClassZeroLimits) {
    using Setup = std::function<void(Database&)>;
    // Two setups, the sector to look at and what the merge must leave there. An empty `warning`
    // stands for a log without warnings and also sets the expected warning count to 0.
    struct Case {
        const char* what;
        Setup mine, theirs;
        uint16_t sector;
        std::string warning;
        int port_class;  // -1: no port afterwards
        uint16_t flags;  // the port bits afterwards
        int ports;
    };
    // The dock is a class 9 port with a flag of its own, and its trading status is unknown. A
    // setup that left the flag out would give a plain port.
    const auto stardock = [](uint16_t sector) {
        return [sector](Database& db) {
            set_port(db, sector, 9, 0, false);
            db.sectors[sector].flags |= SF_STARDOCK;
        };
    };
    const auto class8 = [](uint16_t sector, bool known) {
        return [sector, known](Database& db) { set_port(db, sector, 8, 0, known); };
    };
    // The sectors are copied into a vector because the array behind an initializer_list ends with
    // the call, while the returned setup runs later.
    const auto class0 = [](std::initializer_list<uint16_t> sectors) {
        std::vector<uint16_t> list(sectors);
        return [list](Database& db) {
            for (uint16_t s : list) set_port(db, s, 0, 0, false);
        };
    };
    // Runs two setups on the same database, so that a case can have my dock at 150 and a class 8
    // port at 140.
    const auto both = [](Setup a, Setup b) {
        return [a, b](Database& db) {
            a(db);
            b(db);
        };
    };
    const std::string refused_140 =
        "WARNING: Your stardock is in sector 150, theirs is in sector 140.\n"
        "         Can not define more than one stardock. Ignoring theirs.\n";
    // The class 0 names count one port more than the setups place: with 20 and 30 the limit of
    // three is reached and 170 is refused, while with 20 alone 170 is the third and is copied.
    // Where their dock replaces my class 8, my known status is kept, unlike with a port taken in a
    // conflict, and the copy counts as one port.
    const Case cases[] = {
        {"their stardock on my known class 8", class8(140, true), stardock(140), 140, "", 9,
         SF_PORT | SF_STARDOCK | SF_PORT_KNOWN, 1},
        {"their stardock on my unknown class 8", class8(140, false), stardock(140), 140, "", 9,
         SF_PORT | SF_STARDOCK, 1},
        {"my stardock elsewhere, my class 8 here", both(stardock(150), class8(140, true)),
         stardock(140), 140, refused_140, 8, SF_PORT | SF_PORT_KNOWN, 0},
        {"my stardock elsewhere, no port here", stardock(150), stardock(140), 140, refused_140, -1,
         0, 0},
        {"a fourth class 0", class0({20, 30}), class0({170}), 170,
         "WARNING: You have the maximum class 0 ports defined.  Their database has one\n"
         "         in sector 170 that you don't have.  Can not define another class 0.\n",
         -1, 0, 0},
        {"a third class 0", class0({20}), class0({170}), 170, "", 0, SF_PORT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        Database mine = fresh_image(), theirs = fresh_image();
        c.mine(mine);
        c.theirs(theirs);
        write_database_file(s, "MINE.DAT", mine);
        write_database_file(s, "THEIRS.DAT", theirs);
        run_merge(s, "");
        EXPECT_EQ(read_log(s),
                  merge_log(c.warning, "", 0, c.warning.empty() ? 0 : 1, 0, c.ports, 0));
        const Loaded after = load(s.work.file("MINE.DAT"));
        const SectorRecord& r = after.sector(c.sector);
        EXPECT_EQ(r.flags & PORT_BITS, c.flags);
        // Without a port the class has no meaning; the flags compared above already show that none
        // was defined.
        if (c.port_class >= 0) {
            EXPECT_EQ(r.port_class, c.port_class);
        }
        // Counts over the whole universe, since a second dock could have been left in another
        // sector than the one of the case. The class 0 cases have none, hence "at most one".
        int stardocks = 0;
        for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i)
            stardocks += bool(after.sector(i).flags & SF_STARDOCK);
        EXPECT_LE(stardocks, 1);
    }
}

// A refused file: the loader's messages, and nothing merged, logged or offered for saving.
// The file of a database of another size than 1,000 (version 2.0) with a port and warps of
// its own.
std::vector<uint8_t> sized_file_bytes(uint16_t sectors) {
    // The warps and the port use sectors 5 to 7, which exist in every size used here. The file
    // holds things that a merge could copy, so an unchanged MINE.DAT shows that the size alone
    // stopped it.
    std::unique_ptr<Database> image(allocate_database(sectors));
    set_warps(*image, 5, {6, 7}, true);
    set_port(*image, 5, 3, SF_SELLS_FUEL, false);
    return patched(database_file_bytes(*image, {{7, "note"}}), 66, u16le(40));
}

TEST(Merge, RefusedFilesChangeNothing) {
    Database theirs = fresh_image();
    set_warps(theirs, 5, {6, 7}, true);
    set_port(theirs, 5, 3, SF_SELLS_FUEL, false);
    // A complete file that would merge. Most cases below damage one place in a copy of it, so a
    // refusal can be traced to that place.
    const std::vector<uint8_t> good = database_file_bytes(theirs, {{7, "note"}});
    // The header takes 102 bytes and each sector record 40, and record 0 comes before sector 1, so
    // sector 5 starts at byte 302. The cases add 4 for a warp, 14 for the warp count and 16 for
    // the port class. The same sum gives the expected file size: 102 + 40 * 1001 = 40142.
    const size_t sector5 = 102 + 40 * 5;
    std::vector<uint8_t> unterminated = good;
    // Cuts the file right behind the last sector record, which removes the note and the terminator
    // of the notes together.
    unterminated.resize(IMAGE_SIZE);
    std::vector<uint8_t> no_nul = good;
    // A note record is two bytes of sector and two of length, then the text. The length includes
    // the NUL, so "note" has length 5 and its NUL lies 4 + 4 bytes behind the image.
    no_nul[IMAGE_SIZE + 4 + 4] = 'x';  // the NUL after "note"
    const std::string text = "Command [TL=00:00:00]:[1] (?=Help)? V\nGame Configuration\n";

    struct Case {
        const char* what;
        bool exists;
        std::vector<uint8_t> bytes;
        std::string message;
    };
    // The version is a float at byte 12, so 16 bytes are enough to pass the check of the version
    // and then run out of data. Where the first line of a message is the same for several cases,
    // only the line that names the fault is expected.
    const Case cases[] = {
        {"missing", false, {}, "File does not exist: THEIRS.DAT\r\n"},
        {"a capture file", true, std::vector<uint8_t>(text.begin(), text.end()),
         "** ERROR ** The file is not a ORBITEER data file.\r\n"},
        {"the version alone", true, std::vector<uint8_t>(good.begin(), good.begin() + 16),
         "** ERROR ** Ran out of data while reading the file.\r\n"
         "            Expected 40142 bytes, read 16 bytes.\r\n"},
        {"a newer version", true, patched(good, 12, f32le(1.2f)),
         "** ERROR ** Unrecognized version number in the file.\r\n"},
        {"a warp beyond the universe", true, patched(good, sector5 + 4, u16le(1001)),
         "** ERROR ** The file holds data that no database can hold.\r\n"
         "            Sector 5 has a warp to sector 1001.\r\n"},
        {"seven warps", true, patched(good, sector5 + 14, {7}),
         "            Sector 5 has a warp count of 7.\r\n"},
        {"port class 10", true, patched(good, sector5 + 16, {10}),
         "            Sector 5 has a port of class 10.\r\n"},
        {"no terminator", true, unterminated,
         "** ERROR ** Ran out of data while checking for notes in the file.\r\n"},
        {"a note beyond the universe", true, patched(good, IMAGE_SIZE, u16le(1001)),
         "** ERROR ** A note record in the file is not valid.\r\n"
         "            Sector 1001, length 5.\r\n"},
        {"a note without its end", true, no_nul, "            Sector 7: the text has no end.\r\n"},
        {"a database of 5,000 sectors", true, sized_file_bytes(5000),
         "** ERROR ** Their database is of a universe of 5000 sectors; yours has 1000.\r\n"
         "            Your database was not changed.\r\n"},
        {"a database of 100 sectors", true, sized_file_bytes(100),
         "** ERROR ** Their database is of a universe of 100 sectors; yours has 1000.\r\n"
         "            Your database was not changed.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        // My own file has a note, so that there is something to lose.
        write_database_file(s, "MINE.DAT", fresh_image(), {{1, "mine"}});
        const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
        if (c.exists) write_file_bytes(s.work.file("THEIRS.DAT"), c.bytes);
        run_merge(s, "");
        const std::string t = script::transcript();
        EXPECT_NE(t.find(c.message), std::string::npos) << t;
        EXPECT_EQ(t.find("Checking warp and port information"), std::string::npos);
        EXPECT_EQ(t.find(SAVE_QUESTION), std::string::npos);
        // The log is not created until their file has been loaded and accepted, so a refused merge
        // leaves no log with just a header behind.
        EXPECT_FALSE(file_exists(s.work.file("MINE.LOG")));
        EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
    }
}

// Memory that runs out at the second note: the first stays copied, the rest are not asked, and
// the log tells only of the note that was copied.
int StoresLeft = 0;
// Stands in for store_note_copy in merge_into and leaves the slot untouched when it refuses. With
// StoresLeft at 1 the first call stores the note and brings it to 0, and the second returns false.
bool store_until_full(std::optional<std::string>& slot, const std::string& text) {
    if (StoresLeft-- <= 0) return false;
    return store_note_copy(slot, text);
}

// The merge's notes stored through a store that runs out of memory, with the log of the menu's
// merge.
TEST(Merge, NoMemoryForANoteKeepsWhatWasCopied) {
    // This test calls the merge directly instead of running the program, because the failing store
    // has to be passed in as an argument.
    fresh_run_with_database();
    TempDir dir;
    // The name goes into the log's header, which must match LOG_HEADER; the log itself is written
    // in the temporary directory.
    active_session().paths.database = "MINE.DAT";
    active_session().paths.log = dir.file("MINE.LOG");
    // A copy of my own image, so warps and ports agree and the counts of the log come from the
    // notes alone.
    const Database theirs = active_session().image();
    NoteTable their_notes;
    their_notes.slot[4] = "four";
    their_notes.slot[5] = "five";
    their_notes.slot[6] = "six";
    StoresLeft = 1;
    // Answers for the notes 4 and 5 only. After the failure the merge must not ask about 6, for
    // which no key is waiting.
    script::keys("y" + ENTER + "y" + ENTER);
    Universe u = main_universe();
    // The log must be open before merge_into writes to it, and end_report has to come before the
    // file is read back.
    begin_log("Merge another trader's database", "THEIRS.DAT", "database file being merged");
    const MergeCounts counts = merge_into(u, theirs, their_notes, store_until_full);
    end_report(false);

    const std::string offer =
        "\nTheir database has a note for sector %s.\nYour note:\n"
        "          <NONE>\nTheir note:\n          %s\n\n";
    // Puts the sector into the first "%s" and the text into the one that is then left, so the
    // order of the two replacements matters.
    auto offered = [&](const char* n, const char* text) {
        std::string o = offer;
        o.replace(o.find("%s"), 2, n);
        o.replace(o.find("%s"), 2, text);
        return o;
    };
    EXPECT_EQ(read_file_text(active_session().paths.log),
              merge_log("",
                        offered("4", "four") + "Copied their note.\n" + offered("5", "five") +
                            "** ERROR ** Unable to get memory.\n",
                        1, 0, 0, 0, 1));
    EXPECT_EQ(script::transcript().find("sector 6"), std::string::npos);
    // The note that failed counts as an error and not as copied, although the user said yes to it.
    EXPECT_EQ(counts.notes, 1);
    EXPECT_EQ(counts.errors, 1);
    EXPECT_EQ(u.note(4), "four");
    EXPECT_FALSE(u.note(5));
    EXPECT_FALSE(u.note(6));
    // One note did arrive, so the database has to be offered for saving in spite of the error.
    EXPECT_TRUE(main_universe().modified());
    // The session is shared by the tests of this process; without the reset the next one would
    // start with this database and these paths.
    fresh_run();
}

// Their file under the name of my log: the merge reads it and leaves it as it was.
TEST(Merge, TheirFileUnderTheLogsNameStaysAsItWas) {
    ProgramRun s;
    write_database_file(s, "MINE.DAT", fresh_image());
    Database theirs = fresh_image();
    set_warps(theirs, 2, {3}, true);
    // A valid database under the name the log would get. Opening the log first, or appending to
    // it, would damage the file that is to be merged.
    write_database_file(s, "MINE.LOG", theirs);
    const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.LOG"));
    // Typed in lower case while the file is MINE.LOG, so comparing the names letter by letter
    // would not find that they are the same file.
    run_merge(s, "", "mine.log");
    const std::string t = script::transcript();
    EXPECT_NE(t.find("** ERROR ** The log file is the database file being merged.\r\n"
                     "Continuing without log.\r\n"),
              std::string::npos)
        << t;
    // The merge goes on without a log, and its totals still reach the screen.
    EXPECT_NE(t.find("Copied information for 1 sectors, 0 ports, and 0 notes."), std::string::npos);
    EXPECT_EQ(read_file_bytes(s.work.file("MINE.LOG")), before);
    EXPECT_EQ(load(s.work.file("MINE.DAT")).sector(2).warp_count, 1);
}

// The name typed for their file: without an extension it is a database's name, found whatever
// its case; with one it is taken as typed. A missing file is named.
TEST(Merge, TheTypedNameIsADatabasesName) {
    struct Case {
        const char* what;
        std::string typed;
        std::string message;
    };
    // A plain name gets the extension .DAT and is shown in capitals when no file matches; the
    // directory before it stays as typed. Sub holds only theirs.dat, so the second case needs a
    // search that ignores case. With .bin typed nothing is added, and THEIRS.DAT must not be taken
    // instead.
    const Case cases[] = {
        {"a plain name", "theirs", "Loading database: THEIRS.DAT\r\n"},
        {"in a directory, in lower case", "Sub/theirs", "Loading database: Sub/theirs.dat\r\n"},
        {"a missing name", "gift", "File does not exist: GIFT.DAT\r\n"},
        {"a missing directory", "nowhere/gift", "File does not exist: nowhere/GIFT.DAT\r\n"},
        {"with an extension", "theirs.bin", "File does not exist: theirs.bin\r\n"},
    };
    Database theirs = fresh_image();
    set_warps(theirs, 2, {3}, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_database_file(s, "MINE.DAT", fresh_image());
        write_database_file(s, "THEIRS.DAT", theirs);
        ASSERT_EQ(::mkdir(s.work.file("Sub").c_str(), 0755), 0);
        write_database_file(s, "Sub/theirs.dat", theirs);
        run_merge(s, "", c.typed);
        const std::string t = script::transcript();
        EXPECT_NE(t.find(c.message), std::string::npos) << t;
        // Derived from the expected message: a case that loads a file must also copy its one
        // sector, and a missing file must leave sector 2 of mine without warps.
        const bool merged = c.message.starts_with("Loading");
        EXPECT_EQ(t.find("Copied information for 1 sectors") != std::string::npos, merged);
        EXPECT_EQ(load(s.work.file("MINE.DAT")).sector(2).warp_count, merged ? 1 : 0);
    }
}

// A page of warnings pauses before the warning that would not fit (the screen has 25 rows).
TEST(Merge, WarningsPauseAtTheFullPage) {
    ProgramRun s;
    Database mine = fresh_image(), theirs = fresh_image();
    // Sectors 10, 20 and so on to 110, explored on both sides with different warps, give eleven
    // warnings of two lines. Ten fit on the page, and the pause comes before the one for sector
    // 110.
    for (uint16_t i = 1; i <= 11; ++i) {
        set_warps(mine, uint16_t(10 * i), {1}, true);
        set_warps(theirs, uint16_t(10 * i), {2}, true);
    }
    write_database_file(s, "MINE.DAT", mine);
    write_database_file(s, "THEIRS.DAT", theirs);
    run_merge(s, ENTER);
    const std::string t = script::transcript_plain();
    EXPECT_EQ(occurrences(t, CONTINUE_PAUSE), 2);  // the start-up pause and this one
    EXPECT_NE(t.find("Both marked explored. Keeping yours.\n\n" + CONTINUE_PAUSE +
                     "\nWARNING: Sector 110 warp information differs."),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("Merge complete with 0 errors and 11 warnings."), std::string::npos);
}

// What the merge copies reaches the users of derived data: the distance table is computed
// again after their warps came in, and the ports' users learn of their ports.
TEST(Merge, CopiesTellTheirChanges) {
    // Both sides start equal; the two flags add one difference each to their copy, so a reaction
    // can be traced to the warps or to the port.
    struct Case {
        const char* what;
        bool their_shortcut;  // their explored warps 1 -> 2, 3 over my unexplored 1 -> 2
        bool their_port;      // a port at 3 that I do not have
        uint8_t hops;         // from 1 to 3 afterwards
    };
    const Case cases[] = {
        {"warps", true, false, 1},
        {"a port", false, true, 2},
        {"nothing new", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_run_with_database();
        Database& mine = active_session().image();
        // The way from 1 to 3 leads through 2 and takes 2 hops. My sector 1 is unexplored so that
        // their explored warps win there and make it 1 hop.
        set_warps(mine, 1, {2}, false);
        set_warps(mine, 2, {3}, true);
        // Copied after my warps are set and before their extras are added, so there are no other
        // differences.
        auto theirs = std::make_unique<Database>(mine);
        if (c.their_shortcut) set_warps(*theirs, 1, {2, 3}, true);
        if (c.their_port) set_port(*theirs, 3, 2, SF_SELLS_ORGANICS, false);
        // The warps were written straight into the image, which tells nobody. This announces them,
        // and saved() then clears the modified mark, so that a mark found after the merge comes
        // from the merge. The order matters, as announcing a change sets the mark again.
        main_universe().changed(CHANGE_ALL);
        main_universe().saved();
        DistanceEngine engine;
        // Fills the engine's table with the old distance. The same engine is asked again after the
        // merge, so a table that was not computed anew would still answer 2.
        ASSERT_EQ(engine.compute(main_universe(), 1, 0, true)[3].hops_from, 2);
        summary_record(mine).flags |= SF_DEAD_END;  // determined for these warps
        // Taken by value just before the merge; the checks below compare the counters for being
        // different and do not rely on how far they move.
        const ChangeCounts before = main_universe().changes();

        Universe u = main_universe();
        merge_sectors(u, *theirs);
        EXPECT_EQ(engine.compute(main_universe(), 1, 0, true)[3].hops_from, c.hops);
        EXPECT_EQ(main_universe().changes().warps != before.warps, c.their_shortcut);
        EXPECT_EQ(main_universe().changes().ports != before.ports, c.their_port);
        EXPECT_EQ(main_universe().modified(), c.their_shortcut || c.their_port);
        // Dead ends depend on warps, so their new warps must make the determined ones invalid,
        // while a copied port must leave them valid.
        EXPECT_EQ(dead_ends_valid(mine), !c.their_shortcut);
    }
    fresh_run();
}

TEST(Merge, NoNameReturnsAtOnce) {
    ProgramRun s;
    write_database_file(s, "MINE.DAT", fresh_image());
    // An empty name goes straight back to the menu, so no key for a pause is typed between the
    // name and the closing keys.
    s.run({"mine"}, into_modify_menu() + "t" + ENTER + ENTER + save_and_exit());
    ASSERT_EQ(s.exit_code, 0);
    const std::string t = script::transcript();
    EXPECT_EQ(t.find(MENU_PAUSE), std::string::npos);
    EXPECT_NE(t.find("Enter the name of the other trader's database file: "), std::string::npos);
}

}  // namespace

namespace {

// Thirty sectors in a ring, each warping to the sector `step` ahead.
Database ring_of(uint16_t step) {
    Database db = fresh_image();
    // The "- 1" and "+ 1" turn sectors 1 to 30 into 0 to 29 and back for the remainder. With step
    // 1, sector 30 warps to 1; with step 2, sector 29 warps to 1 and sector 30 to 2.
    for (uint16_t s = 1; s <= 30; ++s) set_warps(db, s, {uint16_t((s + step - 1) % 30 + 1)}, true);
    return db;
}

// Their database contradicts every sector both know: the question comes before anything is
// merged; No leaves MINE.DAT as it was. Yes merges, and ESC during the warnings ends their
// listing on the screen while the log gets every one.
TEST(MergeMenu, ADatabaseOfAnotherGameIsMergedOnlyWhenTheUserSaysSo) {
    // The first answer declines. The second accepts and leaves an ESC waiting, which the merge
    // finds while it lists its warnings.
    for (const std::string& answer : {"n" + ENTER, "y" + ENTER + "\x1b"}) {
        SCOPED_TRACE(answer);
        ProgramRun s;
        write_database_file(s, "MINE.DAT", ring_of(1));
        // Steps 1 and 2 give each of the thirty sectors a different target, and all are explored
        // on both sides, so the contradiction is complete: 30 of 30.
        write_database_file(s, "THEIRS.DAT", ring_of(2));
        const std::vector<uint8_t> before = read_file_bytes(s.work.file("MINE.DAT"));
        run_merge(s, answer);
        const std::string t = script::transcript_plain();
        EXPECT_NE(t.find("WARNING: Their warps contradict yours in 30 of the 30 sectors you both "
                         "know.\n         Their database may come from another game.\n"
                         "Merge it all the same? [y/N]"),
                  std::string::npos)
            << t;
        if (answer[0] == 'n') {
            EXPECT_NE(t.find("Your database was not changed.\n"), std::string::npos) << t;
            // The question comes before the first line of the merge itself, so after No that line
            // must be missing from the transcript.
            EXPECT_EQ(t.find("Checking warp"), std::string::npos) << t;
            EXPECT_EQ(read_file_bytes(s.work.file("MINE.DAT")), before);
            continue;
        }
        // One warning reaches the screen before the ESC is seen. The merge then goes on silently,
        // and the total still counts all 30.
        EXPECT_EQ(occurrences(t, "WARNING: Sector "), 1) << t;
        EXPECT_NE(t.find("Listing of the warnings stopped by ESC.\nDone with warps and ports."),
                  std::string::npos)
            << t;
        EXPECT_NE(t.find("Merge complete with 0 errors and 30 warnings."), std::string::npos);
        const std::string log = read_log(s);
        EXPECT_EQ(occurrences(log, "WARNING: Sector "), 30) << log;
        // The line about ESC belongs to the screen, for the listing in the log was not cut short.
        EXPECT_EQ(log.find("stopped by ESC"), std::string::npos) << log;
    }
}

}  // namespace
