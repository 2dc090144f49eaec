// The editors' rules at the model level, on a universe of the test's own: what each sector edit
// changes and which change counts move, the limits that the port choices follow, the window of
// busted dates, the merge's decisions per sector and per note, and the search of the notes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/merge.h"
#include "editing/merge_sector.h"
#include "editing/notes.h"
#include "editing/sector_edit.h"
#include "editing/twx.h"
#include "support/own_universe.h"

namespace {

// A blank universe of the test's own, its dead-end facts valid.
struct World : OwnUniverse {
    // Record 0 is the summary record, so its flag speaks for the whole image. Set here, it lets a
    // test see a warp edit put the dead-end facts out of date; left clear, they would be out of
    // date from the start.
    World() { image->sectors[0].flags |= SF_DEAD_END; }
    SectorRecord& at(uint16_t s) { return image->sectors[s]; }
};

// How far each count moved.
struct Moved {
    // The defaults of 0 let a case name just the count it expects to move, as in {.ports = 1}. The
    // order of the fields matters to moved(), which fills them by position.
    uint32_t warps = 0, ports = 0, fighters = 0, mines = 0, avoids = 0;
    // Compares all five fields, so an edit that also moves a count of another kind fails, not just
    // one that misses its own.
    bool operator==(const Moved&) const = default;
};
// The differences are unsigned: a count that went down would show as a huge number, not as a
// negative one.
Moved moved(const ChangeCounts& after, const ChangeCounts& before) {
    return {after.warps - before.warps, after.ports - before.ports,
            after.fighters - before.fighters, after.mines - before.mines,
            after.avoids - before.avoids};
}
// GoogleTest finds this operator through the type's own namespace and prints the five counts by
// name when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Moved& m) {
    return out << "warps " << m.warps << " ports " << m.ports << " fighters " << m.fighters
               << " mines " << m.mines << " avoids " << m.avoids;
}

