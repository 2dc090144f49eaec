// The sector reports on small universes built by hand, whose answers can be checked on paper:
// nearest sectors and ports of each kind, unknown sectors, unexplored clusters and the full
// report on one sector, on the screen, in report files and across "More?".
#include <algorithm>
#include <cstring>
#include <regex>
#include <vector>

#include "navigation/sector_reports_fixture.h"
#include "session/session.h"
#include "ui/screen.h"

namespace {

// Builds warp graphs of a few sectors in the empty universe, runs the report commands on them and
// compares the output with literal text. The run helper starts one command directly and gives its
// pause result, while run_menu_keys goes through the menu, where "*" sends the report to a file as
// well. Both fail on unused keys, so a scripted answer also proves that its prompt came. The
// helpers listing and joined shrink a nearest listing to "sector:distance" words, and a screen of
// few rows forces the paging. Tests that depend on one-way marks call derive_one_way after laying
// the warps, or set the masks by hand.
class NearestReports : public SectorReportTest {
protected:
    // From sector 1 (no avoids on the way but sector 6):
    //   1 -> 2, 3      2 -> 1, 4      3 -> 1, 4, 6      4 -> 2, 3, 5      5 -> 4, 8
    //   6 -> 3, 7 (avoided)           7 -> 6            8: unexplored, no warps
    //   9 -> 5: unexplored but its warps are known; nothing leads to it
    // Distances: 1:0, 2:1, 3:1, 4:2, 6:2, 5:3, 8:4; 7 only behind the avoided 6; 9 and the
    // empty rest of the universe cannot be reached.
    void SetUp() override {
        SectorReportTest::SetUp();
        warps(1, {2, 3});
        warps(2, {1, 4});
        warps(3, {1, 4, 6});
        warps(4, {2, 3, 5});
        warps(5, {4, 8});
        warps(6, {3, 7});
        warps(7, {6});
        warps(9, {5});
        // Cleared after the warps are laid, which leaves an unexplored sector with known warps. It
        // belongs in the unexplored listing but not in the one without warps.
        sector(9).flags &= uint16_t(~SF_EXPLORED);
        sector(6).flags |= SF_AVOID;
        port(1, 0);
        port(3, 1);
        // The known flag alone keeps sector 3 out of the unknown status listing. Ports 4 and 7
        // lack it and stay in.
        sector(3).flags |= SF_PORT_KNOWN | SF_SELLS_EQUIPMENT;
        sector(3).fuel_qty = 100;
        sector(3).fuel_pct = 50;
        sector(3).organics_qty = 200;
        sector(3).organics_pct = 60;
        sector(3).equipment_qty = 300;
        sector(3).equipment_pct = 70;
        port(4, 3);
        port(6, 0);  // class 0 ports never show trading status
        port(7, 2);
        derive_one_way();
    }
    // Sets only the presence and the class, so a port made here counts as one of unknown status
    // unless its class is 0 or the caller adds SF_PORT_KNOWN.
    void port(uint16_t s, uint8_t port_class) {
        sector(s).flags |= SF_PORT;
        sector(s).port_class = port_class;
    }
};

// The sectors of a listing with their distances, as "sector:distance" ("?" for "???").
std::vector<std::string> listing(const std::string& text) {
    // The "^" is the start of a single line, because listing cuts the text into lines before it
    // searches them. Note lines, headings and prompts do not fit and are passed over.
    static const std::regex line(R"(^ ([ \d]{3}\d) ([ \d]{2}\d|\?\?\?) [.U] )");
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline is still read; start then moves beyond the size and the
        // loop ends.
        if (end == std::string::npos) end = text.size();
        std::string l = text.substr(start, end - start);
        std::smatch m;
        if (std::regex_search(l, m, line)) {
            // Converting to a number and back drops the padding, so "    3   1 . " becomes "3:1".
            std::string dist = m[2].str() == "???" ? "?" : std::to_string(std::stoi(m[2].str()));
            rows.push_back(std::to_string(std::stoi(m[1].str())) + ":" + dist);
        }
        start = end + 1;
    }
    return rows;
}

// Asking for more rows than there are joins those that exist, so a listing that is too short shows
// up as a text difference and not as a bad index.
std::string joined(const std::vector<std::string>& rows, size_t count) {
    std::string text;
    for (size_t i = 0; i < count && i < rows.size(); ++i) text += (i ? " " : "") + rows[i];
    return text;
}

