// The deployed fighter and mine scans, extracted from small capture files.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "capture/capture_fixture.h"
#include "session/session.h"
#include "ui/screen.h"

namespace {

// The tests put fighters and mines into the records, run the extraction over a small capture, and
// compare the listing, the records and the known marks in the summary record. A scan replaces the
// whole deployment: a sector it leaves out loses its own, either when the next listed sector is
// read or, after the last one, at the total line. A scan that stops early therefore leaves the
// later sectors as they were. Sector numbers have to rise from line to line, with some room for a
// repeated line. Records live in the active session, so a test that extracts several captures
// calls fresh() between them.
const std::string RULE = "------  ----------------------------------------------------\n";
const std::string TITLE = "                       Deployed  Fighter  Scan\n";
// The column titles: a blank line, the headings and a rule, each read as sector 0.
const std::string HEADINGS =
    "\n"
    " Sector    Fighters    Personal/Corp   Mode\n"
    " ==========================================\n";

// Adds a way to set up a deployment directly in the records, as if an earlier scan had stored it.
class ScanExtraction : public CaptureTest {
protected:
    // Sets count and mode together, because a sector has either both or neither. The known mark in
    // the summary record is left alone, so a test that needs it sets it itself.
    void deploy(int i, uint16_t fighters, char mode) {
        sector(i).fighters = fighters;
        sector(i).fighter_mode = mode;
    }
};

TEST_F(ScanExtraction, FighterScanReplacesTheDeployment) {
    deploy(3, 40, 'D');   // below the first line: lost
    deploy(10, 60, 'D');  // listed again: not new
    deploy(12, 5, 'O');   // between two lines: lost
    deploy(900, 9, 'T');  // after the last line: lost at the total
    std::string listing = extract("Command [TL=00:00:00]:[100] (?=Help)? G\n" + TITLE + HEADINGS +
                                  "     5        1,234  Personal         Defensive\n"
                                  "    10           50  Corp             Offensive\n"
                                  "    20          100  Personal         Charge\n"
                                  "    30            7  Personal         Quasar\n"
                                  "                 1,391 Total\n");
    // Changes come out in rising sector order, lost and new mixed, because the sectors skipped
    // between two lines are examined before the later line's own sector. Sector 12, for instance,
    // is lost when the line for 20 is read. Sector 10 gets no message: it had fighters before,
    // even though its count and mode change.
    EXPECT_EQ(listing,
              "(   2)  Found deployed fighter scan.\n"
              "          Lost fighters in sector    3.\n"
              "          New fighters in sector    5.\n"
              "          Lost fighters in sector   12.\n"
              "          New fighters in sector   20.\n"
              "          New fighters in sector   30.\n"
              "          Lost fighters in sector  900.\n"
              "(  10)    End of deployed fighter scan.\n"
              "(  11)  END OF FILE\n");
    struct Expect {
        int sector;
        uint16_t fighters;
        char mode;
    };
    // Charge is stored as T, not by its first letter, and an unknown mode word such as Quasar as a
    // question mark. A lost sector has its mode cleared along with its count.
    const Expect expected[] = {{3, 0, 0},      {5, 1234, 'D'}, {10, 50, 'O'}, {12, 0, 0},
                               {20, 100, 'T'}, {30, 7, '?'},   {900, 0, 0}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.sector);
        EXPECT_EQ(sector(e.sector).fighters, e.fighters);
        EXPECT_EQ(sector(e.sector).fighter_mode, e.mode);
    }
    // A finished scan marks the fighters as known, which deploy() did not do.
    EXPECT_EQ(fighters_known(active_session().image()), 1);
    EXPECT_TRUE(main_universe().modified());
    // The screen gets CR LF line ends, while the listing compared above has plain ones.
    EXPECT_NE(script::transcript().find("(   2)  Found deployed fighter scan.\r\n"),
              std::string::npos);
    // The log holds the same listing.
    EXPECT_NE(read_file_text(active_session().paths.log).find(RULE + listing), std::string::npos);
}