// Takes year, month, day, while GameDate stores year, day, month. So date(1993, 3, 10) becomes
// {1993, 10, 3}; a brace list written straight into a GameDate has to follow the stored order.
GameDate date(int year, int month, int day) {
    return GameDate{uint16_t(year), uint8_t(day), uint8_t(month)};
}
bool same_date(GameDate a, GameDate b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// Writes the record directly, past the edit functions, so no change count moves. It adds flags and
// clears none: calling it on a sector that already has a port would leave the old port's product
// flags mixed with the new ones.
void give_port(SectorRecord& r, uint8_t port_class, bool known) {
    r.flags = uint16_t(r.flags | SF_PORT | class_products(port_class) |
                       (known ? SF_PORT_KNOWN : 0) | (port_class == 9 ? SF_STARDOCK : 0));
    r.port_class = port_class;
}

// Reads a typed line as the editor would, for a universe of the classic size. Tests on a larger
// universe call parse_warp_line with their own last sector.
WarpLine warps_of(const std::string& line) { return parse_warp_line(line, CLASSIC_SECTORS); }

// Each case sets up a blank universe by writing records, runs one edit, and then checks three
// things: the fields, the one count that moved, and whether the dead-end facts still hold.
TEST(SectorEditModel, EachEditChangesItsFieldsAndCountsItsKind) {
    // The flags that describe a port. Masking with the whole set makes a check fail on a flag left
    // over from the old port as well as on one that is missing, while flags such as SF_EXPLORED
    // stay out of the comparison.
    constexpr uint16_t PORT_FLAGS = SF_PORT | SF_STARDOCK | SF_PORT_KNOWN | SF_SELLS_FUEL |
                                    SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
    struct Case {
        const char* what;
        // Writes raw records, so it also has to set whatever record 0 should say about them.
        std::function<void(World&)> before;
        // Gets the Universe alone, so the change is made through the editing functions and their
        // bookkeeping.
        std::function<void(Universe&)> edit;
        Moved counted;
        std::function<void(World&)> check;
        bool warps_changed = false;  // the dead-end facts are then out of date
    };
    const Case cases[] = {
        {"an avoid added",
         [](World&) {},
         [](Universe& u) { set_avoid(u, 7, true); },
         {.avoids = 1},
         [](World& w) { EXPECT_TRUE(w.at(7).flags & SF_AVOID); }},
        {"an avoid removed",
         [](World& w) { w.at(7).flags |= SF_AVOID; },
         [](Universe& u) { set_avoid(u, 7, false); },
         {.avoids = 1},
         [](World& w) { EXPECT_FALSE(w.at(7).flags & SF_AVOID); }},
        {"a busted date set",
         [](World& w) { give_port(w.at(3), 2, false); },
         [](Universe& u) { set_busted_date(u, 3, date(1993, 3, 10)); },
         {.ports = 1},
         [](World& w) { EXPECT_TRUE(same_date(w.at(3).busted_date, date(1993, 3, 10))); }},
        {"a busted date deleted",
         [](World& w) {
             // The date has to be there first, or deleting it would prove nothing. The edit
             // deletes it by passing an empty GameDate, for which date_is_set is false.
             give_port(w.at(3), 2, false);
             w.at(3).busted_date = date(1993, 3, 10);
         },
         [](Universe& u) { set_busted_date(u, 3, GameDate{}); },
         {.ports = 1},
         [](World& w) { EXPECT_FALSE(date_is_set(w.at(3).busted_date)); }},
        {"fighters deployed",
         [](World&) {},
         [](Universe& u) { set_fighters(u, 11, 100, 'D'); },
         {.fighters = 1},
         [](World& w) {
             EXPECT_EQ(w.at(11).fighters, 100);
             EXPECT_EQ(w.at(11).fighter_mode, 'D');
             // Not the number of fighters: 100 of them in one sector give 1.
             EXPECT_EQ(fighters_known(*w.image), 1);
         }},
        {"the last fighters taken away",
         [](World& w) {
             w.at(11).fighters = 100;
             w.at(11).fighter_mode = 'T';
             // The fighters above were written without an edit, so the mark in record 0 that goes
             // with them is set by hand. The edit has to bring it back to 0, as no other sector
             // holds fighters.
             w.at(0).fighters = 1;
         },
         [](Universe& u) { set_fighters(u, 11, 0, 0); },
         {.fighters = 1},
         [](World& w) {
             EXPECT_EQ(w.at(11).fighters, 0);
             EXPECT_EQ(w.at(11).fighter_mode, 0);
             EXPECT_EQ(fighters_known(*w.image), 0);
         }},
        {"fighters taken away where others stay",
         [](World& w) {
             // Sector 12 keeps its 5 fighters when sector 11 loses its 100, so the result must
             // stay 1. An edit that simply cleared the mark in record 0, or took one off it, would
             // fail here.
             w.at(11).fighters = 100;
             w.at(12).fighters = 5;
             w.at(0).fighters = 1;
         },
         [](Universe& u) { set_fighters(u, 11, 0, 0); },
         {.fighters = 1},
         [](World& w) { EXPECT_EQ(fighters_known(*w.image), 1); }},
        {"mines laid",
         [](World&) {},
         [](Universe& u) { set_mines(u, 12, 5); },
         {.mines = 1},
         [](World& w) {
             EXPECT_EQ(w.at(12).mines, 5);
             EXPECT_EQ(mines_known(*w.image), 1);
         }},
        {"the last mines taken away",
         [](World& w) {
             w.at(12).mines = 5;
             // As with the fighters, record 0 is set by hand to match the mines written directly
             // above.
             w.at(0).mines = 1;
         },
         [](Universe& u) { set_mines(u, 12, 0); },
         {.mines = 1},
         [](World& w) { EXPECT_EQ(mines_known(*w.image), 0); }},
        {"a port of class 5",
         [](World&) {},
         [](Universe& u) { set_port_choice(u, 50, '5'); },
         {.ports = 1},
         [](World& w) {
             EXPECT_EQ(w.at(50).port_class, 5);
             // Class 5 sells fuel and equipment but not organics. SF_PORT_KNOWN is absent because
             // choosing a class says nothing of the port having been seen.
             EXPECT_EQ(w.at(50).flags & PORT_FLAGS, SF_PORT | SF_SELLS_FUEL | SF_SELLS_EQUIPMENT);
         }},
        {"a known port of another class is unknown",
         [](World& w) { give_port(w.at(50), 3, true); },
         [](Universe& u) { set_port_choice(u, 50, '1'); },
         {.ports = 1},
         [](World& w) { EXPECT_EQ(w.at(50).flags & PORT_FLAGS, SF_PORT | SF_SELLS_EQUIPMENT); }},
        {"a known class 8 port becomes the Stardock",
         [](World& w) { give_port(w.at(50), 8, true); },
         [](Universe& u) { set_port_choice(u, 50, '9'); },
         {.ports = 1},
         [](World& w) {
             // Going from class 8 to 9 keeps SF_PORT_KNOWN, whereas the case before, from class 3
             // to 1, loses it. No product flag may be set for the Stardock.
             EXPECT_EQ(w.at(50).flags & PORT_FLAGS, SF_PORT | SF_STARDOCK | SF_PORT_KNOWN);
         }},
        {"no port takes its bust with it",
         [](World& w) {
             give_port(w.at(50), 2, true);
             w.at(50).busted_date = date(1993, 3, 10);
             // A flag that has nothing to do with the port, put there to show that removing the
             // port leaves it alone.
             w.at(50).flags |= SF_EXPLORED;
         },
         [](Universe& u) { set_port_choice(u, 50, 'N'); },
         {.ports = 1},
         [](World& w) {
             // The whole flags word is compared here, without the mask: the port's flags must all
             // be gone and SF_EXPLORED must be the one that remains.
             EXPECT_EQ(w.at(50).flags, SF_EXPLORED);
             EXPECT_EQ(w.at(50).port_class, 0);
             EXPECT_FALSE(date_is_set(w.at(50).busted_date));
         }},
        {"warps of an explored sector",
         [](World& w) {
             w.at(2).warps[0] = 1;
             w.at(2).warps[1] = 3;
             w.at(2).warp_count = 2;
             w.at(2).flags |= SF_EXPLORED;
         },
         [](Universe& u) { change_warps(u, 2, warps_of("4 5")); },
         {.warps = 1},
         [](World& w) {
             EXPECT_EQ(w.at(2).warp_count, 2);
             EXPECT_EQ(w.at(2).warps[0], 4);
             EXPECT_EQ(w.at(2).warps[1], 5);
             // The slot past the new count must be zero too, not just ignored.
             EXPECT_EQ(w.at(2).warps[2], 0);
             // Changing the warps by hand takes SF_EXPLORED away, unlike the port edit above,
             // which keeps it.
             EXPECT_FALSE(w.at(2).flags & SF_EXPLORED);
         },
         true},
        {"no warps",
         [](World& w) {
             w.at(2).warps[0] = 1;
             w.at(2).warp_count = 1;
         },
         [](Universe& u) { change_warps(u, 2, warps_of("")); },
         {.warps = 1},
         [](World& w) {
             // An empty line is a valid entry that means no warps. The count drops to 0 and the
             // old slot is cleared with it, so no stale warp stays in the record.
             EXPECT_EQ(w.at(2).warp_count, 0);
             EXPECT_EQ(w.at(2).warps[0], 0);
         },
         true},
    };
    // A new World for each case keeps the flags, counts and modified mark of one edit from
    // reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        c.before(w);
        // Taken after the setup and before the edit, so the difference is the edit's alone.
        const ChangeCounts before = w.counts;
        c.edit(w.u);
        EXPECT_EQ(moved(w.counts, before), c.counted);
        EXPECT_TRUE(w.modified);
        // Just the two cases that change warps may invalidate the dead-end facts; an edit of
        // ports, fighters, mines or avoids that did so would force needless work and fails here.
        EXPECT_EQ(dead_ends_valid(*w.image), !c.warps_changed);
        c.check(w);
    }
}