TEST_F(NearestReports, EachKindListsItsSectorsNearestFirst) {
    struct Case {
        const char* what;
        AfterCommand (*command)(Session&);
        const char* first_line;
        const char* first_rows;
        size_t count;
        const char* last_row;
    };
    // Of 1000 sectors, 1 to 7 are explored, which leaves 993 unexplored. Sector 9 has warps as
    // well, which leaves 992 without. The ports are 1, 3, 4, 6 and 7; taking away class 0 (1 and
    // 6) and the known one (3) leaves 4 and 7.
    const Case cases[] = {
        {"nearest sectors", nearest_sectors_command, "Reporting sectors nearest to 1.\n",
         "1:0 2:1 3:1 4:2 6:2 5:3 8:4 7:? 9:? 10:?", 1000, "1000:?"},
        {"unexplored sectors", unexplored_sectors_command,
         "Reporting unexplored sectors nearest to 1.\n", "8:4 9:? 10:? 11:?", 993, "1000:?"},
        {"nearest ports", nearest_ports_command, "Reporting ports nearest to 1.\n",
         "1:0 3:1 4:2 6:2 7:?", 5, "7:?"},
        {"unknown status ports", unknown_status_ports_command,
         "Reporting ports with unknown status nearest to 1.\n", "4:2 7:?", 2, "7:?"},
        {"without warps", without_warps_command,
         "Reporting sectors without warp information nearest to 1.\n", "8:4 10:? 11:?", 992,
         "1000:?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        EXPECT_EQ(run(c.command, "1" + ENTER), 1);
        std::string out = after_prompt();
        EXPECT_EQ(out.find(c.first_line), 0u) << out.substr(0, 200);
        std::vector<std::string> rows = listing(out);
        // One more than the spaces in first_rows, the number of rows to compare: "4:2 7:?" has one
        // space and so two rows.
        size_t first =
            size_t(std::count(c.first_rows, c.first_rows + std::strlen(c.first_rows), ' ')) + 1;
        EXPECT_EQ(joined(rows, first), c.first_rows);
        EXPECT_EQ(rows.size(), c.count);
        // Stops the test here on an empty listing, since back() below needs at least one row.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back(), c.last_row);
        EXPECT_EQ(occurrences(out, " SCTR DIS "), 1);
        EXPECT_EQ(out.find("None were found."), std::string::npos);
    }
}

TEST_F(NearestReports, PortsIntoAReportFile) {
    note(3, "Cheap equipment");
    // The answers in order: the report with "*", the start sector, the offered file name, the
    // pause at the end, and leaving the menu.
    run_menu_keys("*p" + ENTER + "1" + ENTER + ENTER + ENTER + "q" + ENTER);
    // The same text is expected in the file and on the screen. It shows a note on a line of its
    // own below its sector, class 0 ports without any status, and port 7 listed although its
    // distance is unknown.
    const std::string body =
        "\n"
        " SCTR DIS       FLAGS                         PORT INFORMATION                 \n"
        " ---- --- ----------------- -------------------------------------------------\n"
        "    1   0 . . . . .. ... .. HFS  \n"
        "    3   1 . . . . .. ... .. BBS  F:  100 ( 50%) O:  200 ( 60%) E:  300 ( 70%)\n"
        "          Cheap equipment\n"
        "    4   2 . . . . .. ... .. SBB         ** PORT STATUS UNKNOWN **\n"
        "    6   2 . A . . .. ... .. HFS  \n"
        "    7 ??? . . . . .. ... .. BSB         ** PORT STATUS UNKNOWN **\n";
    EXPECT_EQ(report_file(), file_header("Nearest Ports", 1) + body);
    // The first line is for the screen alone.
    std::string t = script::transcript_plain();
    EXPECT_NE(t.find("Reporting ports nearest to 1.\n" + body), std::string::npos) << t;
    EXPECT_NE(t.find("Paused.  Press 'Enter' to return to the menu."), std::string::npos);
}

TEST_F(NearestReports, NoneFoundIsSaidOnTheScreenOnly) {
    // Sector 4 loses its port and 7 becomes known. The remaining ports are 3, also known, and the
    // class 0 ones in 1 and 6, so nothing qualifies.
    sector(4).flags &= uint16_t(~SF_PORT);
    sector(7).flags |= SF_PORT_KNOWN;
    run_menu_keys("*s" + ENTER + "1" + ENTER + ENTER + ENTER + "q" + ENTER);
    // The file is still created, and it holds the header alone.
    EXPECT_EQ(report_file(), file_header("Unknown Status Ports", 1));
    EXPECT_NE(script::transcript().find("Reporting ports with unknown status nearest to 1.\r\n"
                                        "\nNone were found.\r\n"),
              std::string::npos);
}

TEST_F(NearestReports, PageHoldsTheEntriesThatFitWithTheirNotes) {
    // The first page: the first line, the heading, then entries while they fit in 25 rows with
    // two kept free. Positions 19 and 20 of the walk are sectors 19 and 20.
    struct Case {
        const char* what;
        uint16_t noted;
        size_t note_length;
        size_t on_first_page;
    };
    // The first page has room for 20 rows of entries. A one-line note on the 20th makes it two
    // rows, so it moves to the next page. A note of 68 characters on the 19th fills rows 19 and
    // 20; one of 69 needs three rows, so the page ends after 18 entries.
    const Case cases[] = {
        {"no notes", 0, 0, 20},
        {"short note on the 20th", 20, 10, 19},
        {"68 characters fit on one line", 19, 68, 19},
        {"69 characters need two", 19, 69, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        // The session outlives each round of the loop, so a note from the case before would still
        // take up rows.
        active_session().notes().slot[19].reset();
        active_session().notes().slot[20].reset();
        if (c.noted) note(c.noted, std::string(c.note_length - 1, 'x') + "y");
        screen().rows = 25;
        // Answering "n" makes the command return 0, whereas a report that runs to its end returns
        // 1.
        EXPECT_EQ(run(nearest_sectors_command, "1" + ENTER + "n" + ENTER), 0);
        std::string out = after_prompt();
        size_t more = out.find("More? [Y/n/c] N");
        ASSERT_NE(more, std::string::npos);
        // Rows are counted up to the prompt and then in the whole output; equal numbers show that
        // nothing was listed after the refusal.
        EXPECT_EQ(listing(out.substr(0, more)).size(), c.on_first_page);
        EXPECT_EQ(listing(out).size(), c.on_first_page);  // nothing after "No"
    }
}

TEST_F(NearestReports, HeadingIsRepeatedAfterMoreOnTheScreenOnly) {
    screen().rows = 25;
    // After the file name come "y" for the second page and "n" at its end. No Enter for a pause
    // follows, because a stopped report goes straight back to the menu.
    run_menu_keys("*n" + ENTER + "1" + ENTER + ENTER + "y" + ENTER + "n" + ENTER + "q" + ENTER);
    std::string file = report_file();
    EXPECT_EQ(occurrences(file, " SCTR DIS "), 1);
    // The second page holds one entry more, as the line "Reporting sectors nearest to 1." is not
    // repeated there.
    EXPECT_EQ(listing(file).size(), 20u + 21u);
    EXPECT_EQ(file.find("Reporting"), std::string::npos);
    // The closing text is 17 characters long, counting the newline on either side.
    EXPECT_EQ(file.substr(file.size() - 17), "\nPartial report.\n");
    std::string t = script::transcript();
    EXPECT_NE(t.find("More? [Y/n/c] Y\r\n\r\n SCTR DIS       FLAGS"), std::string::npos);
    EXPECT_EQ(occurrences(t, " SCTR DIS "), 2);
    // A report stopped at "More?" returns to the menu without the pause.
    EXPECT_EQ(t.find("return to the menu"), std::string::npos);
}

TEST_F(NearestReports, SectorZeroEndsEveryCommandAtOnce) {
    struct Case {
        const char* what;
        AfterCommand (*command)(Session&);
    };
    const Case cases[] = {
        {"nearest sectors", nearest_sectors_command},
        {"unexplored sectors", unexplored_sectors_command},
        {"nearest ports", nearest_ports_command},
        {"unknown status ports", unknown_status_ports_command},
        {"without warps", without_warps_command},
        {"unexplored clusters", unexplored_clusters_command},
        {"full report", full_sector_report_command},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script::reset();
        // Set directly, because the commands run here without the menu's "*". With it on, the
        // missing file shows that sector 0 ends a command before a report file is opened.
        screen().to_file = true;
        EXPECT_EQ(run(c.command, "0" + ENTER), 0);
        EXPECT_EQ(after_prompt(), "");
        EXPECT_FALSE(report_file_exists());
    }
}

// ---- Unknown sectors -----------------------------------------------------------------------

class UnknownSectors : public SectorReportTest {
protected:
    // 1..970 in a ring of one-way warps; 971 lists warps that nobody leads to; 972 has none
    // of its own but 971 leads to it. 973..1000 are unknown.
    void ring_with_unknown_tail() {
        // The remainder closes the ring: 969 leads to 970, and 970 leads back to 1. Each of these
        // sectors has a warp of its own and one leading in.
        for (uint16_t s = 1; s <= 970; ++s) warps(s, {uint16_t(s % 970 + 1)});
        warps(971, {1, 972});
    }
};

// Both ends are included and no line is broken inside, so callers pass ranges of at most twelve
// numbers.
std::string numbers_line(unsigned from, unsigned to) {
    std::string line;
    for (unsigned s = from; s <= to; ++s) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "%6u", s);
        line += cell;
    }
    return line + "\n";
}

