// The game and ship information of the Modify Database menu through the whole program: each
// item's dialogue, what is refused, what is shown before the confirmation and what the saved
// file holds; and the ship's flags as the transwarp annotation of the paired ports meets them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "database/dbfile.h"
#include "support/program_run.h"

namespace {

// Ends a typed line. Sent alone it takes the default of a question or a menu, or ends a pause; the
// other answers spell out their "\r" in the key strings.
const std::string ENTER = "\r";
// The statistics date a header holds before a run. The game cases that save nothing, and the ship
// toggles even when they are saved, must leave this text as it is.
const char* const FROM_THE_GAME = "10:00:00 PM Fri Nov 25, 2005";
const char* const MANUAL_STAMP = "Manually modified 03/15";  // the clock's 15 March 1993

// The aggregate takes the year, then the day, then the month, while the parameters follow the
// order of the dates on the screen: date(3, 12) is 12 March 1993 and builds {1993, 12, 3}.
// Swapping the two inside the braces would still compile.
GameDate date(int month, int day) { return GameDate{1993, uint8_t(day), uint8_t(month)}; }

bool same(GameDate a, GameDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// A database whose statistics date came from the game.
Database game_image() {
    Database image = fresh_image();
    std::strcpy(image.header.stats_date, FROM_THE_GAME);
    return image;
}

// Reads the file back through the program's own loader, so the checks see what a later start would
// see. The notes are dropped on return. A failed load is reported by EXPECT_EQ but does not stop
// the test: the caller still gets an image, and its further checks may fail as a consequence.
std::unique_ptr<Database> saved_image(ProgramRun& s, const char* name) {
    auto image = std::make_unique<Database>();
    auto notes = std::make_unique<NoteTable>();
    LoadResult r = read_database(s.work.file(name), *image, *notes);
    EXPECT_EQ(r.status, LoadStatus::Loaded);
    return image;
}

// One run of the program. An empty `stored` keeps the header of game_image(), and an empty `check`
// leaves the saved header to the common checks. `saved` steers both the keys that run_game_cases
// types and the results it expects, so it must agree with whether `keys` confirms a change.
struct GameCase {
    const char* what;
    std::function<void(DatabaseHeader&)> stored;  // the header before
    std::string keys;  // after "(G)ame information", the menu's pause after a change included
    bool saved;
    std::vector<std::string> shown;
    std::function<void(const DatabaseHeader&)> check;  // the saved header
};

// Gives every case a new ProgramRun and a new file, so no case sees the changes of another. The
// keys pass the start-up pause, open Modify Database and then Game information, play the case,
// leave the menu and exit; the transcript and the saved file are checked afterwards.
void run_game_cases(const std::vector<GameCase>& cases) {
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        Database image = game_image();
        if (c.stored) c.stored(image.header);
        write_file_bytes(s.work.file("GI.DAT"), database_file_bytes(image));
        // Leaving the Modify Database menu offers a changed database for saving.
        std::string keys = ENTER + "m\r" + "g\r" + c.keys + "q\r";
        // The save question comes up only after a change. These keys must match the dialogue, for
        // a "y" typed without the question would be read by the next menu, and a missing one would
        // let "x" answer the question.
        if (c.saved) keys += "y\r" + ENTER;
        keys += "x\r";
        s.run({"gi"}, keys);
        // ASSERT_EQ returns from this helper alone: the remaining cases of the list are skipped,
        // while the calling test goes on after its call.
        ASSERT_EQ(s.exit_code, 0);
        const std::string t = script::transcript();
        for (const std::string& part : c.shown) EXPECT_NE(t.find(part), std::string::npos) << part;
        // The confirmation counts only with its echoed "Y" and the "Done." after it. Comparing it
        // with `saved` in both directions also catches a question that was confirmed where the
        // case expects no change.
        const bool confirmed =
            t.find("\nModify database as shown? [y/N] Y\r\nDone.\r\n") != std::string::npos;
        EXPECT_EQ(confirmed, c.saved);
        auto after = saved_image(s, "GI.DAT");
        const DatabaseHeader& h = after->header;
        // The stamp shows that a confirmed change of a game fact replaces the game's own
        // statistics date, and that a refused, declined or empty change leaves it alone.
        EXPECT_STREQ(h.stats_date, c.saved ? MANUAL_STAMP : FROM_THE_GAME);
        if (c.check) c.check(h);
    }
}

TEST(GameInformation, MenuShowsTheStoredFacts) {
    // The stored facts agree with each other: 3 citadels on 10 planets are 30 percent. The lone
    // ENTER takes the menu's default, which the transcript echoes as "Q".
    run_game_cases({
        {"the menu, then Q",
         [](DatabaseHeader& h) {
             h.game_version = 1.03f;
             h.game_flags = GF_REGISTERED;
             h.planets = 10;
             h.citadel_pct = 30;
             h.citadels = 3;
             h.game_days = 42;
         },
         ENTER,
         false,
         {"\nModify game information:\r\n\n"
          "        (V)ersion:  1.03\r\n"
          "     (R)egistered:  YES\r\n"
          "        (P)lanets:  10\r\n"
          "       (C)itadels:  30%  (3)\r\n"
          "           (D)ays:  42\r\n"
          "\nEnter the letter for the item to be changed\r\n      or 'Q' to quit "
          "[v/r/p/c/d/Q] Q\r\n"},
         nullptr},
    });
}

TEST(GameInformation, Version) {
    // Joined to the echoed prompt of an input in the cases below, so that the refusal is tied to
    // that very input and not to another one in the same run.
    const std::string invalid = "** Invalid input **\r\n";
    // A refused version brings the prompt back, so one run can try several. The third case types
    // six refused inputs before 1.03; its last expected text runs from the new version straight to
    // "Modify", which proves that 1.03 gets no compatibility warning, unlike 2.09 in the case
    // before.
    run_game_cases({
        {"the stored version again asks nothing",
         [](DatabaseHeader& h) { h.game_version = 1.03f; },
         "v\r1.03\r",
         false,
         {},
         [](const DatabaseHeader& h) { EXPECT_EQ(h.game_version, 1.03f); }},
        {"2.1 is too large, 2.09 is taken with the warning",
         nullptr,
         "v\r2.1\r2.09\ry\r" + ENTER,
         true,
         {"This version of ORBITEER does not recognize a version that large.\r\n" + invalid,
          "Game information:\r\n    Old version:  0.00\r\n    New version:  2.09\r\n"
          "\nWARNING:  Compatibility with versions other than 1.03 is unknown.\r\n"},
         [](const DatabaseHeader& h) { EXPECT_EQ(h.game_version, 2.09f); }},
        {"trailing letters, words a number reader takes, 0 and below are refused",
         [](DatabaseHeader& h) { h.game_version = 1.0f; },
         "v\r1.03x\rnan\rinf\r0\r-1\r1.03 \r1.03\ry\r" + ENTER,
         true,
         {"Enter new version number: 1.03x\r\n" + invalid,
          "Enter new version number: nan\r\n" + invalid,
          "Enter new version number: inf\r\n" + invalid,
          "Enter new version number: 0\r\n" + invalid, "Enter new version number: -1\r\n" + invalid,
          "Enter new version number: 1.03 \r\n" + invalid,
          "    Old version:  1.00\r\n    New version:  1.03\r\n\nModify"},
         [](const DatabaseHeader& h) { EXPECT_EQ(h.game_version, 1.03f); }},
        {"an empty line changes nothing", nullptr, "v\r" + ENTER, false, {}, nullptr},
    });
}

TEST(GameInformation, RegisteredPlanetsAndCitadels) {
    // Builds a setup that stores the three numbers together, as the percentage has to fit the
    // counts: planets(10, 50, 5). The inner lambda copies its values, because it runs long after
    // this call has returned.
    auto planets = [](uint8_t p, uint8_t pct, uint8_t citadels) {
        return [=](DatabaseHeader& h) {
            h.planets = p;
            h.citadel_pct = pct;
            h.citadels = citadels;
        };
    };
    // Checks all three numbers even where a case edits one, since new planets also recalculate the
    // percentage and may lower the citadels.
    auto expect = [](uint8_t p, uint8_t pct, uint8_t citadels) {
        return [=](const DatabaseHeader& h) {
            EXPECT_EQ(h.planets, p);
            EXPECT_EQ(h.citadel_pct, pct);
            EXPECT_EQ(h.citadels, citadels);
        };
    };
    // The percentages are whole numbers cut off, not rounded: 2 citadels on 3 planets are 66. The
    // citadels stay below the planets, so 10 planets allow 9, or 90 percent, and going from 10
    // planets to 4 cuts 5 citadels to 3, or 75 percent. With 3 planets, 50 percent would be one
    // and a half citadels, so the dialogue lists 33 and 66 and asks again.
    run_game_cases({
        {"registered turns over",
         nullptr,
         "r\ry\r" + ENTER,
         true,
         {"    Old Registered:  NO\r\n    New Registered:  YES\r\n"},
         [](const DatabaseHeader& h) { EXPECT_EQ(h.game_flags, GF_REGISTERED); }},
        {"registered, not confirmed",
         nullptr,
         "r\r" + ENTER,
         false,
         {},
         [](const DatabaseHeader& h) { EXPECT_EQ(h.game_flags, 0); }},
        {"fewer planets than citadels reduce the citadels to the maximum",
         planets(10, 50, 5),
         "p\r4\ry\r" + ENTER,
         true,
         {"    Old planets:  10\r\n    New planets:  4\r\n\n"
          "If you save the new planets the citadel percentage will\r\n"
          "be recalculated and the number of citadels reduced to the maximum:\r\n"
          "   Old citadels:  50%  (5)\r\n   New citadels:  75%  (3)\r\n"},
         expect(4, 75, 3)},
        {"more planets keep the citadels",
         planets(10, 50, 5),
         "p\r20\ry\r" + ENTER,
         true,
         {"be recalculated:\r\n   Old citadels:  50%  (5)\r\n   New citadels:  25%  (5)\r\n"},
         expect(20, 25, 5)},
        {"the planets unchanged", planets(10, 50, 5), "p\r" + ENTER, false, {}, expect(10, 50, 5)},
        {"3 planets: 50 percent is not possible, 33 and 66 are",
         planets(3, 33, 1),
         "c\r50\r66\ry\r" + ENTER,
         true,
         {"\nThe percentage entered is not possible with 3 planets\r\n"
          "in the game.  Try one of these percentages:\r\n"
          "     33  (1)\r\n     66  (2)\r\n",
          "   Old citadels:  33%  (1)\r\n   New citadels:  66%  (2)\r\n"},
         expect(3, 66, 2)},
        {"10 planets at 30 percent: 3 citadels",
         planets(10, 50, 5),
         "c\r30\ry\r" + ENTER,
         true,
         {"   New citadels:  30%  (3)\r\n"},
         expect(10, 30, 3)},
        {"the percentage above the maximum is refused by the prompt",
         planets(10, 50, 5),
         "c\r91\r90\ry\r" + ENTER,
         true,
         {"Maximum value is 90.  Reenter.\r\n", "   New citadels:  90%  (9)\r\n"},
         expect(10, 90, 9)},
        // A file may count no planets: the citadels then wait for the planets, which can be set.
        {"no planets: the citadels ask for the planets first",
         planets(0, 0, 0),
         "c\r" + ENTER,
         false,
         {"        (P)lanets:  0\r\n",
          "\nThe citadel percentage needs the number of planets.\r\nEnter the planets first.\r\n"},
         expect(0, 0, 0)},
        {"no planets: the planets can be set",
         planets(0, 0, 0),
         "p\r5\ry\r" + ENTER,
         true,
         {"    Old planets:  0\r\n    New planets:  5\r\n", "   New citadels:  0%  (0)\r\n"},
         expect(5, 0, 0)},
    });
}

TEST(GameInformation, DaysFixTheClearingCycle) {
    // Takes the next clearing before the last one, in the same order as `expect` below. Both dates
    // have the same type, so the compiler does not notice when they are swapped.
    auto stored = [](uint16_t days, GameDate next, GameDate last) {
        return [=](DatabaseHeader& h) {
            h.game_days = days;
            h.next_clear = next;
            h.last_clear = last;
        };
    };
    // Checks the days and both dates, because entering the days also moves the stored clearing
    // dates, or has to leave them where the cycle stays the same.
    auto expect = [](uint16_t days, GameDate next, GameDate last) {
        return [=](const DatabaseHeader& h) {
            EXPECT_EQ(h.game_days, days);
            EXPECT_TRUE(same(h.next_clear, next));
            EXPECT_TRUE(same(h.last_clear, last));
        };
    };
    // The clearings fall on multiples of 14 game days. Day 20 on 3/12 puts day 28, the next
    // clearing, 8 days later on 3/20, and day 14, the last one, on 3/6. Day 30 on 3/15 leads to
    // day 42 on 3/27. Days 10 and 24 on 3/15 both lead to 3/19, so changing one into the other
    // gives no warning about the cycle. An empty date answer means today, 3/15.
    run_game_cases({
        {"20 days on a date 3 days ago: the next clearing in 5 days",
         nullptr,
         "d\r20\r03/12\ry\r" + ENTER,
         true,
         {"\nWhat date does this correspond with? [03/15] 03/12\r\n",
          "   Old game days:  0\r\n   New game days:  20  (on 3/12)\r\n"
          "\nWith the above setting of game days the next clearing\r\n"
          "of port busts will occur on 3/20.\r\n"},
         expect(20, date(3, 20), date(3, 6))},
        {"0 days today: the game cleared today",
         nullptr,
         "d\r0\r" + ENTER + "y\r" + ENTER,
         true,
         {},
         expect(0, date(3, 15), date(3, 15))},
        {"0 days 3 days ago: the last clearing is that day",
         nullptr,
         "d\r0\r03/12\ry\r" + ENTER,
         true,
         {},
         expect(0, date(3, 26), date(3, 12))},
        // The game has cleared every cycle since it started: the last clearing is the one
        // before the next, as the status screen derives it, not the day the game started.
        {"0 days 20 days ago: the last clearing is a cycle before the next",
         nullptr,
         "d\r0\r03/16\r02/23\ry\r" + ENTER,
         true,
         {"A date in the future is not allowed.\r\n", "of port busts will occur on 3/23.\r\n"},
         expect(0, date(3, 23), date(3, 9))},
        {"0 days 14 days ago: the clearing is today",
         nullptr,
         "d\r0\r03/01\ry\r" + ENTER,
         true,
         {},
         expect(0, date(3, 15), date(3, 15))},
        {"a changed cycle is warned about; a known last clearing stays",
         stored(10, date(3, 18), date(3, 4)),
         "d\r30\r" + ENTER + "y\r" + ENTER,
         true,
         {"\nWarning:  Changing the game days as shown will change\r\n"
          "            the cycle of clearing port busts.\r\n\n"
          "  Old next clear date:  3/18\r\n  New next clear date:  3/27\r\n"},
         expect(30, date(3, 27), date(3, 4))},
        {"the same days and cycle change nothing",
         stored(10, date(3, 19), date(3, 5)),
         "d\r" + ENTER + ENTER,
         false,
         {},
         expect(10, date(3, 19), date(3, 5))},
        {"new days on the same cycle say nothing more",
         stored(10, date(3, 19), date(3, 5)),
         "d\r24\r" + ENTER + "y\r" + ENTER,
         true,
         {"   New game days:  24  (on 3/15)\r\n\nModify database as shown?"},
         expect(24, date(3, 19), date(3, 5))},
    });
}

// ---- Ship information ------------------------------------------------------------------

TEST(ShipInformation, TogglingTwiceRestoresAndLeavesTheStatisticsDate) {
    struct Case {
        const char* what;
        char key;
        // Expected to be the whole of ship_flags at the end, so a toggle that also touched the
        // other flag would fail.
        uint16_t bit;
        const char* old_new;
    };
    const Case cases[] = {
        {"transwarp", 'w', SHIP_TRANSWARP, "    Old transwarp:  NO\r\n    New transwarp:  YES\r\n"},
        {"toll fighters", 'f', SHIP_TWARP_TO_TOLLS,
         "    Old transwarp to toll fighters:  NO\r\n    New transwarp to toll fighters:  YES\r\n"},
    };
    // Three toggles in all, an odd number, so the flag ends up set. The two in the second visit
    // cancel each other, and the file saved after them must still hold the value of the first
    // visit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun s;
        write_file_bytes(s.work.file("SH.DAT"), database_file_bytes(game_image()));
        // Opens the ship menu, picks the flag, confirms and ends the pause. That leads back to the
        // Modify Database menu, which is why the string starts with "s" and can be typed twice in
        // a row.
        const std::string toggle = "s\r" + std::string(1, c.key) + "\ry\r" + ENTER;
        // Once, saved on leaving the menu; then twice more in the next visit.
        s.run({"sh"}, ENTER + "m\r" + toggle + "q\ry\r" + ENTER + "m\r" + toggle + toggle + "s\r" +
                          ENTER + "q\ry\r" + ENTER + "x\r");
        ASSERT_EQ(s.exit_code, 0);
        const std::string t = script::transcript();
        // Both flags read NO when the menu first opens, as the image starts without ship flags;
        // the expected old and new lines of the cases rest on that.
        EXPECT_NE(t.find("\nModify ship information:\r\n\n"
                         "               Trans(w)arp:  NO\r\n"
                         "   Twarp to toll (f)ighter:  NO\r\n"
                         "\nEnter the letter for the item to be changed or 'Q' to quit [w/f/Q] "),
                  std::string::npos);
        EXPECT_NE(t.find(std::string("Ship information:\r\n") + c.old_new), std::string::npos);
        auto after = saved_image(s, "SH.DAT");
        EXPECT_EQ(after->header.ship_flags, c.bit);
        // Ship facts are the user's own, so saving them does not put the manual stamp on the
        // statistics date as a change of the game facts does.
        EXPECT_STREQ(after->header.stats_date, FROM_THE_GAME);
    }
}

