// The port reports reached through the program's own menus, on a database file built by hand:
// 1 - 2 - ... - 8 in a row with pairs of ports off it (50-51 off 3, 40-41 and 60-61 off 8),
// 70-71 apart, fighters at 7, 60 and 71, a ship with a transwarp drive; class 0 ports at 20
// (beside 4) and 30, the Stardock at 9 beside 1, and two busts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/program_run.h"

namespace {

const std::string ENTER = "\r";
const std::string MENU_PAUSE = "Paused.  Press 'Enter' to return to the menu.";

int occurrences(const std::string& within, const std::string& text) {
    int n = 0;
    for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + 1))
        ++n;
    return n;
}

void write_universe(ProgramRun& s) {
    Database image = fresh_image();
    auto link = [&](uint16_t a, uint16_t b) {
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            SectorRecord& r = image.sectors[from];
            r.flags |= SF_EXPLORED;
            r.warps[r.warp_count++] = to;
        }
    };
    auto port = [&](uint16_t sector, uint8_t port_class, uint16_t sells) {
        SectorRecord& r = image.sectors[sector];
        r.flags |= SF_PORT | SF_PORT_KNOWN | sells;
        r.port_class = port_class;
        r.fuel_qty = r.organics_qty = r.equipment_qty = 1000;
    };
    image.sectors[1] = SectorRecord{};  // a new database's class 0 port at 1
    for (uint16_t s = 1; s < 8; ++s) link(s, uint16_t(s + 1));
    link(3, 50);
    link(50, 51);
    link(8, 40);
    link(40, 41);
    link(8, 60);
    link(60, 61);
    link(70, 71);
    link(1, 9);
    link(4, 20);
    port(50, 1, SF_SELLS_EQUIPMENT);
    port(51, 2, SF_SELLS_ORGANICS);
    port(40, 3, SF_SELLS_FUEL);
    port(41, 1, SF_SELLS_EQUIPMENT);
    port(60, 1, SF_SELLS_EQUIPMENT);
    port(61, 2, SF_SELLS_ORGANICS);
    port(70, 3, SF_SELLS_FUEL);
    port(71, 2, SF_SELLS_ORGANICS);
    port(9, 9, 0);
    image.sectors[9].flags |= SF_STARDOCK;
    for (uint16_t s : {20, 30}) {
        image.sectors[s].flags |= SF_PORT;
        image.sectors[s].port_class = 0;
    }
    for (uint16_t s : {7, 60, 71}) {
        image.sectors[s].fighters = 10;
        image.sectors[s].fighter_mode = 'D';
    }
    image.sectors[0].fighters = 1;  // fighters are deployed
    image.header.ship_flags = SHIP_TRANSWARP;
    image.header.game_flags = GF_REGISTERED;
    // The clock says 03/15/1993; the next clearing is still to come.
    image.header.last_clear = GameDate{1993, 6, 3};
    image.header.next_clear = GameDate{1993, 20, 3};
    image.sectors[51].busted_date = GameDate{1993, 10, 3};
    image.sectors[20].busted_date = GameDate{1993, 12, 3};
    write_file_bytes(s.work.file("PORTS.DAT"), database_file_bytes(image));
}

TEST(PortMenus, PairedPortsKeepTheirTranswarpPlansUntilEscLeavesThemHalfDone) {
    ProgramRun s;
    write_universe(s);
    // The transwarp computation reads every key waiting while it works: the answers to the
    // prompts after it are typed once it is done.
    s.run_in_parts({"ports"},
                   {
                       ENTER + "p" + ENTER + "p" + ENTER + "1" + ENTER,
                       "1" + ENTER + ENTER +  // all trades; the pause
                           // From 8, ESC at once: stopped with one pair planned.
                           "p" + ENTER + "8" + ENTER + "\x1b" + ENTER + "p" + ENTER + "1" + ENTER,
                       "1" + ENTER + ENTER +  // computed again for 1
                           "p" + ENTER + "1" + ENTER + "3" + ENTER + ENTER +  // kept
                           "*p" + ENTER + "1" + ENTER + "1" + ENTER + ENTER + ENTER + "q" + ENTER +
                           "x" + ENTER,
                   });
    ASSERT_EQ(s.exit_code, 0);
    const std::string t = script::transcript();
    EXPECT_EQ(occurrences(t, "Computing transwarp information"), 3);
    EXPECT_NE(t.find("\r\nDetected ESC, aborting.\r\n" + MENU_PAUSE), std::string::npos) << t;
    EXPECT_EQ(occurrences(t, "Transwarp information is OK.\r\n"), 2);
    // Planned from 1 in all four listings: a jump of 8 hops, never the 1 hop from 8.
    EXPECT_EQ(occurrences(t,
                          "  60 and   61    Distance: 8     Twarp:  1 turns,  8 hops to sector 60"),
              4);
    EXPECT_EQ(t.find("1 hops to sector 60"), std::string::npos);
    EXPECT_EQ(occurrences(t, MENU_PAUSE), 5);

    const std::string file = read_file_text(s.work.file("PORTS.RPT"));
    EXPECT_NE(file.find("  REPORT:  Paired Ports, Match all trades\n"), std::string::npos) << file;
    EXPECT_NE(file.find("  SECTOR:  1\n"), std::string::npos);
    EXPECT_NE(file.find(
                  "\n  60 and   61    Distance: 8     Twarp:  1 turns,  8 hops to sector 60\n"
                  " Factor:  700    Trading:  Equipment and Organics\n"
                  "                   60  BBS  F: 1000 (  0%) O: 1000 (  0%) E: 1000 (  0%)\n"
                  "                   61  BSB  F: 1000 (  0%) O: 1000 (  0%) E: 1000 (  0%)\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("Transwarp information"), std::string::npos);
    EXPECT_EQ(file.find('\r'), std::string::npos);
}

TEST(PortMenus, BustedPortsAndTheClosestPlaceToBuyClass0Items) {
    ProgramRun s;
    write_universe(s);
    s.run_in_parts({"ports"},
                   {ENTER + "p" + ENTER + "b" + ENTER + ENTER + "0" + ENTER + "4" + ENTER,
                    ENTER + "q" + ENTER + "x" + ENTER});
    ASSERT_EQ(s.exit_code, 0);
    const std::string t = script::transcript_plain();
    EXPECT_NE(t.find("Last clear: 03/06\nNext clear: 03/20\n\n"
                     " SCTR   Port   Busted\n"
                     " ----   ----   ------\n"
                     "   20   HFS    03/12\n"
                     "   51   BSB    03/10\n"
                     "\nFound 2 busted ports.\n"),
              std::string::npos)
        << t;
    // From 4: the class 0 port next door is nearer than any jump (to 7) and than the Stardock
    // four hops away.
    EXPECT_NE(t.find("Stardock can be used.\nLocations for 2 of 3 class 0 ports are known.\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(" Stardock       9       4    4        7       8      3\n"), std::string::npos)
        << t;
    EXPECT_NE(t.find(" Class 0       20       1    1        7       5      3\n"),
              std::string::npos);
    EXPECT_NE(t.find(" Class 0       30      ??   ??      ????\n"), std::string::npos);
    EXPECT_NE(t.find("is the\nClass 0 port at sector 20 using normal movement.\n"),
              std::string::npos);
    EXPECT_EQ(t.find("not available yet"), std::string::npos);
}

}  // namespace