TEST_F(UnknownSectors, TwelveToALineAfterAnEmptyLine) {
    ring_with_unknown_tail();
    // This report asks for no sector, so the file name comes right after the menu choice.
    run_menu_keys("*k" + ENTER + ENTER + ENTER + "q" + ENTER);
    // Sectors 973 to 1000 are 28, which makes two full lines of twelve and one of four.
    const std::string body = "\n" + numbers_line(973, 984) + numbers_line(985, 996) +
                             numbers_line(997, 1000) +
                             "\nFound 28 sectors with unknown location.\n";
    // Sector 0 leaves the SECTOR line out of the header, since the report has no start sector.
    EXPECT_EQ(report_file(), file_header("Unknown sectors", 0) + body);
    EXPECT_NE(script::transcript_plain().find("Listing sectors whose location is unknown.\n" +
                                              body),
              std::string::npos);
}

TEST_F(UnknownSectors, ManyReferencesStillMakeASectorKnown) {
    // 256 warps lead into 1000, which lists none of its own.
    for (uint16_t s = 1; s <= 999; ++s) warps(s, {uint16_t(s % 999 + 1)});
    // The first 256 sectors keep their ring warp and gain one to 1000. That number of references
    // would wrap to zero in an eight-bit counter and make 1000 look unknown.
    for (uint16_t s = 1; s <= 256; ++s) warps(s, {uint16_t(s % 999 + 1), 1000});
    EXPECT_EQ(run(unknown_sectors_command, ""), 1);
    // With nothing to list, the empty line before the count follows the first line directly, and
    // there is no second empty line.
    EXPECT_EQ(
        script::transcript(),
        "Listing sectors whose location is unknown.\r\n\nFound 0 sectors with unknown location.\r\n");
}