TEST(SectorEditModel, UnchangedWarpsAreToldApart) {
    World w;
    w.at(2).warps[0] = 1;
    w.at(2).warps[1] = 3;
    w.at(2).warp_count = 2;
    // The stored list is 1, 3. The comparison is by position and length, so "3 1" counts as a
    // change here, although compare_warps, used before a merge, disregards order.
    const StoredWarps old = stored_warps(w.at(2));
    EXPECT_TRUE(same_warps(old, warps_of("1 3")));
    EXPECT_TRUE(same_warps(old, warps_of(" 1  3 0 7")));  // numbers after a 0 are dropped
    EXPECT_FALSE(same_warps(old, warps_of("3 1")));
    EXPECT_FALSE(same_warps(old, warps_of("1")));
    EXPECT_FALSE(same_warps(old, warps_of("1 3 5")));
}

// A typed warp is a sector of the universe at hand: the last one is the universe's own.
TEST(SectorEditModel, WarpLinesAreReadUpToTheUniversesLastSector) {
    struct Case {
        uint16_t last;
        const char* line;
        WarpLine::Status status;
        // The offending number as text, empty when the line is accepted.
        const char* bad;
    };
    // Both limits are tested at the edge: 100 passes and 101 fails, 30000 passes and 30001 fails.
    // 65536 does not fit in 16 bits and would wrap to 0, which ends a warp list, so the range has
    // to be checked before the number is narrowed.
    const Case cases[] = {
        {100, "100 99", WarpLine::WARPS, ""},
        {100, "5 101", WarpLine::OUT_OF_RANGE, "101"},
        {30000, "30000 29999 12345", WarpLine::WARPS, ""},
        {30000, "30001", WarpLine::OUT_OF_RANGE, "30001"},
        {30000, "65536", WarpLine::OUT_OF_RANGE, "65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const WarpLine line = parse_warp_line(c.line, c.last);
        EXPECT_EQ(line.status, c.status);
        EXPECT_EQ(line.bad_number, c.bad);
    }
    // The third number keeps its place and its full value, though it lies far beyond the classic
    // last sector.
    EXPECT_EQ(parse_warp_line("30000 29999 12345", 30000).warps[2], 12345);
}

// The sector edits and listings reach the last sector of a universe of any size.
TEST(SectorEditModel, EditsAndListingsReachTheLastSector) {
    // With 30,000 sectors, a loop that stopped at the classic size or one record short would miss
    // everything this test puts into the last sector.
    OwnUniverse own(allocate_database(30000));
    Universe& u = own.u;
    set_avoid(u, 30000, true);
    set_fighters(u, 30000, 7, 'D');
    set_mines(u, 30000, 3);
    EXPECT_EQ(avoided_sectors(u), std::vector<uint16_t>{30000});
    EXPECT_EQ(fighters_known(u.image()), 1);
    set_port_choice(u, 30000, '9');
    // Sector 12 may not have the Stardock because sector 30000 has it, so the search for an
    // existing one must run to the end.
    EXPECT_FALSE(port_choices(u, 12).class9_offered);
    ASSERT_TRUE(store_note(u, 30000, "far away"));
    ASSERT_EQ(all_notes(u).size(), 1u);
    EXPECT_EQ(search_notes(u, "AWAY")[0].sector, 30000);
    // Sector 12 has no fighters to lose, yet clearing it must not lead to the conclusion that none
    // are left anywhere.
    set_fighters(u, 12, 0, 0);
    EXPECT_EQ(fighters_known(u.image()), 1);  // the last sector's fighters are still known
}

// The limits on class 0 ports and the Stardock apply to the other sectors: the port already in the
// sector being edited does not count against its own choices.
TEST(SectorEditModel, PortChoicesKeepOneStardockAndThreeClassZeroPorts) {
    struct Case {
        const char* what;
        std::vector<uint16_t> class0;  // sectors with a class 0 port
        uint16_t stardock;             // 0: none
        uint16_t sector;
        // In order: the current choice ('N' for no port, otherwise the class digit), then whether
        // class 0 and class 9 are offered.
        PortChoices want;
    };
    // With class 0 ports in 1, 2 and 3, sector 50 may not have a fourth, but sector 2 is still
    // offered class 0 because it is one of the three. The Stardock in sector 20 follows the same
    // rule: refused to 50, offered to 20.
    const Case cases[] = {
        {"an empty universe", {}, 0, 50, {'N', true, true}},
        {"two class 0 ports", {1, 2}, 0, 50, {'N', true, true}},
        {"three class 0 ports", {1, 2, 3}, 0, 50, {'N', false, true}},
        {"one of the three", {1, 2, 3}, 0, 2, {'0', true, true}},
        {"the Stardock elsewhere", {}, 20, 50, {'N', true, false}},
        {"the Stardock's own sector", {}, 20, 20, {'9', true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        for (uint16_t s : c.class0) give_port(w.at(s), 0, false);
        // 0 can stand for no Stardock because record 0 is the summary and not a sector.
        if (c.stardock) give_port(w.at(c.stardock), 9, false);
        const PortChoices got = port_choices(w.u, c.sector);
        EXPECT_EQ(got.current, c.want.current);
        EXPECT_EQ(got.class0_offered, c.want.class0_offered);
        EXPECT_EQ(got.class9_offered, c.want.class9_offered);
    }
    World w;
    EXPECT_TRUE(in_federation_space(w.u, FEDERATION_LAST));
    EXPECT_FALSE(in_federation_space(w.u, FEDERATION_LAST + 1));
    // A sector outside the numbered range also belongs to federation space when the Stardock is
    // there.
    give_port(w.at(500), 9, false);
    EXPECT_TRUE(in_federation_space(w.u, 500));
}

TEST(SectorEditModel, BustedDatesLieBetweenTheLastClearingAndToday) {
    const GameDate today = date(1993, 3, 15);
    struct Case {
        const char* what;
        GameDate last_clear;
        // In order: whether the last clearing is known, whether no date can be valid, and the
        // earliest date allowed.
        BustWindow want;
    };
    // With today at 15 March and no clearing on record, the earliest date falls back to 1 March. A
    // clearing today still leaves a window of one day; one on 16 March starts the window after
    // today, so no date fits.
    const Case cases[] = {
        {"the cycle unknown", GameDate{}, {false, false, date(1993, 3, 1)}},
        {"the last clearing known", date(1993, 3, 10), {true, false, date(1993, 3, 10)}},
        {"cleared today", date(1993, 3, 15), {true, false, date(1993, 3, 15)}},
        {"cleared after today", date(1993, 3, 16), {true, true, date(1993, 3, 16)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed apart from last_clear, which is thus the one thing in the header that can decide
        // the result.
        DatabaseHeader h{};
        h.last_clear = c.last_clear;
        const BustWindow got = bust_window(h, today);
        EXPECT_EQ(got.cycle_known, c.want.cycle_known);
        EXPECT_EQ(got.none_possible, c.want.none_possible);
        EXPECT_TRUE(same_date(got.earliest, c.want.earliest));
    }
    const GameDate earliest = date(1993, 3, 10);
    // Both ends of the window are accepted: today, 15 March, and the earliest date, 10 March.
    EXPECT_EQ(check_bust_date(today, today, earliest), BustDateCheck::Accepted);
    EXPECT_EQ(check_bust_date(earliest, today, earliest), BustDateCheck::Accepted);
    EXPECT_EQ(check_bust_date(date(1993, 3, 16), today, earliest), BustDateCheck::InTheFuture);
    EXPECT_EQ(check_bust_date(date(1993, 3, 9), today, earliest), BustDateCheck::TooEarly);
    // By month and day alone, 12 March would fall inside the window; the year before makes it too
    // early, so the year has to be compared first.
    EXPECT_EQ(check_bust_date(date(1992, 3, 12), today, earliest), BustDateCheck::TooEarly);
}

// Merges sector 5 alone in each case; records elsewhere, such as my Stardock in sector 6, serve as
// context for the decision. A conflict leaves a warning, and what was taken shows in the result,
// the counts and the modified mark.
TEST(MergeModel, SectorDecisions) {
    struct Case {
        const char* what;
        std::function<void(World& mine, Database& theirs)> set;
        bool warps, port;
        const char* warning;  // the first line of the one warning, or nullptr for none
        Moved counted;
    };
    // Fills the slots and the count together. It has no bound of its own, so a list must fit the
    // record's warp slots, and slots past a shorter list are not cleared, which is fine for the
    // blank records used here.
    auto warps = [](SectorRecord& r, std::vector<uint16_t> to, bool explored) {
        r.warp_count = 0;
        for (uint16_t t : to) r.warps[r.warp_count++] = t;
        if (explored) r.flags |= SF_EXPLORED;
    };
    const Case cases[] = {
        {"nothing of theirs", [](World&, Database&) {}, false, false, nullptr, {}},
        {"their warps where I have none",
         [&](World&, Database& t) {
             warps(t.sectors[5], {6, 7}, false);
         },
         true,
         false,
         nullptr,
         {.warps = 1}},
        {"the same warps",
         [&](World& m, Database& t) {
             warps(m.at(5), {6, 7}, false);
             // Theirs is explored and mine is not, yet equal warps mean nothing is taken, so my
             // sector must also stay unexplored.
             warps(t.sectors[5], {6, 7}, true);
         },
         false,
         false,
         nullptr,
         {}},
        {"both explored",
         [&](World& m, Database& t) {
             warps(m.at(5), {6}, true);
             warps(t.sectors[5], {7}, true);
         },
         false,
         false,
         "WARNING: Sector 5 warp information differs.\r\n",
         {}},
        {"theirs explored over mine unexplored",
         [&](World& m, Database& t) {
             warps(m.at(5), {6}, false);
             warps(t.sectors[5], {7}, true);
         },
         true,
         false,
         "WARNING: Sector 5 warp information differs.\r\n",
         {.warps = 1}},
        {"their port where I have none",
         [](World&, Database& t) { give_port(t.sectors[5], 3, true); },
         false,
         true,
         nullptr,
         {.ports = 1}},
        {"their Stardock where my port is of class 8",
         [](World& m, Database& t) {
             give_port(m.at(5), 8, true);
             // Theirs is marked unknown and mine known, so the check of SF_PORT_KNOWN below can
             // tell whose status the merged port has.
             give_port(t.sectors[5], 9, false);
         },
         false,
         true,
         nullptr,
         {.ports = 1}},
        {"their Stardock where mine is elsewhere",
         [](World& m, Database& t) {
             give_port(m.at(6), 9, false);
             give_port(t.sectors[5], 9, false);
         },
         false,
         false,
         "WARNING: Your stardock is in sector 6, theirs is in sector 5.\r\n",
         {}},
        {"a fourth class 0 port",
         [](World& m, Database& t) {
             for (uint16_t s : {1, 2, 3}) give_port(m.at(s), 0, false);
             give_port(t.sectors[5], 0, false);
         },
         false,
         false,
         "WARNING: You have the maximum class 0 ports defined.  Their database has one\r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World mine;
        auto theirs = std::make_unique<Database>();
        c.set(mine, *theirs);
        // A copy, not a reference: merge_sector changes the record in place, and the checks below
        // need its earlier state.
        const SectorRecord kept = mine.at(5);
        const ChangeCounts before = mine.counts;
        std::vector<MergeWarning> warnings;
        const SectorTaken taken = merge_sector(mine.u, *theirs, 5, warnings);
        EXPECT_EQ(taken.warps, c.warps);
        EXPECT_EQ(taken.port, c.port);
        // An ASSERT, because the next check reads warnings[0] and must not run on an empty list.
        ASSERT_EQ(warnings.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(warnings[0].first, c.warning);
        }
        EXPECT_EQ(moved(mine.counts, before), c.counted);
        // A warning alone does not mark the universe modified; taking warps or a port does.
        EXPECT_EQ(mine.modified, c.warps || c.port);
        const SectorRecord& now = mine.at(5);
        // What is mine stays mine: whether I explored it, and my port's status unless my class
        // 8 port is their Stardock.
        EXPECT_EQ(now.flags & SF_EXPLORED, kept.flags & SF_EXPLORED);
        if (c.warps) {
            EXPECT_EQ(now.warp_count, theirs->sectors[5].warp_count);
        }
        if (c.port) {
            EXPECT_EQ(now.port_class, theirs->sectors[5].port_class);
            // Their known status is never copied. In the case with no port of mine, theirs is
            // known but the result must not be; in the class 8 case, theirs is unknown but the
            // result is known, because mine was.
            EXPECT_EQ(bool(now.flags & SF_PORT_KNOWN),
                      kept.port_class == 8 && bool(kept.flags & SF_PORT_KNOWN));
        }
    }
}

// Answers from a list and writes down what was offered and what became of it.
class ListedDecisions final : public MergeNoteDecisions {
public:
    explicit ListedDecisions(std::vector<bool> answers) : answers_(std::move(answers)) {}
    // The sector is written down before the answer is looked up, so an offer the test did not
    // expect shows in the list.
    bool copy_theirs(uint16_t s, const std::optional<std::string>&, const std::string&) override {
        offered.push_back(s);
        // Past the end of the list the answer is no, which keeps a surplus offer from reading out
        // of range.
        const bool yes = next_ < answers_.size() && answers_[next_];
        ++next_;
        return yes;
    }
    // Reports what became of an offer, including declined ones, which arrive as Kept.
    void settled(uint16_t s, NoteOutcome outcome) override { outcomes.push_back({s, outcome}); }
    std::vector<uint16_t> offered;
    std::vector<std::pair<uint16_t, NoteOutcome>> outcomes;

private:
    // One answer per offer, not per sector: with offers for 3, 4 and 6, the second answer belongs
    // to sector 4.
    std::vector<bool> answers_;
    size_t next_ = 0;
};

TEST(MergeModel, NoteDecisions) {
    using Outcomes = std::vector<std::pair<uint16_t, NoteOutcome>>;
    // Equal notes are not offered, so sector 2 appears in no list. A failed store ends the merge:
    // with memory out at once, sector 3 is reported as NoMemory and 4 and 6 are never offered.
    struct Case {
        const char* what;
        std::vector<bool> answers;
        int stores;  // copies the store makes before it runs out of memory
        std::vector<uint16_t> offered;
        Outcomes outcomes;
        // The notes to look up afterwards, where nullopt means that the sector must have none.
        std::vector<std::pair<uint16_t, std::optional<std::string>>> after;
        // Notes copied, then errors. A declined note adds to neither.
        NotesMerged merged;
    };
    // Mine: 2 "same", 3 "mine". Theirs: 2 "same", 3 "theirs", 4 "four", 6 "six".
    const Case cases[] = {
        {"all declined",
         {false, false, false},
         99,
         {3, 4, 6},
         {{3, NoteOutcome::Kept}, {4, NoteOutcome::Kept}, {6, NoteOutcome::Kept}},
         {{3, "mine"}, {4, std::nullopt}},
         {0, 0}},
        {"all taken",
         {true, true, true},
         99,
         {3, 4, 6},
         {{3, NoteOutcome::Copied}, {4, NoteOutcome::Copied}, {6, NoteOutcome::Copied}},
         {{2, "same"}, {3, "theirs"}, {4, "four"}, {6, "six"}},
         {3, 0}},
        {"memory out at the second copy",
         {true, false, true},
         1,
         {3, 4, 6},
         {{3, NoteOutcome::Copied}, {4, NoteOutcome::Kept}, {6, NoteOutcome::NoMemory}},
         {{3, "theirs"}, {6, std::nullopt}},
         {1, 1}},
        {"memory out at once",
         {true, true, true},
         0,
         {3},
         {{3, NoteOutcome::NoMemory}},
         {{3, "mine"}, {4, std::nullopt}},
         {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.notes->slot[2] = "same";
        w.notes->slot[3] = "mine";
        NoteTable theirs;
        theirs.slot[2] = "same";
        theirs.slot[3] = "theirs";
        theirs.slot[4] = "four";
        theirs.slot[6] = "six";
        // A working copy, since the case is const; the store below counts it down by reference.
        int stores = c.stores;
        const NoteStore store = [&stores](std::optional<std::string>& slot,
                                          const std::string& text) {
            // Tests the number before lowering it: with 1, the first copy passes and the second
            // fails; with 0, the first fails. Returning before the slot is touched leaves the old
            // note in place, as "mine" in sector 3 shows.
            if (stores-- <= 0) return false;
            return store_note_copy(slot, text);
        };
        ListedDecisions decisions(c.answers);
        const NotesMerged merged = merge_notes(w.u, theirs, decisions, store);
        EXPECT_EQ(decisions.offered, c.offered);
        EXPECT_EQ(decisions.outcomes, c.outcomes);
        for (const auto& [s, note] : c.after) EXPECT_EQ(w.u.note(s), note) << "sector " << s;
        EXPECT_EQ(merged.copied, c.merged.copied);
        EXPECT_EQ(merged.errors, c.merged.errors);
        // A merge cut short still marks the universe modified if an earlier note was copied, as in
        // the case with one copy and one error.
        EXPECT_EQ(w.modified, merged.copied > 0);
        // Notes are no data any derived fact rests on.
        EXPECT_EQ(moved(w.counts, ChangeCounts{}), Moved{});
    }
}

TEST(NotesModel, SearchFindsEachNoteOnceWithoutRegardToCase) {
    World w;
    // Holds "dock" twice, in different case, to show that a note with several matches gives one
    // row.
    w.notes->slot[3] = "03/15 Ore at the DOCKyard, dock twice";
    w.notes->slot[7] = "dock";
    w.notes->slot[9] = "nothing here";
    struct Case {
        const char* search;
        std::vector<uint16_t> found;
    };
    // Spaces count: "dock " matches "dock twice" in sector 3 but not the bare "dock" in 7. An
    // empty search finds nothing rather than everything, and a text longer than the note cannot
    // match it.
    const Case cases[] = {
        {"dock", {3, 7}}, {"DOCKYARD", {3}}, {"03/15 ore", {3}}, {"", {}},
        {"docks", {}},    {"e", {3, 9}},     {"dock ", {3}},     {"nothing here, too", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        std::vector<uint16_t> got;
        for (const NoteRow& row : search_notes(w.u, c.search)) {
            got.push_back(row.sector);
            // The row carries the note as stored, its capitals unchanged by the search.
            EXPECT_EQ(row.note, *w.u.note(row.sector));
        }
        EXPECT_EQ(got, c.found);
    }
    std::vector<uint16_t> all;
    for (const NoteRow& row : all_notes(w.u)) all.push_back(row.sector);
    // Rows come in order of sector, and sectors without a note are left out.
    EXPECT_EQ(all, (std::vector<uint16_t>{3, 7, 9}));
}

TEST(NotesModel, StoreAndDeleteMarkTheUniverseModified) {
    World w;
    // A new note starts with month and day, two digits each, and a space to type after; 5 March
    // gives "03/05 ".
    EXPECT_EQ(new_note_text(date(1993, 3, 5)), "03/05 ");
    EXPECT_TRUE(store_note(w.u, 8, "03/05 fuel"));
    EXPECT_EQ(w.u.note(8), "03/05 fuel");
    EXPECT_TRUE(w.modified);
    // Cleared so that the last check proves deleting sets the mark itself, not that storing had
    // left it set.
    w.modified = false;
    delete_note(w.u, 8);
    EXPECT_FALSE(w.u.note(8));
    EXPECT_TRUE(w.modified);
}

}  // namespace

namespace {

// Another trader's warps against mine: a sector contradicts when neither list holds the other,
// and a file is suspect once 20 sectors, and a tenth of those both know, contradict.
TEST(MergeModel, WarpsAreComparedBeforeAnythingIsTaken) {
    struct Sector {
        std::vector<uint16_t> mine, theirs;
    };
    struct Case {
        const char* what;
        std::vector<Sector> sectors;
        // Sectors for which both sides have warps, and those among them that contradict.
        int both_known, contradicting;
    };
    // {2, 3} against {2, 4} contradicts because each side has a warp the other lacks, 3 and 4. {2,
    // 3, 4} against {4} does not, since one list holds the other. An empty list means the warps
    // are unknown, so such a sector is not counted at all.
    const Case cases[] = {
        {"the same warps", {{{2, 3}, {2, 3}}}, 1, 0},
        {"in another order", {{{2, 3}, {3, 2}}}, 1, 0},
        {"mine seen only in part", {{{2}, {2, 3}}}, 1, 0},
        {"theirs seen only in part", {{{2, 3, 4}, {4}}}, 1, 0},
        {"a warp each that the other lacks", {{{2, 3}, {2, 4}}}, 1, 1},
        {"known to one of us only", {{{2}, {}}, {{}, {5}}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mine = std::make_unique<Database>();
        auto theirs = std::make_unique<Database>();
        // The case's sectors go into consecutive records from 10 on, at the same number on both
        // sides, because records are compared by sector.
        uint16_t s = 10;
        for (const Sector& sector : c.sectors) {
            for (uint16_t w : sector.mine)
                mine->sectors[s].warps[mine->sectors[s].warp_count++] = w;
            for (uint16_t w : sector.theirs)
                theirs->sectors[s].warps[theirs->sectors[s].warp_count++] = w;
            ++s;
        }
        const WarpComparison got = compare_warps(*mine, *theirs);
        EXPECT_EQ(got.both_known, c.both_known);
        EXPECT_EQ(got.contradicting, c.contradicting);
    }
    struct Share {
        int both_known, contradicting;
        bool wide;
    };
    // Both limits are inclusive and both must be met: 100 of 1000 is exactly a tenth, 99 falls
    // short, and 20 of 30 just reaches the minimum. 19 of 19 contradict completely but are too
    // few, and 0 of 0 must give false.
    for (const Share& share : {Share{1000, 100, true}, Share{1000, 99, false}, Share{30, 20, true},
                               Share{19, 19, false}, Share{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(share.contradicting) + " of " +
                     std::to_string(share.both_known));
        EXPECT_EQ(contradicts_widely(WarpComparison{share.both_known, share.contradicting}),
                  share.wide);
    }
}

}  // namespace