TEST_F(ScanExtraction, NoFightersDeployedClearsEverySector) {
    // Sectors 1 and 1000 are the two ends of the range, so a clearing loop that is off by one at
    // either end fails here.
    deploy(1, 10, 'D');
    deploy(1000, 10, 'O');
    // The mark starts as known, so the 0 expected at the end shows that the scan took it back.
    summary_record(active_session().image()).fighters = 1;
    EXPECT_EQ(extract(TITLE + "\nNo fighters deployed\n"),
              "(   1)  Found deployed fighter scan.\n"
              "(   3)    No fighters deployed.\n"
              "          Lost fighters in sector    1.\n"
              "          Lost fighters in sector 1000.\n"
              "(   3)    End of deployed fighter scan.\n"
              "(   4)  END OF FILE\n");
    EXPECT_EQ(sector(1).fighters, 0);
    EXPECT_EQ(sector(1).fighter_mode, 0);
    EXPECT_EQ(sector(1000).fighters, 0);
    EXPECT_EQ(fighters_known(active_session().image()), 0);
}

// Covers the bad input a scan meets: a wrong sector number ends it, while a wrong count is only
// warned about and replaced by 1. What was stored before a stop is kept.
TEST_F(ScanExtraction, FighterLinesThatStopOrWarn) {
    struct Case {
        const char* what;
        std::string lines;  // after the title (line 1)
        std::string listing;
        std::vector<std::pair<int, uint16_t>> fighters;  // sector, count afterwards
    };
    const std::string found = "(   1)  Found deployed fighter scan.\n";
    // Follows the error on a line of its own without a line number, as it belongs to the same
    // capture line.
    const std::string stop =
        "                       Terminating deployed fighter scan processing.\n";
    // Up to three lines that read as sector 0 are skipped, before or among the data, and the
    // fourth is an error. Counts from 1 to 30,000 are taken as they are. A comma multiplies what
    // stands before it by a thousand, so "3," gives 3000. Numbers are judged before they are
    // narrowed: 65537 would wrap to 1 in 16 bits, yet it is reported in full. In the repeated case
    // the second line for 7 raises the previous sector to 8, so the third one is refused.
    const Case cases[] = {
        {"sector below the previous one",
         "  10 5 P D\n   8 5 P D\n  20 5 P D\n Total\n",
         found +
             "          Lost fighters in sector    6.\n"
             "          New fighters in sector   10.\n"
             "(   3)    ** ERROR ** Sector 8 is less than previous sector 10.\n" +
             stop,
         {{8, 0}, {10, 5}, {20, 0}, {900, 9}}},
        {"sector above 1000",
         "1001 5 P D\n",
         found + "(   2)    ** ERROR ** Invalid sector 1001.\n" + stop,
         {{900, 9}}},
        {"a sector number too large for 16 bits does not wrap",
         "65537 5 P D\n",
         found + "(   2)    ** ERROR ** Invalid sector 65537.\n" + stop,
         {{1, 0}, {900, 9}}},
        {"a fourth title line before any sector",
         HEADINGS + "  00  250  Personal  Defensive\n  5 5 P D\n",
         found + "(   5)    ** ERROR ** Invalid sector 0.\n" + stop,
         {{5, 0}, {900, 9}}},
        {"a title line among the data is skipped",
         "\n   5 5 P D\n\n   7 5 P D\n Total\n",
         found + "          New fighters in sector    5.\n"
                 "          Lost fighters in sector    6.\n"
                 "          New fighters in sector    7.\n"
                 "          Lost fighters in sector  900.\n"
                 "(   6)    End of deployed fighter scan.\n",
         {{5, 5}, {7, 5}, {900, 0}}},
        {"a fourth title line after the data",
         HEADINGS + "   5 5 P D\n-----\n",
         found +
             "          New fighters in sector    5.\n"
             "(   6)    ** ERROR ** Sector 0 is less than previous sector 5.\n" +
             stop,
         {{5, 5}, {900, 9}}},
        {"invalid counts become 1",
         "   5 0 P D\n   6 30,001 P D\n   7 65537 P D\n   8 30,000 P D\n   9 3, P D\n Total\n",
         found + "          New fighters in sector    5.\n"
                 "(   2)    WARNING: Sector 5 has an invalid number (0) of fighters.\n"
                 "                   Using 1 fighter.\n"
                 "(   3)    WARNING: Sector 6 has an invalid number (30001) of fighters.\n"
                 "                   Using 1 fighter.\n"
                 "          New fighters in sector    7.\n"
                 "(   4)    WARNING: Sector 7 has an invalid number (65537) of fighters.\n"
                 "                   Using 1 fighter.\n"
                 "          New fighters in sector    8.\n"
                 "          New fighters in sector    9.\n"
                 "          Lost fighters in sector  900.\n"
                 "(   7)    End of deployed fighter scan.\n",
         {{5, 1}, {6, 1}, {7, 1}, {8, 30000}, {9, 3000}}},
        // A repeated line is stored again and raises the previous sector by one; the sector
        // after it is still examined.
        {"a sector listed twice",
         "   5 5 P D\n   5 6 P D\n   7 5 P D\n   7 5 P D\n   7 5 P D\n",
         found +
             "          New fighters in sector    5.\n"
             "          Lost fighters in sector    6.\n"
             "          New fighters in sector    7.\n"
             "(   6)    ** ERROR ** Sector 7 is less than previous sector 8.\n" +
             stop,
         {{5, 6}, {6, 0}, {7, 5}}},
        {"the end of the file inside the scan",
         "   5 5 P D\n",
         found + "          New fighters in sector    5.\n"
                 "(   3)  END OF FILE\n"
                 "** ERROR **  Unexpected file error during deployed fighter scan.\n",
         {{5, 5}, {900, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case stored; the deployments have to come after it.
        fresh();
        // Sector 6 lies next to the sectors most cases list, so it shows whether a skipped sector
        // is cleared. Sector 900 lies after all of them: it drops to 0 only if the total line is
        // reached and keeps its 9 after a stop.
        deploy(6, 2, 'D');
        deploy(900, 9, 'T');
        std::string listing = extract(TITLE + c.lines);
        // The expected texts leave out the closing END OF FILE line, except where the file ends
        // inside the scan and an error follows it.
        EXPECT_EQ(without_end_of_file(listing), c.listing);
        for (auto [i, count] : c.fighters) EXPECT_EQ(sector(i).fighters, count) << "sector " << i;
        // The fighters count as known even if the scan stopped before storing a sector. The mode
        // has to stay 0, since title lines read as sector 0 must not be stored in the summary
        // record.
        const SectorRecord& summary = summary_record(active_session().image());
        EXPECT_EQ(summary.fighters, 1);
        EXPECT_EQ(summary.fighter_mode, 0);
    }
}

TEST_F(ScanExtraction, MineScan) {
    // Sector 4 is missing from the scan and sector 50 is listed again with another count, so the
    // first is reported lost and the second changes without a message.
    sector(4).mines = 3;
    sector(4).fighters = 8;  // a mine scan leaves fighters alone
    sector(4).fighter_mode = 'D';
    sector(50).mines = 10;
    std::string listing = extract(
        "                        Deployed  Mine  Scan\n\n Sector   Mines   Personal/Corp\n"
        " ============================\n"
        "     7      99   Personal\n"
        "    50     100   Corp\n"
        "    60       2   Corp\n"
        "               201 Total\n");
    EXPECT_EQ(listing,
              "(   1)  Found deployed mine scan.\n"
              "          Lost mines in sector    4.\n"
              "          New mines in sector    7.\n"
              "          New mines in sector   60.\n"
              "(   8)    End of deployed mine scan.\n"
              "(   9)  END OF FILE\n");
    EXPECT_EQ(sector(4).mines, 0);
    EXPECT_EQ(sector(4).fighters, 8);
    EXPECT_EQ(sector(4).fighter_mode, 'D');
    EXPECT_EQ(sector(7).mines, 99);
    EXPECT_EQ(sector(50).mines, 100);  // today's games allow more than 99
    EXPECT_EQ(sector(60).mines, 2);
    EXPECT_EQ(mines_known(active_session().image()), 1);

    // Without this the mines just stored in sectors 7, 50 and 60 would be reported lost as well.
    fresh();
    sector(4).mines = 3;
    EXPECT_EQ(extract("Deployed  Mine  Scan\nNo mines deployed\n"),
              "(   1)  Found deployed mine scan.\n"
              "(   2)    No mines deployed.\n"
              "          Lost mines in sector    4.\n"
              "(   2)    End of deployed mine scan.\n"
              "(   3)  END OF FILE\n");
    EXPECT_EQ(sector(4).mines, 0);
    EXPECT_EQ(mines_known(active_session().image()), 0);
}

// The warning and its "Using 1 fighter." line are kept together: with one line left on the screen,
// the pause comes before the warning and not between its two lines.
TEST_F(ScanExtraction, TwoLineWarningPausesWhenOnlyOneLineIsLeft) {
    screen().rows = 7;  // room for 5 status lines: the heading, two lines, then the warning
    // The carriage return is the key press that answers the pause.
    std::string listing = extract(TITLE + "   5 0 P D\n Total\n", "\r");
    // No key is left over, so the listing did stop and wait for it.
    EXPECT_EQ(script::pending(), 0);
    EXPECT_NE(listing.find("          New fighters in sector    5.\n\n"
                           "Paused.  Press 'Enter' to continue."),
              std::string::npos)
        << listing;
    EXPECT_LT(listing.find("Paused."), listing.find("WARNING: Sector 5"));
}

// Scans built from random fragments may be refused or misread, but they must not leave a record in
// a state that no scan could produce.
TEST_F(ScanExtraction, RandomLinesKeepTheRecordsSound) {
    // The fragments join without separators, so digits can grow into longer numbers. 65537 and
    // 4294967296 are just past what 16 and 32 bits hold. The NUL is built by count, because a
    // string made from a literal would end before it.
    const std::string pieces[] = {" ",
                                  "   ",
                                  "\t",
                                  "0",
                                  "7",
                                  "12",
                                  "999",
                                  "1000",
                                  "1001",
                                  "65537",
                                  "4294967296",
                                  ",",
                                  ",5",
                                  "1,",
                                  " Total",
                                  "Personal",
                                  "Defensive",
                                  "Offensive",
                                  "Charge",
                                  "=====",
                                  "%",
                                  std::string(1, '\0'),
                                  "No fighters deployed",
                                  "No mines deployed"};
    // The seed is fixed and the numbers are used straight from the generator, so every run builds
    // the same captures and a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        fresh();
        // A copy, since the extraction changes the record itself.
        SectorRecord summary_before = summary_record(active_session().image());
        std::string capture;
        for (int line = 0; line < 80; ++line) {
            // About one line in six gets a scan title in front of it, so scans also start while
            // another is still running.
            if (random() % 6 == 0) capture += random() % 2 ? TITLE : "Deployed  Mine  Scan\n";
            for (int k = int(random() % 7); k > 0; --k)
                capture += pieces[random() % std::size(pieces)];
            // About one line in twelve has no end and runs on into the next one or into a title.
            if (random() % 12) capture += "\n";
        }
        extract(capture);
        SectorRecord summary = summary_record(active_session().image());
        EXPECT_LE(summary.fighters, 1);
        EXPECT_LE(summary.mines, 1);
        // The two known marks may change. Putting the old values into the copy lets a single
        // comparison of all bytes show that nothing else in the summary record did.
        summary.fighters = summary_before.fighters;
        summary.mines = summary_before.mines;
        EXPECT_EQ(std::memcmp(&summary, &summary_before, sizeof summary), 0);
        // Starts at 1 because record 0 is the summary, checked above.
        for (int i = 1; i <= CLASSIC_SECTORS; ++i) {
            const SectorRecord& s = sector(i);
            ASSERT_LE(s.fighters, 30000) << "sector " << i;
            ASSERT_LE(s.mines, 99) << "sector " << i;
            ASSERT_EQ(s.fighters == 0, s.fighter_mode == 0) << "sector " << i;
            // A mode of 0 is left to the check above; strchr would find it anyway, as the end of
            // its own text.
            if (s.fighter_mode) {
                ASSERT_NE(std::strchr("DOT?", s.fighter_mode), nullptr);
            }
        }
    }
}

}  // namespace