TEST_F(UnknownSectors, PausesBeforeTheCountWhenThePageIsFull) {
    // The first line, the empty line, two lines of numbers and the last short line make five.
    ring_with_unknown_tail();
    struct Case {
        uint16_t rows;
        bool pause;
    };
    // The same five lines of output leave too little room for the count on 8 rows but enough on 9,
    // so the two cases stand on either side of the limit.
    for (const Case c : {Case{8, true}, Case{9, false}}) {
        SCOPED_TRACE(c.rows);
        script::reset();
        screen().rows = c.rows;
        // The Enter is scripted only where a pause is due. The result is 1 both times, because
        // this pause merely waits and cannot stop the report.
        EXPECT_EQ(run(unknown_sectors_command, c.pause ? ENTER : ""), 1);
        std::string t = script::transcript_plain();
        EXPECT_EQ(t.find("More?"), std::string::npos);
        // Comparing the search result with c.pause checks both directions: the pause must be
        // present with 8 rows and absent with 9.
        EXPECT_EQ(t.find(numbers_line(997, 1000) + "\nPaused.  Press 'Enter' to continue.\n"
                                                   "\nFound 28 sectors") != std::string::npos,
                  c.pause)
            << t;
    }
}

TEST_F(UnknownSectors, MoreStopsBetweenLinesOfNumbers) {
    // 3..1000 are unknown. The first page holds 21 lines of numbers after the first line and
    // the empty one, the next pages 23.
    warps(1, {2});
    screen().rows = 25;
    run_menu_keys("*k" + ENTER + ENTER + "y" + ENTER + "n" + ENTER + "q" + ENTER);
    std::string expected = "\n";
    for (unsigned line = 0; line < 21 + 23; ++line)
        expected += numbers_line(3 + 12 * line, 14 + 12 * line);
    EXPECT_EQ(report_file(), file_header("Unknown sectors", 0) + expected + "\nPartial report.\n");
    std::string t = script::transcript_plain();
    EXPECT_NE(t.find(numbers_line(243, 254) + "More? [Y/n/c] Y\n" + numbers_line(255, 266)),
              std::string::npos);
    EXPECT_NE(t.find(numbers_line(519, 530) + "More? [Y/n/c] N\n"), std::string::npos);
}