// A line of ports 1 - 2 - ... - 11 whose last two trade with each other, and toll fighters at
// 11: from sector 1 a transwarp jump helps only when the ship may lock on to toll fighters.
Database toll_universe() {
    Database image = fresh_image();
    // Links the sectors in both directions. Sectors 2 to 10 get two warps, the ends 1 and 11 get
    // one.
    for (uint16_t s = 1; s <= 11; ++s) {
        SectorRecord& r = image.sectors[s];
        r.flags |= SF_EXPLORED;
        // Fills the warps from slot 0 without a gap, since warp_count tells how many of the first
        // slots count: sector 1 has just the warp to 2, in slot 0.
        int k = 0;
        if (s > 1) r.warps[k++] = uint16_t(s - 1);
        if (s < 11) r.warps[k++] = uint16_t(s + 1);
        r.warp_count = uint8_t(k);
    }
    // Places a port whose trading status is known and which has 1000 of each product, so that the
    // pair has something to trade.
    auto port = [&](uint16_t s, uint8_t port_class, uint16_t sells) {
        SectorRecord& r = image.sectors[s];
        r.flags |= SF_PORT | SF_PORT_KNOWN | sells;
        r.port_class = port_class;
        r.fuel_qty = r.organics_qty = r.equipment_qty = 1000;
    };
    // A class 1 port buys fuel and organics and sells equipment; class 2 sells organics and buys
    // the other two. That makes 10 and 11 a pair: equipment goes one way and organics the other.
    port(10, 1, SF_SELLS_EQUIPMENT);  // BBS
    port(11, 2, SF_SELLS_ORGANICS);   // BSB
    image.sectors[11].fighters = 10;
    image.sectors[11].fighter_mode = 'T';
    // The summary record has its own entry about fighters beside the 10 stored in sector 11. The
    // image is built by hand here, so both must be set.
    summary_record(image).fighters = 1;
    // The drive without the right to lock on to toll fighters: the first listing must therefore
    // report no benefit, and the first toggle changes that.
    image.header.ship_flags = SHIP_TRANSWARP;
    image.sectors[0].flags = 0;  // the dead ends are determined at loading
    return image;
}

