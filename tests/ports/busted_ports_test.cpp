// The busted ports report: its lines with and without the game's clearing cycle, busts listed
// whatever the date, and its pages.
#include "ports/ports_fixture.h"

#include <string>

#include "ports/busted_ports.h"
#include "session/session.h"
#include "support/scripted_console.h"
#include "ui/screen.h"

namespace {

// Comes first in the report, whether the cycle dates or the warning follow it.
const std::string OPENING =
    "\nBusted names in the game's port records are\n"
    "cleared during maintenance in 14 day cycles.\n\n";
const std::string HEADING =
    " SCTR   Port   Busted\n"
    " ----   ----   ------\n";

class BustedTest : public PortsTest {
public:
    // The arguments are month and day, but GameDate takes year, day, month: bust(700, 9, 12, 30)
    // stores {1993, 30, 12} and is listed as 12/30.
    void bust(uint16_t s, uint8_t port_class, uint8_t month, uint8_t day) {
        port(s, port_class);
        sector(s).busted_date = GameDate{1993, day, month};
    }
    // Writes both dates into the header of the active game. A test that does not call it gets the
    // report's warning about an unknown cycle.
    void cycle(GameDate last, GameDate next) {
        active_session().image().header.last_clear = last;
        active_session().image().header.next_clear = next;
    }
};

TEST_F(BustedTest, ListsEveryBustWithTheClearingCycle) {
    // Busts long before the clock's date are still listed: clearing them is not the report's.
    bust(700, 9, 12, 30);
    // Entered after sector 700 but listed before it: the report goes by sector number and not by
    // date.
    bust(12, 2, 3, 10);
    bust(13, 3, 1, 2);
    // The list shows no year, so this bust of 1990 reads 01/02 like any other.
    sector(13).busted_date.year = 1990;
    // Day before month again: 1 and 15 March, printed as 03/01 and 03/15.
    cycle({1993, 1, 3}, {1993, 15, 3});
    EXPECT_EQ(run(busted_ports_command, ""), 1);
    EXPECT_EQ(script::transcript_plain(), OPENING +
                                              "Last clear: 03/01\n"
                                              "Next clear: 03/15\n\n" +
                                              HEADING +
                                              "   12   BSB    03/10\n"
                                              "   13   SBB    01/02\n"
                                              "  700   BBB    12/30\n"
                                              "\nFound 3 busted ports.\n");
    // Only the two heading lines are white. This text keeps the carriage returns that
    // transcript_plain leaves out.
    EXPECT_EQ(script::written_in(WHITE), " SCTR   Port   Busted\r\n ----   ----   ------\r\n");
}

TEST_F(BustedTest, WithoutBustsOrCycle) {
    // An empty list is still a finished report, with its heading, a count of 0 and the result 1.
    EXPECT_EQ(run(busted_ports_command, ""), 1);
    EXPECT_EQ(script::transcript_plain(),
              OPENING +
                  "WARNING: The game cycle is unknown.  ORBITEER can not determine when the\n"
                  "         clearing takes place.  You need to have a View Game Status report\n"
                  "         in a capture file for ORBITEER to extract information from.\n\n" +
                  HEADING + "\nFound 0 busted ports.\n");
}

TEST_F(BustedTest, PagesRepeatTheHeadingOnTheScreenOnly) {
    // 8 lines before the first bust; a page of 14 rows holds 4 busts before "More?".
    screen().rows = 14;
    cycle({1993, 1, 3}, {1993, 15, 3});
    // Six busts: four fill the first page and two are left for the second.
    for (uint16_t s = 21; s <= 26; ++s) bust(s, 1, 3, 2);
    screen().to_file = true;
    EXPECT_EQ(run(busted_ports_command, "\ry\r"), 1);
    const std::string t = script::transcript_plain();
    // Once at the start and once after "More?" is answered with Y. In the file the lines of
    // sectors 24 and 25 follow each other directly, without prompt or heading.
    EXPECT_EQ(occurrences(t, HEADING), 2);
    EXPECT_NE(t.find("   24   BBS    03/02\nMore? [Y/n/c] Y\n\n" + HEADING + "   25   BBS"),
              std::string::npos)
        << t;
    const std::string file = report_file();
    EXPECT_EQ(occurrences(file, HEADING), 1) << file;
    EXPECT_NE(file.find("   24   BBS    03/02\n   25   BBS    03/02\n"), std::string::npos);
    EXPECT_NE(file.find("\nFound 6 busted ports.\n"), std::string::npos);

    // A full page before the count line pauses; "More?" answered No stops the report.
    SetUp();
    screen().rows = 14;
    cycle({1993, 1, 3}, {1993, 15, 3});
    for (uint16_t s = 21; s <= 24; ++s) bust(s, 1, 3, 2);
    EXPECT_EQ(run(busted_ports_command, "\r"), 1);
    EXPECT_NE(script::transcript_plain().find("03/02\n\nPaused.  Press 'Enter' to continue.\n"
                                              "\nFound 4 busted ports.\n"),
              std::string::npos)
        << script::transcript_plain();
    // A fifth bust no longer fits on the page, so "More?" now comes in place of the pause.
    // Answering n returns 0 and leaves out the count line.
    bust(25, 1, 3, 2);
    // Empties the transcript, which would otherwise still hold the "Found" line of the run before.
    script::reset();
    EXPECT_EQ(run(busted_ports_command, "n\r"), 0);
    EXPECT_EQ(script::transcript_plain().find("Found"), std::string::npos);
}

}  // namespace