TEST_F(UnknownSectors, DamagedWarpListsAreReadWithinTheUniverse) {
    // A record that claims nine warps, names sectors beyond the universe and leaves a slot
    // empty; and one whose one-way bits run past its two warps.
    warps(5, {7, 1001, 0, 65535, 3, 2});
    // The record has six slots, so the count of nine must not lead a reader past the sixth. Of the
    // values stored there, only 7, 3 and 2 are sectors of this universe.
    sector(5).warp_count = 9;
    sector(5).one_way_mask = 0xFF;
    warps(6, {5, 7});
    sector(6).one_way_mask = 0xFF;
    // Count and masks were written directly into the records, so distances worked out before must
    // not be used again.
    invalidate_distances();

    EXPECT_EQ(run(unknown_sectors_command, ""), 1);
    std::string t = script::transcript_plain();
    EXPECT_NE(t.find("     1     4     8     9    10"), std::string::npos) << t.substr(0, 400);
    // Known are 5 and 6 by their own warps and 2, 3 and 7 as targets: five in all, which leaves
    // 995.
    EXPECT_NE(t.find("Found 995 sectors with unknown location."), std::string::npos);

    script::reset();
    EXPECT_EQ(run(unexplored_clusters_command, "5" + ENTER), 1);
    t = after_prompt();
    // Sector 5 counts 7, 3 and 2, while 0, 1001 and 65535 add nothing. Sector 6 counts only 7,
    // because 5 is explored, and nothing leads to 6 from the start.
    EXPECT_NE(t.find("     5              3        3          0\n"
                     "     6              1        1        ???\n"),
              std::string::npos)
        << t;

    script::reset();
    EXPECT_EQ(run(nearest_sectors_command, "5" + ENTER), 1);
    // Neighbours at the same distance come out by number and not in the slot order 7, 3, 2.
    EXPECT_EQ(joined(listing(after_prompt()), 4), "5:0 2:1 3:1 7:1");
}

// ---- Unexplored clusters -------------------------------------------------------------------

class ClusterReport : public SectorReportTest {};

const char* const CLUSTER_HEADING =
    "                Adjacent Unexplored\n"
    " Sector  Port    Number  W/O Warps    Dist\n"
    " ------  ----    ------  ---------    ----\n";