TEST(ShipInformation, PairedPortsFollowTheToggles) {
    ProgramRun s;
    write_file_bytes(s.work.file("TW.DAT"), database_file_bytes(toll_universe()));
    // Goes from the main menu into the ship menu, flips the flag, saves and comes back to the main
    // menu, so that a new listing can follow at once.
    const std::string toggle_tolls = "m\rs\rf\ry\r" + ENTER + "q\ry\r" + ENTER;
    const std::string toggle_drive = "m\rs\rw\ry\r" + ENTER + "q\ry\r" + ENTER;
    const std::string pairs_from_1 = "p\rp\r1\r";
    const std::string list_and_leave = ENTER + ENTER + "q\r";
    // The transwarp annotation reads the keys waiting while it works: the answers after the
    // start sector are typed once it is done.
    s.run_in_parts({"tw"}, {
                               ENTER + pairs_from_1,
                               list_and_leave + toggle_tolls + pairs_from_1,
                               list_and_leave + toggle_tolls + pairs_from_1,
                               list_and_leave + toggle_drive + pairs_from_1,
                               list_and_leave + "x\r",
                           });
    ASSERT_EQ(s.exit_code, 0);
    // The plain transcript ends its lines with "\n" alone, so the expected lines below carry no
    // "\r".
    const std::string t = script::transcript_plain();
    // Sector 10 is 9 hops from sector 1. The jump expected after the toggle goes one sector
    // further, 10 hops to the fighters at 11, and costs one turn.
    const std::string no_benefit = "  10 and   11    Distance: 9     Twarp:  No benefit.\n";
    const std::string jump =
        "  10 and   11    Distance: 9     Twarp:  1 turns, 10 hops to sector 11\n";
    // The searches are chained: each starts where the former one matched, so the results must
    // appear in the order of the toggles. The same text found earlier in the transcript would not
    // do.
    const size_t first = t.find(no_benefit);
    ASSERT_NE(first, std::string::npos) << t;
    const size_t second = t.find(jump, first);
    ASSERT_NE(second, std::string::npos) << "the toll fighters did not count after the toggle";
    const size_t third = t.find(no_benefit, second);
    ASSERT_NE(third, std::string::npos) << "the toll fighters still counted after the toggle";
    // Without the drive the list shows no transwarp column at all.
    const size_t fourth = t.find("  10 and   11    Distance: 9  \n", third);
    EXPECT_NE(fourth, std::string::npos);
    EXPECT_EQ(t.find("Transwarp information is OK."), std::string::npos);
}

}  // namespace
