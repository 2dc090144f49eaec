// Captures from today's game servers and terminal programs: colour codes, carriage returns,
// chat in the middle of the screens, listings of the known sectors only, scans in any order
// with abbreviated counts, padded lines, wrapped avoid lists and today's status screen.
#include <string>
#include <vector>

#include "capture/capture_fixture.h"
#include "capture/reader.h"
#include "capture/source.h"
#include "platform/files.h"
#include "session/session.h"
#include "support/fixed_clock.h"
#include "ui/screen.h"

namespace {

using TodaysLayout = CaptureTest;

const std::string PROMPT = "Computer command [TL=00:00:00]:[1] (?=Help)? ^\n";

// A record line in colour, as a raw capture of today has it: every number in its own colour
// and the line ended CR, reset, LF.
std::string coloured(const std::vector<unsigned>& numbers, const char* width = "%5u") {
    std::string line;
    for (unsigned n : numbers) {
        // A 32-bit number has at most ten digits, so 16 bytes hold it with the default format.
        char text[16];
        std::snprintf(text, sizeof text, width, n);
        line += "\x1b[1;36m" + std::string(text);
    }
    return line + "\r\x1b[0m\n";
}

// Drives the CaptureReader directly instead of going through extract(), so the lines are compared
// as the reader returns them, before they are taken as part of a screen.
TEST_F(TodaysLayout, TheScreenIsReadAsItWasShown) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    // In the cut-sequence case the line end stops the unfinished sequence and is itself kept,
    // which leaves an empty line between a and b. The literal of the last case is split because a
    // hex escape takes in every hex digit after it: written in one piece, ESC and the 7 would
    // become a single number.
    const Case cases[] = {
        {"colours and the reset before the line end",
         "\x1b[0;32mSector  \x1b[1;33m:\x1b[0m 45\r\x1b[0m\r\n",
         {"Sector  : 45\n"}},
        {"a carriage return starts the line again",
         "Command? \r\x1b[K   \rR Orr hi\nnext\n",
         {"next\n"}},  // what is left is a chat line, passed over
        {"a clear-screen and cursor moves", "\x1b[2J\x1b[H\x1b[10;1Htitle\n", {"title\n"}},
        {"a lone ESC and a cut sequence", "a\x1b\n\x1b[12\nb\n", {"a\n", "\n", "b\n"}},
        {"other escapes",
         "\x1b(Bx\x1b"
         "7y\n",
         {"xy\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file_text(dir.file("C.TXT"), c.text);
        RecordingStatus sink;
        CaptureReader r(sink);
        ASSERT_TRUE(r.open(dir.file("C.TXT")));
        std::vector<std::string> lines;
        while (r.read_next_line() == LineRead::Line) lines.push_back(r.line());
        r.close();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(TodaysLayout, ControlSequencesAcrossTheReadBlocksKeepTheLineNumbers) {
    // The reader takes the file in blocks of a megabyte: cut a sequence and a CR LF at each
    // boundary, and end with a fighter scan title after a clear-screen.
    std::string text;
    unsigned lines = 0;
    // For the first block the filling stops at 1,048,573 bytes. ESC, [ and 1 are then the last
    // three bytes of the block, and the rest of the colour sequence opens the next one. A reader
    // that forgot its state between blocks would let the tail through as text.
    for (size_t block = 1; block <= 2; ++block) {
        while (text.size() < block * (1u << 20) - 3) {
            // A line end goes at every offset that leaves 69 when divided by 70, so lines are 69
            // letters long and the count is kept by looking at the byte just added.
            text += text.size() % 70 == 69 ? '\n' : 'a';
            lines += text.back() == '\n';
        }
        text += "\x1b[1;3";
        text += "3m\r\n";
        // The CR LF after the sequence ends the line that the filling left open, so it counts once
        // more.
        ++lines;
    }
    // The title is line count + 1, the blank line + 2, the empty-scan message + 3 and the end of
    // the file + 4.
    text += "\x1b[2J\x1b[H                 Deployed  Fighter  Scan\r\n\r\nNo fighters deployed\r\n";
    std::string listing = extract(text);
    // There are about 30,000 lines here, more than the four places the listing pads its line
    // numbers to, so plain to_string matches.
    EXPECT_EQ(listing, "(" + std::to_string(lines + 1) +
                           ")  Found deployed fighter scan.\n"
                           "(" +
                           std::to_string(lines + 3) +
                           ")    No fighters deployed.\n"
                           "(" +
                           std::to_string(lines + 3) + ")    End of deployed fighter scan.\n(" +
                           std::to_string(lines + 4) + ")  END OF FILE\n");
}

TEST_F(TodaysLayout, ACtrlZEndsTheFileOnlyWhenNothingButLineEndsFollow) {
    // The Ctrl-Z just before the end of a read block: what decides comes in the next block.
    std::string start;
    unsigned lines = 0;
    // Filling up to two bytes short of a megabyte leaves room for the line end and the Ctrl-Z,
    // which makes the Ctrl-Z the very last byte of the first block.
    while (start.size() < (1u << 20) - 2) {
        start += start.size() % 70 == 69 ? '\n' : 'a';
        lines += start.back() == '\n';
    }
    start += "\n\x1a";
    ++lines;
    // More Ctrl-Z characters among the line ends do not count as content either, so the file ends
    // at the first one, on the line after the counted ones.
    EXPECT_EQ(extract(start + "\r\n\x1a\x1a\n"),
              "(" + std::to_string(lines + 1) + ")  END OF FILE\n");
    // Text follows, so the Ctrl-Z is no end: its own line and the noise line are both counted, and
    // the end moves two lines further.
    EXPECT_EQ(extract(start + "\r\nbinary noise\n"),
              "(" + std::to_string(lines + 3) + ")  END OF FILE\n");
}

TEST_F(TodaysLayout, ChatIsPassedOverWhereverItStands) {
    // In an old-layout sector listing, and quoting a screen title.
    std::string text =
        ": \n   1    2\n"
        "R Vela Quin Deployed  Fighter  Scan is what you need\n"
        "   2    1    3\n"
        "Incoming transmission from Marlo on channel 7:\n"
        "                 Deployed  Mine  Scan\n"
        "F Old Brann Game Configuration and Status\n";
    for (int s = 3; s <= 1000; ++s) text += std::to_string(s) + "\n";
    text += ": ENDINTERROG\n";
    std::string listing = extract(text);
    EXPECT_EQ(listing,
              "(   1)  Found computer interrogation mode.\n"
              "(   2)    Processing sector data.\n"
              "(1005)      Sector processing complete.\n"
              "(1006)    End of computer interrogation mode.\n"
              "(1007)  END OF FILE\n");
    // The record of sector 2 stands between two pieces of chat. Its second warp shows that it was
    // read whole, and that the quoted scan titles did not end the sector listing.
    EXPECT_EQ(sector(2).warps[1], 3);
    EXPECT_EQ(sector(2).warp_count, 2);
}

TEST_F(TodaysLayout, ListingsOfTheKnownSectorsAndPorts) {
    // Sector 5 gets data beforehand and is then left out of the listing. Today's listing holds
    // known sectors only, so a missing sector says nothing about it and must not be cleared.
    sector(5).flags |= SF_EXPLORED;
    sector(5).warps[0] = 9;
    sector(5).warp_count = 1;
    std::string text = PROMPT + ": \n" + coloured({2, 7, 9}) +
                       "R Kestrel anyone near 40?\n" +  // chat inside the listing
                       coloured({7, 2}) + coloured({40, 2, 41, 42, 43, 44, 45}) + "\r\n: \r\n" +
                       // A port buying fuel ore first: "-" and then the figures.
                       "   2 - 2520 100%   1230  50% -  800  20%\n"
                       "  40   1500  90% - 1000 100% -  300  10%\n"
                       "  45 - 2520 100%    850 \n"
                       "\n: ENDINTERROG\n";
    std::string listing = extract(text);
    EXPECT_EQ(listing,
              "(   1)  Found computer interrogation mode.\n"
              "(   3)    Processing sector data.\n"
              "(   7)      Sector processing complete.  3 sectors listed.\n"
              "(   9)    Processing port data.\n"
              "(  11)      ** ERROR ** Expected '%' at character position 24 but found the end "
              "of the line.\n"
              "                        Ignoring port data for sector 45.\n"
              "(  12)      Port processing complete.  3 ports listed.\n"
              "(  13)    End of computer interrogation mode.\n"
              "(  14)  END OF FILE\n");
    EXPECT_EQ(sector(2).warp_count, 2);
    EXPECT_EQ(sector(40).warp_count, 6);
    // Sector 40 has six warps, and the sixth shows that none was dropped at the end of the
    // coloured line.
    EXPECT_EQ(sector(40).warps[5], 45);
    EXPECT_EQ(sector(5).warps[0], 9);  // not listed: left as it was
    EXPECT_TRUE(sector(5).flags & SF_EXPLORED);
    // The minus signs stand before the first and third product of sector 2, and before the second
    // and third of sector 40, which gives the two classes.
    EXPECT_EQ(sector(2).port_class, 2);  // B S B
    EXPECT_EQ(sector(2).fuel_qty, 2520);
    EXPECT_EQ(sector(40).port_class, 3);  // S B B
    // An incomplete port line must leave no trace, not even the port flag.
    EXPECT_FALSE(sector(45).flags & SF_PORT);
}

TEST_F(TodaysLayout, ScansInAnyOrderWithAbbreviatedCounts) {
    // Each sector set here has one outcome to prove: 3 and 6 are missing from their scans and lose
    // what they had, while 9 is listed with other figures and is updated without being reported as
    // new.
    sector(3).fighters = 40;  // not in the scan: lost
    sector(3).fighter_mode = 'D';
    sector(9).fighters = 7;  // listed: not new
    sector(9).fighter_mode = 'O';
    sector(6).mines = 2;
    // The chat line has the shape of a record, with a 5 and 1T in it. Sector 5 is checked below to
    // be still empty.
    std::string listing =
        extract(PROMPT +
                "\x1b[2J\x1b[H\x1b[1;33m                 Deployed  Fighter  Scan\r\n\r\n"
                " Sector    Fighters    Personal/Corp    Mode\r\n"
                "=============================================\r\n"
                "    900         12T    Personal         Toll\r\n"
                "      9         250    Corp             Defensive\r\n"
                "F Dax Homer  5 1T Personal Defensive\r\n"
                "    400          2M    Personal         Offensive\r\n"
                "     20       1,500    Personal         Defensive\r\n"
                "                 2M Total \r\n"
                "                  Deployed  Mine  Scan\r\n\r\n"
                " Sector    Mines    Personal/Corp\r\n"
                "    700      150    Personal\r\n"
                "      8     1200    Corp\r\n"
                "                1350 Total\r\n");
    // New sectors are reported in scan order, lost ones only after the whole scan has been read,
    // since until then a sector may still turn up.
    EXPECT_EQ(listing,
              "(   2)  Found deployed fighter scan.\n"
              "          New fighters in sector  900.\n"
              "          New fighters in sector  400.\n"
              "(   9)    NOTE: Sector 400 has 2000000 fighters, more than the database holds.  "
              "Using 30000.\n"
              "          New fighters in sector   20.\n"
              "          Lost fighters in sector    3.\n"
              "(  11)    End of deployed fighter scan.\n"
              "(  12)  Found deployed mine scan.\n"
              "          New mines in sector  700.\n"
              "          New mines in sector    8.\n"
              "(  16)    NOTE: Sector 8 has 1200 mines, more than the database holds.  Using 255.\n"
              "          Lost mines in sector    6.\n"
              "(  17)    End of deployed mine scan.\n"
              "(  18)  END OF FILE\n");
    struct Expect {
        int sector;
        uint16_t fighters;
        char mode;
        uint8_t mines;
    };
    // 12T is 12,000 and 1,500 loses its comma. 2M is held to 30,000 and 1200 mines to 255. The
    // mine scan comes second and must leave the fighters of the first scan alone, as sector 900
    // shows.
    const Expect expected[] = {{3, 0, 0, 0},         {9, 250, 'D', 0},   {900, 12000, 'T', 0},
                               {400, 30000, 'O', 0}, {20, 1500, 'D', 0}, {5, 0, 0, 0},
                               {700, 0, 0, 150},     {8, 0, 0, 255},     {6, 0, 0, 0}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.sector);
        EXPECT_EQ(sector(e.sector).fighters, e.fighters);
        EXPECT_EQ(sector(e.sector).fighter_mode, e.mode);
        EXPECT_EQ(sector(e.sector).mines, e.mines);
    }
}

// There is no escape sequence and no prompt of today in this text, so the strict ascending order
// of the old layout applies.
TEST_F(TodaysLayout, AnOldScanOutOfOrderStillStops) {
    std::string listing = extract(
        "Deployed  Fighter  Scan\n   20  5 Personal Defensive\n   10  5 Personal Defensive\n");
    EXPECT_NE(listing.find("Sector 10 is less than previous sector 20."), std::string::npos)
        << listing;
}

TEST_F(TodaysLayout, TodaysStatusScreen) {
    // The year is judged against the current date, so the clock is fixed.
    test_clock::set(2026, 12, 20);
    std::string listing = extract(
        "\x1b[1;33m                  Game Configuration and Status\r\n"
        "\x1b[0;32m Ver# 3.34 of the game\r\n"
        " This is an unregistered copy of the game.\r\n"
        " This game has been running for 28 days.\r\n"
        "Stats for 10:00:00 PM Fri Nov 27, 2038\r\n"
        "1,234 planets exist in the universe, 7% have citadels.\r\n"
        "Command [TL=00:00:00]:[1] (?=Help)? \r\n");
    EXPECT_NE(listing.find("(   3)    Game is UNREGISTERED.\n"), std::string::npos) << listing;
    // The comma is dropped before the limit is checked, so 1,234 is refused as 1234 and not taken
    // as 1.
    EXPECT_NE(listing.find("(   6)    ** ERROR ** Number of planets, 1234, exceeds maximum of "
                           "150.  Ignored.\n"),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("invalid"), std::string::npos) << listing;
    // Nov 27, 2038 is Nov 27, 2026 on today's calendar; 28 days is a clearing day.
    GameDate next = active_session().image().header.next_clear;
    // Dec 25 is 28 days after Nov 27: three left in November and 25 in December. It also lies
    // after the clock's Dec 20. The weekday in the Stats line, Friday, fits Nov 27 in 2026 and not
    // in 2038.
    EXPECT_EQ(next.year, 2026);
    EXPECT_EQ(next.month, 12);
    EXPECT_EQ(next.day, 25);
}

TEST_F(TodaysLayout, ScreensBeforeTheFirstSignAreReadAsTodays) {
    // Saved without colour codes, the status screen and the fighter scan come before today's
    // first computer prompt: the year 12 years ahead is taken and the scan in any order is
    // read whole. Before the old prompt they keep the old readings.
    const std::string screens =
        "                  Game Configuration and Status\n"
        " This game has been running for 28 days.\n"
        "Stats for 10:00:00 PM Fri Nov 27, 2038\n"
        "Command [TL=00:00:00]:[1] (?=Help)? \n"
        "                 Deployed  Fighter  Scan\n"
        "    900          12    Personal         Toll\n"
        "      9         250    Corp             Defensive\n"
        "                 262 Total\n";
    struct Case {
        const char* what;
        std::string after;
        bool todays;
    };
    const Case cases[] = {
        {"today's prompt later", "\n\n" + PROMPT, true},
        {"the old prompt later", "Computer command (?=Help) ? :\n: ENDINTERROG\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves 250 fighters in sector 9 and the second expects none, so the cases
        // must not share a database.
        fresh();
        test_clock::set(2026, 12, 20);
        std::string listing = extract(screens + c.after);
        const bool stopped =
            listing.find("Sector 9 is less than previous sector 900.") != std::string::npos;
        const bool refused = listing.find("Stats date appears to be invalid.") != std::string::npos;
        // The same screens give opposite results, so the deciding sign has to be found in the text
        // that comes after them.
        EXPECT_EQ(stopped, !c.todays) << listing;
        EXPECT_EQ(refused, !c.todays) << listing;
        EXPECT_EQ(sector(9).fighters, c.todays ? 250 : 0);
        // Sector 900 is the first record, so it is stored under both readings; only the step down
        // to 9 stops the old one.
        EXPECT_EQ(sector(900).fighters, 12);
        EXPECT_EQ(date_is_set(active_session().image().header.next_clear), c.todays);
    }
}

TEST_F(TodaysLayout, WrappedAvoidListsAndPaddedLines) {
    // Sector 900 is avoided beforehand but not listed. The comparison at the end fails if the new
    // list is merely added to the old marks.
    sector(900).flags |= SF_AVOID;
    std::string text = "<List Avoided Sectors>\r\n\r\n";
    std::vector<uint16_t> avoids;
    for (uint16_t s = 5; s < 800; s += 37) avoids.push_back(s);
    std::string line;
    for (uint16_t s : avoids) {
        std::string number = std::to_string(s);
        // The 22 sectors run from 5 to 782. The first 16 fill 76 columns, and 597 would need 81,
        // so the list wraps there and the last six go on a second line.
        if (line.size() + number.size() + 2 > 78) {
            text += line + " \r\n";  // padded with a blank
            line.clear();
        }
        line += "  " + number;
    }
    // The course line starts with a number but is not part of the list: sector 12 must stay
    // unmarked, and the scan title after it must still be recognised.
    text += line + "  \r\n12 is a course\r\n                  Deployed  Mine  Scan\r\n";
    std::string listing = extract(text + "No mines deployed\r\n");
    EXPECT_NE(listing.find("Found " + std::to_string(avoids.size()) + " avoids.\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("Found deployed mine scan."), std::string::npos) << listing;
    std::vector<uint16_t> avoided;
    // Going upwards gives the same order as the avoids vector, so the two can be compared
    // directly.
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s)
        if (sector(s).flags & SF_AVOID) avoided.push_back(s);
    EXPECT_EQ(avoided, avoids);
}

TEST_F(TodaysLayout, CAtThePauseRunsOnToTheEnd) {
    // A screen this short makes the listing pause long before its end.
    screen().rows = 6;
    std::string text;
    for (int i = 0; i < 20; ++i) text += ": \n: ENDINTERROG\n";
    std::string listing = extract(text, "C");
    EXPECT_NE(listing.find("(  41)  END OF FILE"), std::string::npos);
    std::string screen = script::transcript();
    size_t first = screen.find("Paused.  Press 'Enter' to continue.");
    ASSERT_NE(first, std::string::npos);
    // One pause and no second one: after C the listing runs on without stopping at later pages.
    EXPECT_EQ(screen.find("Paused.", first + 1), std::string::npos);
    // A new extraction pauses again, and a stray key at the pause does nothing.
    listing = extract(text, "xC");
    EXPECT_NE(script::transcript().find("Paused."), std::string::npos);
    EXPECT_NE(listing.find("(  41)  END OF FILE"), std::string::npos);
}

}  // namespace