TEST_F(ClusterReport, MostUnexploredNeighboursFirstThenNearest) {
    // Explored 1..8; 10 is unexplored with warps 1 and 4; 11 and 12 have no warps. 5 and 6
    // cannot be reached from 1. 8 lists 11 twice.
    warps(1, {2, 10});
    warps(2, {1, 3, 11, 7, 8});
    warps(3, {2, 4, 11, 12});
    sector(3).flags |= SF_PORT;
    sector(3).port_class = 2;
    warps(4, {3, 10, 12});
    warps(5, {6, 10, 11});
    warps(6, {5, 12});
    warps(7, {2, 12});
    warps(8, {2, 11, 11});
    warps(10, {1, 4});
    // Sector 10 counts as unexplored but not as one without warps. The walk still passes through
    // it, so 4 is 2 hops away by way of 10 instead of 3 by way of 2 and 3. It has no row itself,
    // as 1 and 4 are explored.
    sector(10).flags &= uint16_t(~SF_EXPLORED);
    derive_one_way();
    run_menu_keys("*x" + ENTER + "1" + ENTER + ENTER + ENTER + "q" + ENTER);
    // Sectors 3 and 8 tie on all counts and on distance, so the number decides; 8 reaches two by
    // listing 11 twice. Sector 4 precedes 5 by distance alone. Sector 1 comes last although it is
    // the start, because its only unexplored neighbour has warps and that count ranks before
    // distance.
    const std::string rows =
        "     3    BSB       2        2          2\n"
        "     8              2        2          2\n"
        "     4              2        1          2\n"
        "     5              2        1        ???\n"
        "     2              1        1          1\n"
        "     7              1        1          2\n"
        "     6              1        1        ???\n"
        "     1              1        0          0\n";
    EXPECT_EQ(report_file(), file_header("Unexplored clusters", 1) + "\n" + CLUSTER_HEADING + rows);
    std::string t = script::transcript_plain();
    EXPECT_NE(t.find(CLUSTER_HEADING + rows + "\nPaused."), std::string::npos) << t;
    EXPECT_NE(script::written_in(WHITE).find("                Adjacent Unexplored\r\n"),
              std::string::npos);
}

TEST_F(ClusterReport, NothingUnexploredNextToAnyKnownSectorBeginsNoReport) {
    warps(1, {2});
    warps(2, {1});
    // One Enter fewer than for a report that is written: it answers the pause, as no file name is
    // asked for when there is nothing to list.
    run_menu_keys("*x" + ENTER + "1" + ENTER + ENTER + "q" + ENTER);
    std::string t = script::transcript();
    // The message is followed by the menu's pause, so it can be read before the menu is drawn
    // again.
    EXPECT_NE(t.find("No sectors were found that have adjacent unexplored sectors.\r\n"
                     "\r\nPaused.  Press 'Enter' to return to the menu."),
              std::string::npos);
    EXPECT_EQ(t.find("Enter report filename"), std::string::npos);
    EXPECT_FALSE(report_file_exists());
}

TEST_F(ClusterReport, HeadingIsRepeatedAfterMoreOnTheScreenOnly) {
    // 50 sectors, each next to one unexplored sector without warps; 20 rows fill a page.
    for (uint16_t s = 1; s <= 50; ++s) warps(s, {uint16_t(500 + s)});
    derive_one_way();
    screen().rows = 25;
    run_menu_keys("*x" + ENTER + "1" + ENTER + ENTER + "y" + ENTER + "n" + ENTER + "q" + ENTER);
    std::string file = report_file();
    EXPECT_EQ(occurrences(file, "Adjacent Unexplored"), 1);
    EXPECT_EQ(occurrences(file, "        ???\n"), 39);
    EXPECT_NE(file.find("    40              1        1        ???\n\nPartial report.\n"),
              std::string::npos);
    std::string t = script::transcript_plain();
    // The second page begins with an empty line and the heading, and then goes on with row 21, so
    // no row is lost or repeated at the break.
    EXPECT_NE(t.find("    20              1        1        ???\nMore? [Y/n/c] Y\n\n" +
                     std::string(CLUSTER_HEADING) + "    21 "),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("    40              1        1        ???\nMore? [Y/n/c] N\n"),
              std::string::npos);
}

// ---- Full report on a sector ---------------------------------------------------------------

class FullReport : public SectorReportTest {
protected:
    // Sector 20 with six warps, two of them one-way (23 and 26 do not lead back). One-way
    // warps lead into it from 30, from both slots of 31 and from 40; 21's one-way warp goes
    // to 23 instead, and 22's to 30.
    void SetUp() override {
        SectorReportTest::SetUp();
        warps(20, {21, 22, 23, 24, 25, 26});
        warps(21, {20, 23});
        warps(22, {30, 20});
        warps(24, {20});
        warps(25, {20});
        warps(30, {20});
        warps(31, {20, 20});
        warps(40, {20});
        // Must come after the last warp is laid, since whether a warp is one-way depends on the
        // warps of the sector it leads to.
        derive_one_way();
    }
};

