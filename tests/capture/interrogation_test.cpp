// The computer's interrogation mode: sector listings (warps) and port listings.
#include "capture/capture_fixture.h"
#include "session/session.h"

#include <vector>

namespace {

using Interrogation = CaptureTest;

const std::string ENTER_MODE = "Computer command (?=Help) ? : ^\n";
// The word ends the mode after the bare ": " prompt. Typed at the full computer prompt it neither
// starts nor ends anything, as the first case of ModeLinesAndItsEnd shows.
const std::string LEAVE_MODE = ": ENDINTERROG\n";

// A sector listing of every sector, each warping to the next and the previous one.
std::string ring_listing() {
    std::string text;
    for (unsigned i = 1; i <= 1000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%4u %4u %4u\n", i, i % 1000 + 1, (i + 998) % 1000 + 1);
        text += line;
    }
    return text;
}

// Copies all six slots, the unused zeros included, so a comparison also fails when a warp sits in
// the wrong slot or an old one is left behind the new ones.
std::vector<uint16_t> warps_of(const SectorRecord& s) {
    return std::vector<uint16_t>(s.warps, s.warps + 6);
}

TEST_F(Interrogation, CompleteSectorListing) {
    std::string listing = extract(ENTER_MODE + ": \n" + ring_listing() + ": \n" + LEAVE_MODE);
    EXPECT_EQ(listing,
              "(   1)  Found computer interrogation mode.\n"
              "(   3)    Processing sector data.\n"
              "(1002)      Sector processing complete.\n"
              "(1004)    End of computer interrogation mode.\n"
              "(1005)  END OF FILE\n");
    EXPECT_EQ(warps_of(sector(1)), (std::vector<uint16_t>{2, 1000, 0, 0, 0, 0}));
    EXPECT_EQ(warps_of(sector(1000)), (std::vector<uint16_t>{1, 999, 0, 0, 0, 0}));
    for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i) {
        ASSERT_EQ(sector(i).warp_count, 2);
        ASSERT_TRUE(sector(i).flags & SF_EXPLORED);
    }
    EXPECT_TRUE(main_universe().modified());
    EXPECT_FALSE(dead_ends_valid(active_session().image()));
    // The log holds the same listing.
    std::string log = read_file_text(dir.file("GAME.LOG"));
    EXPECT_NE(log.find("(1002)      Sector processing complete.\n(1004)"), std::string::npos);
}