TEST_F(FullReport, EverythingKnownAboutASector) {
    SectorRecord& s = sector(20);
    // Equipment has no sells flag, so it is expected as "Buying", while fuel and organics are
    // "Selling".
    s.flags |= SF_AVOID | SF_SPACE_LANE | SF_DEAD_END | SF_PORT | SF_PORT_KNOWN | SF_SELLS_FUEL |
               SF_SELLS_ORGANICS;
    s.dead_end_depth = 3;
    s.fighters = 1500;
    s.fighter_mode = 'T';
    s.mines = 12;
    s.port_class = 4;
    s.fuel_qty = 1234;
    s.fuel_pct = 56;
    s.organics_qty = 2345;
    s.organics_pct = 7;
    s.equipment_qty = 45;
    s.equipment_pct = 100;
    // Stored as year, month, day and shown as day and month without the year: 02/03 is the second
    // of March.
    s.busted_date = {1993, 3, 2};
    // Too long for one line, so it has to break between words, and the second line starts under
    // the text and not under the label.
    note(
        20,
        "Trade here on the way back from the dock; the owner buys fuel cheap and the guards are quiet at dawn.");
    run_menu_keys("*f" + ENTER + "20" + ENTER + ENTER + ENTER + "q" + ENTER);
    // Warps stand in slot order with the mark in front of the one-way ones, 23 and 26. Sector 31
    // appears twice among the back doors, once for each of its slots, and 21 and 22 are absent
    // because their warps to 20 are answered from there.
    const std::string body =
        "\nExplored sector.\n"
        "    Warps out:      21     22  \xC2\xBB  23     24     25  \xC2\xBB  26  (\xC2\xBB = one way)\n"
        "Back doors in:      30     31     31     40\n"
        "\n"
        "        Avoid: YES               Deployed fighters: 1500 Toll\n"
        "   Space lane: YES               Deployed mines   : 12\n"
        "     Dead end: YES\n"
        "     DE depth: 3\n"
        "\n"
        "   Port class: 4\n"
        "  Date busted: 02/03\n"
        "Port products: Fuel Ore   Selling  1234   56%\n"
        "               Organics   Selling  2345    7%\n"
        "               Equipment  Buying     45  100%\n"
        "\n"
        "NOTE:   Trade here on the way back from the dock; the owner buys fuel cheap\n"
        "        and the guards are quiet at dawn.\n";
    EXPECT_EQ(report_file(), file_header("Full report on a sector", 20) + body);
    std::string t = script::transcript_plain();
    // The title and its underline are expected on the screen only; the comparison above shows that
    // the file goes from its header straight to the body.
    EXPECT_NE(t.find("Full Report for Sector   20:\n============================\n" + body +
                     "\nPaused."),
              std::string::npos)
        << t;
    EXPECT_NE(script::written_in(LIGHTRED).find(
                  "Full Report for Sector   20:\r\n============================\r\n"),
              std::string::npos);
}

TEST_F(FullReport, EachFactInItsPlace) {
    struct Case {
        const char* what;
        uint16_t sector;
        void (*set)(SectorRecord&);
        const char* shows;
    };
    // Each case changes at most one record and looks for a fragment of the report. The back door
    // case sets the flag although no one-way warp leads to 27, and expects the label with nothing
    // after it; "NONE" appears only when the flag is absent.
    const Case cases[] = {
        {"no one-way warps", 21, [](SectorRecord& s) { s.one_way_mask = 0; },
         "    Warps out:      20     23\nBack doors in:  NONE\n\n"},
        {"warps unknown", 27, [](SectorRecord&) {},
         "\nUnexplored sector.\n    Warps out:  UNKNOWN\n"},
        {"back door that nothing leads into any more", 27,
         [](SectorRecord& s) { s.flags |= SF_BACK_DOOR; }, "Back doors in: \n\n"},
        {"nothing deployed", 21, [](SectorRecord&) {},
         "        Avoid: NO                Deployed fighters: NONE\n"
         "   Space lane: NO                Deployed mines   : NONE\n"
         "     Dead end: NO\n\nThere is no port in the sector.\n\nThere is no note for this sector.\n"},
        {"defensive", 21,
         [](SectorRecord& s) {
             s.fighters = 1;
             s.fighter_mode = 'D';
         },
         "fighters: 1 Defensive\n"},
        {"offensive", 21,
         [](SectorRecord& s) {
             s.fighters = 2;
             s.fighter_mode = 'O';
         },
         "fighters: 2 Offensive\n"},
        {"mode undetermined", 21,
         [](SectorRecord& s) {
             // A mode other than the letters for toll, defensive and offensive is shown as
             // "?mode?", and the number of fighters still appears.
             s.fighters = 3;
             s.fighter_mode = '?';
         },
         "fighters: 3 ?mode?\n"},
        {"class 0", 21,
         [](SectorRecord& s) {
             // Even with the known flag set, a class 0 port gets the fixed text and no product
             // lines with quantities.
             s.flags |= SF_PORT | SF_PORT_KNOWN;
             s.port_class = 0;
         },
         "   Port class: 0\n  Date busted: NONE\nPort products: Holds/Fighters/Shields\n\nThere is no note"},
        {"stardock", 21,
         [](SectorRecord& s) {
             s.flags |= SF_PORT | SF_STARDOCK;
             s.port_class = 9;
         },
         "   Port class: 9  STARDOCK\n"},
        {"status unknown", 21,
         [](SectorRecord& s) {
             // SF_PORT_KNOWN is missing, so the stored quantity 999 must not appear. The direction
             // of trade is still shown, and it follows the sells flags: organics alone has one.
             s.flags |= SF_PORT | SF_SELLS_ORGANICS;
             s.port_class = 5;
             s.fuel_qty = 999;
         },
         "Port products: Fuel Ore   Buying   ** STATUS UNKNOWN **\n"
         "               Organics   Selling  ** STATUS UNKNOWN **\n"
         "               Equipment  Buying   ** STATUS UNKNOWN **\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the universe anew, which undoes the edit of the case before. Without it the mask
        // cleared in the first case would stay cleared for the later cases on sector 21.
        SetUp();
        c.set(sector(c.sector));
        EXPECT_EQ(run(full_sector_report_command, std::to_string(c.sector) + ENTER), 1);
        std::string t = after_prompt();
        EXPECT_NE(t.find(c.shows), std::string::npos) << t;
    }
}

TEST_F(FullReport, ShortNoteFollowsItsLabel) {
    note(21, "Stardock nearby");
    EXPECT_EQ(run(full_sector_report_command, "21" + ENTER), 1);
    std::string t = after_prompt();
    const std::string end = "in the sector.\n\nNOTE:   Stardock nearby\n";
    // Needed before the subtraction below, which would wrap around for a text shorter than the
    // expected end.
    ASSERT_GE(t.size(), end.size());
    EXPECT_EQ(t.substr(t.size() - end.size()), end) << t;
}

TEST_F(FullReport, DamagedWarpListShowsTheSixSlotsAsStored) {
    warps(5, {7, 1001, 0, 65535, 3, 2});
    sector(5).warp_count = 9;
    // Bit 1 marks the second slot, so 1001 gets the mark although it lies outside the universe.
    // The masks are set by hand here, and derive_one_way is not called because it would work them
    // out afresh.
    sector(5).one_way_mask = 0x02;
    warps(6, {5, 7});
    sector(6).one_way_mask = 0xC0;  // bits past its warps mark nothing
    // Sector 6 does lead to 5, but from slot 0, whose bit is not set in 0xC0. No back door can be
    // listed, so the label stands alone.
    sector(5).flags |= SF_BACK_DOOR;
    struct Case {
        uint16_t sector;
        const char* shows;
    };
    // The literal is split after the mark because a hexadecimal escape takes in every hex digit
    // that follows, and the digits of 1001 would become part of it. Sector 6 has no marked warp,
    // so its line ends without the legend.
    for (const Case c : {Case{5,
                              "    Warps out:       7  \xC2\xBB"
                              "1001      0   65535      3      2  (\xC2\xBB = one way)\n"
                              "Back doors in: \n\n"},
                         Case{6, "    Warps out:       5      7\n"}}) {
        SCOPED_TRACE(c.sector);
        script::reset();
        EXPECT_EQ(run(full_sector_report_command, std::to_string(c.sector) + ENTER), 1);
        EXPECT_NE(after_prompt().find(c.shows), std::string::npos) << after_prompt();
    }
}

}  // namespace