TEST_F(Interrogation, SectorRecordRules) {
    struct Case {
        const char* what;
        std::string records;
        const char* listing;
    };
    // The sector number decides how a mismatch ends. A higher one than expected (5 for 1) is
    // reported and processing goes on from there; a lower one (1 for 2), or a blank line read as
    // sector 0, ends the block. A bad warp costs just that warp. 65537 must be reported in full,
    // because cut to 16 bits it would become 1, a valid sector.
    const Case cases[] = {
        {"starts at sector 5", "5 6 7\n6 5\n",
         "(   2)      ** ERROR ** Sector mismatch. Expected sector 1, found 5.\n"
         "            Continuing with sector 5.\n"},
        {"repeated record", "1 2\n1 2\n",
         "(   3)      ** ERROR ** Sector mismatch. Expected sector 2, found 1.\n"
         "            Terminating processing of sector data due to error.\n"
         "              Last sector processed was 1.\n"},
        {"blank line in the block", "1 2\n\n",
         "(   3)      ** ERROR ** Sector mismatch. Expected sector 2, found 0.\n"
         "            Terminating processing of sector data due to error.\n"
         "              Last sector processed was 1.\n"},
        {"invalid warps dropped", "1 12 1001 14\n",
         "(   2)      ** ERROR ** Sector 1 has invalid warp 1001.  Warp ignored.\n"},
        {"a number that would wrap", "1 65537 3\n",
         "(   2)      ** ERROR ** Sector 1 has invalid warp 65537.  Warp ignored.\n"},
        {"another screen inside a block", "1 2\nDeployed  Fighter  Scan\n",
         "(   3)      ** ERROR ** Invalid characters in sector record.\n"
         "            Terminating processing of sector data due to error.\n"
         "              Last sector processed was 1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored warps are compared with those of the next listing, so data left by one case could
        // add warnings to the following one.
        fresh();
        // These captures stop without leaving the mode, which adds end-of-file messages to the
        // listing. The case therefore looks for its own lines inside the listing instead of
        // comparing the whole.
        std::string listing = extract(ENTER_MODE + c.records);
        EXPECT_NE(listing.find(c.listing), std::string::npos) << listing;
    }
    // The record of sector 1 holding 12, an invalid warp and 14 keeps the two valid ones.
    fresh();
    extract(ENTER_MODE + "1 12 1001 14\n");
    EXPECT_EQ(warps_of(sector(1)), (std::vector<uint16_t>{12, 14, 0, 0, 0, 0}));
    EXPECT_EQ(sector(1).warp_count, 2);
    // Sectors skipped over are left alone.
    fresh();
    // Sector 2 gets a warp that the capture doesn't contain. The records jump from 1 to 3, so
    // finding 77 afterwards shows that the gap was not cleared.
    sector(2).warps[0] = 77;
    sector(2).warp_count = 1;
    extract(ENTER_MODE + "1 3\n3 1\n");
    EXPECT_EQ(sector(2).warps[0], 77);
    EXPECT_EQ(sector(3).warps[0], 1);
}

TEST_F(Interrogation, WarpsAreComparedWithWhatWasKnown) {
    // Four starting states meet four records: sector 1 is explored and listed unchanged, sector 2
    // has a warp but isn't explored, sector 3 is explored but gets no warps, and sector 4 is
    // explored and gets different ones.
    sector(1).flags = SF_EXPLORED;
    sector(1).warps[0] = 2;
    sector(1).warp_count = 1;
    sector(2).warps[0] = 5;  // known from elsewhere, not explored
    sector(2).warp_count = 1;
    sector(3).flags = SF_EXPLORED;
    sector(3).warps[0] = 4;
    sector(3).warp_count = 1;
    sector(4).flags = SF_EXPLORED;
    sector(4).warps[0] = 9;
    sector(4).warp_count = 1;
    // The place of a 0 matters. In "3 0 8" it comes first, so the record counts as having no warps
    // and the 8 is not taken. In "4 12 0 14" it follows a warp and is merely skipped, so 14 is
    // still read.
    std::string listing = extract(ENTER_MODE + "1 2\n2 3\n3 0 8\n4 12 0 14\n");
    // The known warp 2 equals the one in the record, so an unchanged sector must stay silent.
    EXPECT_EQ(listing.find("Sector 1 warps"), std::string::npos);
    EXPECT_NE(listing.find(
                  "(   3)      WARNING: Sector 2 warps do not match previous unexplored data.\n"),
              std::string::npos);
    EXPECT_NE(listing.find(
                  "(   4)      WARNING: No warps for explored sector 3. Setting unexplored.\n"),
              std::string::npos);
    EXPECT_NE(listing.find(
                  "(   5)      WARNING: Sector 4 warps do not match previous explored data.\n"),
              std::string::npos);
    EXPECT_FALSE(sector(3).flags & SF_EXPLORED);
    EXPECT_EQ(sector(3).warps[0], 4);  // a record without warps keeps the known ones
    // A 0 between warps: the warps are kept packed and counted.
    EXPECT_EQ(warps_of(sector(4)), (std::vector<uint16_t>{12, 14, 0, 0, 0, 0}));
    EXPECT_EQ(sector(4).warp_count, 2);
}

TEST_F(Interrogation, ModeLinesAndItsEnd) {
    struct Case {
        const char* what;
        std::string text;
        const char* listing;
    };
    const Case cases[] = {
        {"end typed at the computer prompt", "Computer command (?=Help) ? : ENDINTERROG\n",
         "(   2)  END OF FILE\n"},
        {"prompt alone starts it", ": \n" + LEAVE_MODE,
         "(   1)  Found computer interrogation mode.\n"
         "(   2)    End of computer interrogation mode.\n(   3)  END OF FILE\n"},
        {"skipped lines",
         ENTER_MODE + "\n:\n: Invalid interrogation mode\n1 > 2 > 3\n" + LEAVE_MODE,
         "(   1)  Found computer interrogation mode.\n"
         "(   6)    End of computer interrogation mode.\n(   7)  END OF FILE\n"},
        {"another screen ends it", ENTER_MODE + "Deployed  Fighter  Scan\n",
         "(   1)  Found computer interrogation mode.\n"
         "(   2)    ** ERROR ** Unrecognized line while in interrogation mode.\n"
         "                      Terminating interrogation mode processing.\n"
         "(   3)  END OF FILE\n"},
        {"end of file inside", ENTER_MODE,
         "(   1)  Found computer interrogation mode.\n(   2)  END OF FILE\n"
         "** ERROR **  Unexpected file error during interrogation mode data.\n"},
        {"end of file inside a block", ENTER_MODE + "1 2\n",
         "(   1)  Found computer interrogation mode.\n(   2)    Processing sector data.\n"
         "(   3)  END OF FILE\n"
         "** ERROR **  Unexpected file error while processing data.\n"
         "             Last sector processed was 1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole listing is compared, so an extra message fails too. The cases can share one
        // database because just the last of them stores a sector.
        EXPECT_EQ(extract(c.text), c.listing);
    }
}

// A port record: sector, then for fuel ore, organics and equipment a filler, the trade mark
// ('-' buys, ' ' sells), the quantity and the percentage.
std::string port_line(unsigned sector, const char* marks, unsigned q = 1000, unsigned p = 50) {
    char line[96];
    // The three quantities and percentages differ by one, so figures stored under the wrong
    // product show up. For sector 1 with the defaults the "%" signs fall on positions 15, 27 and
    // 39, counted from 0.
    std::snprintf(line, sizeof line, "%4u %c%5u %3u%% %c%5u %3u%% %c%5u %3u%%\n", sector, marks[0],
                  q, p, marks[1], q + 1, p + 1, marks[2], q + 2, p + 2);
    return line;
}

TEST_F(Interrogation, PortListingDerivesClassesAndStock) {
    struct Case {
        const char* marks;
        uint8_t port_class;
        uint16_t sells;
    };
    // The low three flag bits record what is sold: 1 for fuel ore, 2 for organics, 4 for
    // equipment. The marks " - " sell the first and the last, giving 1 + 4 = 5. The class is a
    // separate numbering and can't be computed from these bits: selling fuel ore alone is bit
    // value 1 but class 3.
    const Case cases[] = {
        {"---", 8, 0}, {" --", 3, 1}, {"- -", 2, 2}, {"  -", 4, 3},
        {"-- ", 1, 4}, {" - ", 5, 5}, {"-  ", 6, 6}, {"   ", 7, 7},
    };
    std::string text = ENTER_MODE;
    for (unsigned i = 1; i <= 1000; ++i) {
        // Sectors 1 to 8 take one row of the table each, with percentages up to 82. Sector 9 buys
        // everything, and the rest carry no data in both accepted forms: the bare number for odd
        // sectors, a single 0 for even ones.
        if (i <= 8) text += port_line(i, cases[i - 1].marks, 100 * i, 10 * i);
        else if (i == 9) text += port_line(i, "---");
        else text += i % 2 ? "  " + std::to_string(i) + "\n" : std::to_string(i) + " 0\n";
    }
    // The flag has to be there before the extraction, since marks "---" alone would give class 8
    // and the record itself says nothing of a Stardock.
    sector(9).flags = SF_STARDOCK;
    std::string listing = extract(text + LEAVE_MODE);
    // Searching backwards from position 0 can match at the very start or not at all, so this tests
    // that the listing begins with these two lines.
    EXPECT_EQ(listing.rfind("(   1)  Found computer interrogation mode.\n"
                            "(   2)    Processing port data.\n",
                            0),
              0u)
        << listing;
    EXPECT_NE(listing.find("(1001)      Port processing complete.\n"), std::string::npos);
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(cases[i - 1].marks);
        const SectorRecord& s = sector(uint16_t(i));
        EXPECT_EQ(s.port_class, cases[i - 1].port_class);
        EXPECT_EQ(s.flags & 7, cases[i - 1].sells);
        EXPECT_TRUE((s.flags & (SF_PORT | SF_PORT_KNOWN)) == (SF_PORT | SF_PORT_KNOWN));
        EXPECT_EQ(s.fuel_qty, 100 * i);
        EXPECT_EQ(s.organics_qty, 100 * i + 1);
        EXPECT_EQ(s.equipment_qty, 100 * i + 2);
        EXPECT_EQ(s.fuel_pct, 10 * i);
        EXPECT_EQ(s.equipment_pct, 10 * i + 2);
    }
    EXPECT_EQ(sector(9).port_class, 9);  // B B B at the Stardock
    EXPECT_FALSE(sector(10).flags & SF_PORT);
    EXPECT_TRUE(sector(1).flags & SF_PORT);  // the class 0 port of a new database became class 8
    EXPECT_NE(listing.find(
                  "(   2)      WARNING: Sector 1 port class 8 does not match previous class 0.\n"),
              std::string::npos);
}

TEST_F(Interrogation, PortRecordRules) {
    std::string good = port_line(1, "---");
    std::string missing_pct = good;
    // The erased "%" stood at position 27. The blank behind it moves into its place, which is why
    // the message names position 27 and a ' '.
    missing_pct.erase(missing_pct.find("51%") + 2, 1);  // organics without its "%"
    struct Case {
        const char* what;
        std::string records;
        const char* listing;
    };
    // Positions in the messages count from 0. In "   2 00000000000" four characters, a blank and
    // eleven zeros fill 0 to 15, so the line ends at 16; in "   2   " it ends at 7. A bad field
    // drops one record, while a letter ends the whole block.
    const Case cases[] = {
        {"no data for a known port", good + "   2\n",
         "(   3)      WARNING: No info for known port in sector 2. Setting unknown.\n"},
        {"a single 0 is no data, in up to ten digits", good + "   2    0000000000\n",
         "(   3)      WARNING: No info for known port in sector 2. Setting unknown.\n"},
        {"eleven zeros are data", good + "   2 00000000000\n",
         "(   3)      ** ERROR ** Expected '%' at character position 16 but found the end of the line.\n"
         "                        Ignoring port data for sector 2.\n"},
        {"blanks after the sector are data", good + "   2   \n",
         "(   3)      ** ERROR ** Expected '%' at character position 7 but found the end of the line.\n"
         "                        Ignoring port data for sector 2.\n"},
        {"missing percent sign", missing_pct,
         "(   2)      ** ERROR ** Expected '%' at character position 27 but found ' '.\n"
         "                        Ignoring port data for sector 1.\n"},
        {"mismatch has no full stop", good + port_line(3, "---"),
         "(   3)      ** ERROR ** Sector mismatch. Expected sector 2, found 3\n"
         "            Continuing with sector 3.\n"},
        {"invalid characters", good + "   2 x\n",
         "(   3)      ** ERROR ** Invalid characters in port record.\n"
         "            Terminating processing of port data due to errors.\n"
         "              Last sector processed was 1.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        SectorRecord& s2 = sector(2);
        // The warning about a known port without data depends on these flags; sector 2 must hold a
        // port before the capture is read.
        s2.flags = SF_PORT | SF_PORT_KNOWN;
        s2.port_class = 3;
        std::string listing = extract(ENTER_MODE + c.records);
        EXPECT_NE(listing.find(c.listing), std::string::npos) << listing;
    }
    // A record without its organics "%" changes nothing, not even the fuel figures.
    fresh();
    // The fuel field comes before the damaged one and is well formed, so a reader that stored
    // fields as it went would leave 1000 here.
    extract(ENTER_MODE + missing_pct);
    EXPECT_EQ(sector(1).fuel_qty, 0);
    EXPECT_EQ(sector(1).port_class, 0);
    EXPECT_FALSE(sector(1).flags & SF_PORT_KNOWN);
}

// A port record in the columns the game writes: the quantity in six, the percentage in three.
std::string game_port_line(unsigned sector, const char* marks, unsigned q, unsigned p) {
    char line[96];
    std::snprintf(line, sizeof line, "%4u %c%6u %3u%% %c%6u %3u%% %c%6u %3u%%\n", sector, marks[0],
                  q, p, marks[1], q + 1, p + 1, marks[2], q + 2, p + 2);
    return line;
}

// Records in the game's columns and beside them (a column short, a number too wide, a stray
// character): each is the second record of its listing, read where the line source holds it;
// the capture ends after it.
TEST_F(Interrogation, RecordsInAndBesideTheGamesColumns) {
    struct SectorCase {
        const char* what;
        std::string record;
        std::vector<uint16_t> warps;
        const char* listing;  // a line the listing holds, or "" for no message at all
    };
    const SectorCase sector_cases[] = {
        {"six warps", "   2    1    3    4    5    6 1000\n", {1, 3, 4, 5, 6, 1000}, ""},
        {"seven warps: the first six",
         "   2    1    3    4    5    6    7    8\n",
         {1, 3, 4, 5, 6, 7},
         ""},
        {"an empty first slot: no warps", "   2    0   14\n", {}, ""},
        {"a blank before the line end", "   2   12 \n", {12}, ""},
        {"numbers not to the columns' right", "   2 12   9\n", {12, 9}, ""},
        {"a warp above the universe",
         "   2 1001   14\n",
         {14},
         "(   3)      ** ERROR ** Sector 2 has invalid warp 1001.  Warp ignored.\n"},
        {"a warp of five digits", "   2 00014\n", {14}, ""},
        {"a stray character",
         "   2   1x\n",
         {},
         "(   3)      ** ERROR ** Invalid characters in sector record.\n"},
    };
    for (const SectorCase& c : sector_cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::string listing = extract(ENTER_MODE + "   1    2\n" + c.record);
        if (*c.listing) EXPECT_NE(listing.find(c.listing), std::string::npos) << listing;
        else EXPECT_EQ(listing.find("(   3)"), std::string::npos) << listing;
        std::vector<uint16_t> warps = c.warps;
        warps.resize(6);
        EXPECT_EQ(warps_of(sector(2)), warps);
        EXPECT_EQ(sector(2).warp_count, c.warps.size());
    }

    struct PortCase {
        const char* what;
        std::string record;
        uint16_t fuel_qty, equipment_qty;
        uint8_t fuel_pct, equipment_pct, port_class;  // class 0: no port data taken
        const char* listing;
    };
    std::string wide_mark = game_port_line(2, "- -", 700, 40);
    wide_mark[5] = '5';  // a digit where the fuel ore's mark stands
    std::string no_sign = game_port_line(2, "---", 700, 40);
    no_sign[42] = ' ';
    const PortCase port_cases[] = {
        {"in the columns", game_port_line(2, "- -", 700, 40), 700, 702, 40, 42, 2, ""},
        {"the largest figures", game_port_line(2, "   ", 999997, 997), 65535, 65535, 255, 255, 7,
         ""},
        {"the quantities to their columns' left", "   2 - 700    40% -701     41%  702     42%\n",
         700, 702, 40, 42, 1, ""},
        {"a digit for a mark", wide_mark, 700, 702, 40, 42, 2, ""},
        {"the sector alone", "   2\n", 0, 0, 0, 0, 0, ""},
        {"no sign after the last percentage", no_sign, 0, 0, 0, 0, 0,
         "(   3)      ** ERROR ** Expected '%' at character position 42 but found ' '.\n"},
        {"a stray character", "   2 x" + game_port_line(2, "---", 700, 40).substr(6), 0, 0, 0, 0, 0,
         "(   3)      ** ERROR ** Invalid characters in port record.\n"},
    };
    for (const PortCase& c : port_cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::string listing = extract(ENTER_MODE + game_port_line(1, "---", 10, 1) + c.record);
        if (*c.listing) EXPECT_NE(listing.find(c.listing), std::string::npos) << listing;
        else EXPECT_EQ(listing.find("(   3)"), std::string::npos) << listing;
        const SectorRecord& s = sector(2);
        EXPECT_EQ(s.port_class, c.port_class);
        EXPECT_EQ(s.fuel_qty, c.fuel_qty);
        EXPECT_EQ(s.equipment_qty, c.equipment_qty);
        EXPECT_EQ(s.fuel_pct, c.fuel_pct);
        EXPECT_EQ(s.equipment_pct, c.equipment_pct);
    }

    // A port listing in the game's columns across the end of the first read block (1 MB): the
    // record cut there reads whole, and none is taken from what the block held before.
    fresh();
    std::string padding;
    while (padding.size() < (1 << 20) - 20000) padding += "Warping to Sector 5\n";
    std::string text = padding + ENTER_MODE;
    for (unsigned i = 1; i <= 1000; ++i)
        text += game_port_line(i, i % 2 ? "-- " : " --", i, i % 100);
    std::string listing = extract(text + LEAVE_MODE);
    EXPECT_EQ(listing.find("**"), std::string::npos) << listing;
    for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(sector(i).port_class, i % 2 ? 1 : 3);
        ASSERT_EQ(sector(i).organics_qty, i + 1);
        ASSERT_EQ(sector(i).equipment_pct, i % 100 + 2);
    }
}

// Long listings are read record by record without a reader call per line; the keyboard is
// still looked at every 4096 pieces, and a record across the end of a read block reads whole.
TEST_F(Interrogation, LongListingsStopAtEscAndCrossReadBlocks) {
    // Four ring listings, then one of a single warp per sector: lines 3 to 1002, 1004 to 2003,
    // and so on; the fifth listing's sector 90 stands on line 4096.
    std::string text = ENTER_MODE + ": \n";
    for (int k = 0; k < 4; ++k) text += ring_listing() + ": \n";
    for (unsigned i = 1; i <= 1000; ++i)
        text += std::to_string(i) + " " + std::to_string(i % 1000 + 1) + "\n";
    std::string listing = extract(text, "\x1b");
    // The stop is the listing's last line: no file error follows it.
    EXPECT_TRUE(listing.ends_with("(4096)  Extraction stopped by ESC.\n")) << listing;
    EXPECT_EQ(sector(89).warp_count, 1);
    EXPECT_EQ(sector(90).warp_count, 2);

    // A listing that starts just before the end of the first read block (1 MB).
    fresh();
    const size_t block = 1 << 20;
    std::string padding;
    while (padding.size() < block - 7000) padding += "Warping to Sector 5\n";
    const unsigned padding_lines = unsigned(padding.size() / 20);
    listing = extract(padding + ENTER_MODE + ": \n" + ring_listing() + ": \n" + LEAVE_MODE);
    char complete[64];
    std::snprintf(complete, sizeof complete, "(%4u)      Sector processing complete.\n",
                  padding_lines + 1002);
    EXPECT_NE(listing.find(complete), std::string::npos) << listing;
    EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
    for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i) {
        ASSERT_EQ(warps_of(sector(i)),
                  (std::vector<uint16_t>{uint16_t(i % 1000 + 1), uint16_t((i + 998) % 1000 + 1), 0,
                                         0, 0, 0}))
            << i;
    }

    // The last record of the file without its line end, in a read block shorter than the one
    // before it, whose text goes on after it: the record ends with the file.
    fresh();
    std::string last = ENTER_MODE + ": \n";
    for (unsigned i = 1; i < 1000; ++i) last += std::to_string(i) + " 1000\n";
    last += "1000 1";
    std::string first(block, 'x');
    for (size_t at = 79; at < block; at += 80) first[at] = '\n';
    first.replace(last.size() - 1, 4, "\n 7\n");
    extract(first + last);
    EXPECT_EQ(warps_of(sector(1000)), (std::vector<uint16_t>{1, 0, 0, 0, 0, 0}));
}

}  // namespace
