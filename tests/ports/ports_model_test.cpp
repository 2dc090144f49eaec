// The port reports' and the custom reports' answers as values, on a universe of the test's own
// (none of the run's): the pair list's building, staleness, orders, factors and transwarp plans
// with a progress that stops them; the class 0 comparison; the busted rows; the sectors and
// pairs a custom report matches.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "custom/execute.h"
#include "custom/filter.h"
#include "custom/report_set.h"
#include "database/database.h"
#include "database/outcome.h"
#include "database/progress.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "ports/busted_ports.h"
#include "ports/class0_supply.h"
#include "ports/pairs.h"
#include "support/own_universe.h"

namespace {

// What a port of each class sells (SF_SELLS_ bits).
uint16_t sells(uint8_t port_class) {
    // The bits add up: 1 is fuel, 2 organics, 4 equipment. Class 6 gives 6, that is 2 + 4,
    // organics and equipment. Classes 0, 8 and 9 sell nothing.
    const uint16_t table[10] = {0, 4, 2, 1, 3, 5, 6, 7, 0, 0};
    // The index is not checked, so the class must lie in 0 to 9.
    return table[port_class];
}

// A blank universe of the test's own, with an engine for it.
struct World : OwnUniverse {
    using OwnUniverse::OwnUniverse;
    DistanceEngine engine;

    // Sector numbers index the records directly. Sector 0 is not a place on the map: its record
    // holds the note that fighters are deployed, which deploy() writes.
    SectorRecord& at(uint16_t s) { return image->sectors[s]; }
    // Appends to the warps of `from` alone, so the way is one-way unless the other end is added
    // too. The one-way mask stays as it was until changed() works it out.
    void add_warp(uint16_t from, uint16_t to) {
        SectorRecord& r = at(from);
        r.warps[r.warp_count++] = to;
    }
    void link(uint16_t a, uint16_t b) {
        add_warp(a, b);
        add_warp(b, a);
    }
    // Both ends are included: chain(1, 6) makes five links. With first equal to last it makes
    // none.
    void chain(uint16_t first, uint16_t last) {
        for (uint16_t s = first; s < last; ++s) link(s, uint16_t(s + 1));
    }
    // The flags are added to those already there, so a sector takes one class for the life of the
    // world; a second call with another class would leave the first one's selling bits set.
    void port(uint16_t s, uint8_t port_class, uint16_t qty = 1000) {
        SectorRecord& r = at(s);
        r.flags = uint16_t(r.flags | SF_PORT | SF_PORT_KNOWN | sells(port_class));
        r.port_class = port_class;
        r.fuel_qty = r.organics_qty = r.equipment_qty = qty;
    }
    // Sets SF_PORT without SF_PORT_KNOWN and gives no stock: the port is known to be there, and
    // nothing more.
    void class0(uint16_t s) {
        at(s).flags |= SF_PORT;
        at(s).port_class = 0;
    }
    void deploy(std::initializer_list<uint16_t> sectors) {
        for (uint16_t s : sectors) {
            at(s).fighters = 10;
            at(s).fighter_mode = 'D';
        }
        // The count in sector 0 is a yes or no for the whole universe. An empty list clears it but
        // leaves alone the fighters that earlier calls put in sectors.
        image->sectors[0].fighters = sectors.size() ? 1 : 0;
    }
    // Replaces all the ship's flags, not just the drive's. No change is announced, so the tests
    // that switch the drive between runs rely on it being looked up at each run.
    void drive(bool on) { image->header.ship_flags = on ? SHIP_TRANSWARP : 0; }
    // Everything was changed by hand: the one-way masks the engine reads are set (a warp whose
    // target does not list its sector back) and every count moves.
    void changed() {
        // Bit m of the mask belongs to warp slot m. If 11 lists 10, 12 and 5, and 5 lists nothing,
        // slot 2 has no way back and the mask of 11 becomes 4. The mask is cleared first, so a
        // second call after more links gives a fresh result.
        for (uint16_t s = 1; s <= image->sector_count(); ++s) {
            SectorRecord& r = at(s);
            r.one_way_mask = 0;
            for (int m = 0; m < r.warp_count; ++m) {
                const SectorRecord& w = at(r.warps[m]);
                bool back = false;
                for (int k = 0; k < w.warp_count; ++k) back |= w.warps[k] == s;
                if (!back) r.one_way_mask |= uint8_t(1u << m);
            }
        }
        // Comes after the masks, so whatever is computed again because of the moved counts reads
        // finished records.
        u.changed(CHANGE_ALL);
    }
};

// Every percentage shown; asks to stop once `stop_after` questions were answered no.
class ScriptedProgress final : public Progress {
public:
    explicit ScriptedProgress(int stop_after = -1) : left_(stop_after) {}
    std::vector<int> shown;
    void show(int percentage) override { shown.push_back(percentage); }
    // The count is compared before it goes down: 0 stops at the first question, 1 at the second.
    // The default of -1 starts below zero and moves away from it, so it does not stop the run.
    // After the one yes the answers are no again.
    bool stop_wanted() override { return left_-- == 0; }

private:
    int left_;
};

// The first port names a pair well enough here, since no two pairs of these tests share it.
std::vector<uint16_t> firsts(std::span<const PortPair> pairs) {
    std::vector<uint16_t> out;
    for (const PortPair& p : pairs) out.push_back(p.port_a);
    return out;
}

// ---- Paired ports ----------------------------------------------------------------------------
// 1 - 2 - ... - 6, start 1: pairs 10-11 off 2 (equipment against organics, class 3, stock 500),
// 20-21 off 6 (class 2, stock 3000), 30-31 alone out of reach (class 1). Fighters at 21.
class PairModel : public testing::Test {
protected:
    void SetUp() override {
        w.chain(1, 6);
        w.link(2, 10);
        w.link(10, 11);
        w.link(6, 20);
        w.link(20, 21);
        w.link(30, 31);
        w.port(10, 1, 500);
        w.port(11, 2, 500);
        w.port(20, 3, 3000);
        w.port(21, 1, 3000);
        w.port(30, 3);
        w.port(31, 2);
        w.deploy({21});
        w.changed();
    }
    // All calls within a test share one cache, so a call finds the list, order and plans the last
    // one left. Several tests depend on that carry-over.
    PreparedPairs prepare(int order, Progress& progress, uint16_t start = 1) {
        return prepare_pairs(w.u, w.engine, cache, start, order, progress);
    }
    World w;
    PairCache cache;
    QuietProgress quiet;
};

TEST_F(PairModel, OrdersDistancesAndFactors) {
    struct Case {
        const char* what;
        bool drive;
        int order;
        std::vector<uint16_t> port_a;
    };
    // The pairs' stocks are 500, 3000 and 1000, and the expected order by factor follows them
    // downwards: 20, 30, 10. That differs from the port order, so a sort left over from an earlier
    // case would show.
    const Case cases[] = {
        {"by port", false, PAIRS_BY_PORT, {10, 20, 30}},
        {"by distance", false, PAIRS_BY_DISTANCE, {10, 20, 30}},
        // 20-21 one jump onto 21, before 10-11 two hops away.
        {"by distance with a drive", true, PAIRS_BY_DISTANCE, {20, 10, 30}},
        {"by factor", false, PAIRS_BY_FACTOR, {20, 30, 10}},
        {"an unknown order: by port", false, 7, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.drive(c.drive);
        const PreparedPairs p = prepare(c.order, quiet);
        ASSERT_EQ(p.ended, Ended::Done);
        EXPECT_EQ(firsts(p.pairs), c.port_a);
        // The cache remembers the order as it was asked for, even the unknown 7, although the list
        // then stands by port.
        EXPECT_EQ(cache.order(), c.order);
    }
    w.drive(false);
    const PreparedPairs p = prepare(PAIRS_BY_PORT, quiet);
    ASSERT_EQ(p.pairs.size(), 3u);
    // From 1, sector 10 is two hops by way of 2; sector 20 is five hops to 6 and one more. Nothing
    // leads to 30.
    const uint16_t distances[] = {2, 6, UNREACHABLE};
    // Equipment against organics (10-11) is class 3, fuel against equipment (20-21) class 2, fuel
    // against organics (30-31) class 1.
    const uint16_t trade_classes[] = {3, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(p.pairs[i].distance, distances[i]);
        EXPECT_EQ(p.pairs[i].trade_class, trade_classes[i]);
        // Compared with a fresh calculation from the two port records, so the test holds the
        // stored factor to the formula without fixing its numbers.
        EXPECT_EQ(p.pairs[i].factor,
                  pair_factor(w.at(p.pairs[i].port_a), w.at(p.pairs[i].port_b), p.pairs[i].trades));
    }
    // The counts are cumulative: a pair of class 3 is also counted under 2 and 1, hence 3, 2, 1
    // for one pair of each class.
    const TradeClassCounts counts = count_trade_classes(p.pairs);
    EXPECT_EQ(counts.at_least[1], 3);
    EXPECT_EQ(counts.at_least[2], 2);
    EXPECT_EQ(counts.at_least[3], 1);
}

TEST_F(PairModel, TheListIsBuiltAgainOnlyWhenWhatItRestsOnMoved) {
    struct Case {
        const char* what;
        unsigned kinds;
        bool built;
    };
    const Case cases[] = {
        {"nothing", CHANGE_NONE, false},      {"mines", CHANGE_MINES, false},
        {"other facts", CHANGE_OTHER, false}, {"warps", CHANGE_WARPS, true},
        {"ports", CHANGE_PORTS, true},        {"fighters", CHANGE_FIGHTERS, true},
        {"avoids", CHANGE_AVOIDS, true},
    };
    // The first build takes in the changes announced by SetUp; without it the "nothing" case would
    // find a list still to be built.
    EXPECT_TRUE(cache.refresh(w.u).built);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No record is touched, just the counts, so a rebuild here can come from nothing but the
        // announced kind of change.
        w.u.changed(c.kinds);
        const PairCache::Refresh r = cache.refresh(w.u);
        EXPECT_EQ(r.built, c.built);
        EXPECT_FALSE(r.over_limit);
        // A build must take note of the counts it was made from. This also leaves the list up to
        // date for the next case.
        EXPECT_FALSE(cache.refresh(w.u).built) << "kept the second time";
    }
    // Forgetting empties the list at once and forces a build although no count has moved since.
    cache.forget();
    EXPECT_TRUE(cache.pairs().empty());
    EXPECT_TRUE(cache.refresh(w.u).built);
    EXPECT_EQ(cache.pairs().size(), 3u);
}

// A chain of ports, each pairing with the next: a classic universe keeps the first MAX_PAIRS and
// says so; one of any other size lists every pair.
TEST_F(PairModel, MoreThanTheListHoldsIsSaidOnceByTheBuild) {
    struct Case {
        uint16_t sectors, ports;
        bool over_limit;
        int pairs;
    };
    // A row of n ports gives n - 1 pairs, so 135 ports make 134: too many for the classic size,
    // all listed at 5000 sectors.
    const Case cases[] = {
        {CLASSIC_SECTORS, 135, true, MAX_PAIRS},
        {FEWEST_SECTORS, 100, false, 99},
        {5000, 135, false, 134},
        {MOST_SECTORS, 2000, false, 1999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ports) + " ports of " + std::to_string(c.sectors));
        PairCache sized;
        World big(new Database(c.sectors));
        // Odd sectors sell equipment and even ones organics, so each port can trade with both its
        // neighbours.
        for (uint16_t s = 1; s <= c.ports; ++s) big.port(s, s % 2 ? 1 : 2);
        big.chain(1, c.ports);
        big.changed();
        const PairCache::Refresh r = sized.refresh(big.u);
        EXPECT_TRUE(r.built);
        EXPECT_EQ(r.over_limit, c.over_limit);
        ASSERT_EQ(int(sized.pairs().size()), c.pairs);
        // Pair k runs from port k to k + 1, so the last first port equals the number of pairs.
        // This shows that the pairs kept are the first ones, with none skipped.
        EXPECT_EQ(sized.pairs().back().port_a, c.pairs);
        EXPECT_FALSE(sized.refresh(big.u).built);
    }
}

TEST_F(PairModel, TranswarpPlansFollowTheProgressAndAreKeptForTheirStart) {
    w.drive(true);
    ScriptedProgress progress;
    ASSERT_EQ(prepare(PAIRS_BY_PORT, progress).ended, Ended::Done);
    // One step for each of the three pairs, rounded down (0, 100/3, 200/3), then 100 at the end.
    EXPECT_EQ(progress.shown, (std::vector<int>{0, 33, 66, 100}));
    EXPECT_TRUE(cache.plans_kept(1));
    EXPECT_EQ(cache.transwarp_sector(), 1);
    const PortPair& jump = cache.pairs()[1];
    EXPECT_EQ(jump.port_a, 20);
    EXPECT_EQ(jump.lock_sector, 21);
    EXPECT_EQ(jump.turns, 1);
    // The jump lands on the fighters at 21, not on 20: five hops to 6, one to 20 and one to 21.
    EXPECT_EQ(jump.jump_hops, 7);

    // The same start again: no plans made, nothing shown.
    ScriptedProgress again;
    ASSERT_EQ(prepare(PAIRS_BY_PORT, again).ended, Ended::Done);
    EXPECT_TRUE(again.shown.empty());

    // Stopped after the first pair from 6: no start sector is remembered for the half-done
    // plans, and the pairs are not handed back.
    ScriptedProgress stopping(0);
    const PreparedPairs stopped = prepare(PAIRS_BY_PORT, stopping, 6);
    EXPECT_EQ(stopped.ended, Ended::Stopped);
    EXPECT_TRUE(stopped.pairs.empty());
    EXPECT_EQ(stopping.shown, (std::vector<int>{0}));
    // 0 is no sector of the map and stands for "no plans kept".
    EXPECT_EQ(cache.transwarp_sector(), 0);
    // The plans for 1 are gone as well: the run from 6 had begun to write over them in the same
    // list before it was stopped.
    EXPECT_FALSE(cache.plans_kept(1));
    EXPECT_FALSE(cache.plans_kept(6));

    // Without a drive no plans are made at all.
    w.drive(false);
    ScriptedProgress none;
    ASSERT_EQ(prepare(PAIRS_BY_PORT, none, 6).ended, Ended::Done);
    EXPECT_TRUE(none.shown.empty());
}

// ---- The closest place to buy class 0 items --------------------------------------------------

TEST(Class0Model, ComparesThePlacesByWarpsAndByTranswarp) {
    // From 10: the Stardock 9 next door, class 0 ports at 12 (two hops), 5 (one-way in from
    // 11, no way out) and 30 (out of reach); a fourth class 0 port, 40, beyond the three.
    // Fighters at 30.
    struct Case {
        // registered, drive and fighters set up the world; the rest is expected. `answer` is an
        // index into the places, and `turns` counts hops, or the jump's turns when by_jump is set.
        const char* what;
        bool registered, drive, fighters;
        bool no_fighters, transwarp;
        int answer;
        bool by_jump;
        uint8_t turns;
    };
    // Unregistered, 5 and 12 are both two hops away, and 12 wins: it has a way back and 5 has
    // none. In the last case the one-turn jump to 30 beats those two hops, whereas against the
    // Stardock's one hop it merely ties, and a tie goes to the warps.
    const Case cases[] = {
        {"the Stardock next door", true, false, false, false, false, STARDOCK_PLACE, false, 1},
        {"unregistered: the nearest class 0 port", false, false, false, false, false, 2, false, 2},
        {"a drive without fighters", true, true, false, true, false, STARDOCK_PLACE, false, 1},
        // The jump to 30 takes one turn, no fewer than the Stardock's one hop.
        {"a jump no shorter than the warps", true, true, true, false, true, STARDOCK_PLACE, false,
         1},
        {"a jump shorter than the warps", false, true, true, false, true, 3, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.chain(10, 12);
        w.link(10, 9);
        w.add_warp(11, 5);
        // 40 is right beside the start, so it would be the nearest class 0 port if it were
        // considered. The answers show that it is not.
        w.link(10, 40);
        w.port(9, 9);
        w.at(9).flags |= SF_STARDOCK;
        for (uint16_t s : {5, 12, 30, 40}) w.class0(s);
        w.image->header.game_flags = c.registered ? GF_REGISTERED : 0;
        w.drive(c.drive);
        if (c.fighters) w.deploy({30});
        w.changed();
        const Class0Supply s = compare_class0_supply(w.u, w.engine, 10);
        EXPECT_EQ(s.registered, c.registered);
        EXPECT_EQ(s.class0_known, 3);
        // Unregistered, the Stardock's place stays empty with sector 0, although sector 9 is
        // flagged.
        EXPECT_EQ(s.places[STARDOCK_PLACE].sector, c.registered ? 9 : 0);
        EXPECT_EQ(s.places[STARDOCK_PLACE].stardock, c.registered);
        EXPECT_EQ(s.places[1].sector, 5);
        EXPECT_EQ(s.places[2].sector, 12);
        EXPECT_EQ(s.places[3].sector, 30);
        EXPECT_EQ(s.places[1].to, 2);
        EXPECT_EQ(s.places[1].from, UNREACHABLE);
        EXPECT_EQ(s.places[2].to, 2);
        EXPECT_EQ(s.places[2].from, 2);
        // Lack of fighters is reported just when there is a drive that could use them; the cases
        // without a drive expect false.
        EXPECT_EQ(s.no_fighters, c.no_fighters);
        EXPECT_EQ(s.transwarp, c.transwarp);
        EXPECT_EQ(s.answer, c.answer);
        EXPECT_EQ(s.by_jump, c.by_jump);
        EXPECT_EQ(s.turns, c.turns);
        EXPECT_EQ(s.places[3].lock, c.transwarp ? 30 : 0);
    }
}

TEST(Class0Model, NoPlaceKnownOrNoneReachable) {
    World w;
    w.image->header.game_flags = GF_REGISTERED;
    w.changed();
    EXPECT_TRUE(compare_class0_supply(w.u, w.engine, 1).none_known());

    // A place that is known but cannot be reached is a different answer from no place at all:
    // none_known() turns false while the turns stay UNREACHABLE.
    w.class0(30);
    w.link(1, 2);
    w.changed();
    const Class0Supply s = compare_class0_supply(w.u, w.engine, 1);
    EXPECT_FALSE(s.none_known());
    EXPECT_EQ(s.turns, UNREACHABLE);
}

// ---- Busted ports ----------------------------------------------------------------------------

TEST(BustedModel, EveryBustedSectorInOrderWithTheCycle) {
    World w;
    w.port(700, 9);
    // A GameDate is written year, day, month: this is the 30th of December.
    w.at(700).busted_date = GameDate{1993, 30, 12};
    w.port(12, 2);
    w.at(12).busted_date = GameDate{1990, 10, 3};
    // A port without a busted date, which must not appear among the rows.
    w.port(13, 3);
    BustedPorts b = find_busted_ports(w.u);
    EXPECT_FALSE(b.cycle_known);
    ASSERT_EQ(b.ports.size(), 2u);
    EXPECT_EQ(b.ports[0].sector, 12);
    EXPECT_EQ(b.ports[0].port_class, 2);
    EXPECT_EQ(int(b.ports[0].busted.year), 1990);  // a packed field: read by value
    EXPECT_EQ(b.ports[1].sector, 700);
    EXPECT_EQ(int(b.ports[1].busted.month), 12);

    w.image->header.last_clear = GameDate{1993, 1, 3};
    w.image->header.next_clear = GameDate{1993, 15, 3};
    b = find_busted_ports(w.u);
    EXPECT_TRUE(b.cycle_known);
    EXPECT_EQ(int(b.last_clear.day), 1);
    EXPECT_EQ(int(b.next_clear.day), 15);
}

// ---- Custom reports --------------------------------------------------------------------------

CustomReport open_report(uint8_t type) {
    CustomReport r;
    // Zero leaves the minimums and options without effect. The fields set below are those where
    // zero would not do: a maximum of 0 turns, for one, would shut out nearly everything, while
    // 255 lets even unreachable sectors through.
    std::memset(&r, 0, sizeof r);
    r.type = type;
    r.max_turns = 255;
    r.sector_sort = SORT_BY_SECTOR;
    r.pair_sort = PAIR_SORT_BY_SECTOR;
    r.pair_types = PAIRS_ALL_TRADES;
    return r;
}

std::vector<uint16_t> sectors_of(const std::vector<CustomResultRow>& rows) {
    std::vector<uint16_t> out;
    for (const CustomResultRow& r : rows) out.push_back(r.sector);
    return out;
}

TEST(CustomModel, TheSectorsAReportMatchesInItsOrder) {
    // 1 - 2 - ... - 8, start 1; mines in 2, 4, 7 and 50 (out of reach); fighters at 7.
    World w;
    w.chain(1, 8);
    for (uint16_t s : {2, 4, 7, 50}) w.at(s).mines = 1;
    w.deploy({7});
    w.changed();
    struct Case {
        const char* what;
        bool drive;
        void (*report)(CustomReport&);
        std::vector<uint16_t> sectors;
    };
    // From 1 the mined sectors lie 1, 3 and 6 hops away, and 50 is unreachable. A minimum distance
    // of 3 keeps 4, 7 and also 50, since unreachable counts as far; a maximum of 4 turns drops 7
    // and 50.
    const Case cases[] = {
        {"mined, by sector", false, [](CustomReport&) {}, {2, 4, 7, 50}},
        {"a minimum distance", false, [](CustomReport& r) { r.min_distance = 3; }, {4, 7, 50}},
        {"a maximum of turns", false, [](CustomReport& r) { r.max_turns = 4; }, {2, 4}},
        {"the jump counts for the maximum",
         true,
         [](CustomReport& r) {
             r.max_turns = 1;
             r.options = CR_TWARP;
         },
         {2, 7}},
        {"a jump the report does not consider",
         true,
         [](CustomReport& r) { r.max_turns = 1; },
         {2}},
        {"by distance, the unreachable last",
         false,
         [](CustomReport& r) { r.sector_sort = SORT_BY_DISTANCE; },
         {2, 4, 7, 50}},
        {"by turns with the jump",
         true,
         [](CustomReport& r) {
             r.sector_sort = SORT_BY_TURNS;
             r.options = CR_TWARP;
         },
         {2, 7, 4, 50}},  // 2 and 7 one turn each: the warps before the jump
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.drive(c.drive);
        CustomReport r = open_report(CR_SECTOR);
        // Set before the case's own changes, so that a case narrows or reorders the mined sectors.
        r.min_mines = 1;
        c.report(r);
        QuietProgress quiet;
        const SectorRun run = find_report_sectors(w.u, w.engine, r, 1, quiet);
        EXPECT_EQ(run.ended, Ended::Done);
        // Transwarp needs both the ship's drive and the report's option; one case has the drive
        // alone and expects false.
        EXPECT_EQ(run.transwarp, c.drive && (r.options & CR_TWARP));
        EXPECT_EQ(sectors_of(run.rows), c.sectors);
        for (const CustomResultRow& row : run.rows) EXPECT_TRUE(sector_passes(w.u, r, row.sector));
    }
}

TEST(CustomModel, TheTranswarpPlansOfASectorRunFollowTheProgress) {
    World w;
    w.chain(1, 3);
    for (uint16_t s : {1, 2, 3}) w.at(s).mines = 1;
    // A match in the very last sector carries the percentage to 100 while planning is still going
    // on. Nothing links to it, so it also gives the unreachable row checked below.
    w.at(CLASSIC_SECTORS).mines = 1;
    w.deploy({3});
    w.drive(true);
    w.changed();
    CustomReport r = open_report(CR_SECTOR);
    r.min_mines = 1;
    r.options = CR_TWARP;

    ScriptedProgress progress;
    SectorRun run = find_report_sectors(w.u, w.engine, r, 1, progress);
    ASSERT_EQ(run.ended, Ended::Done);
    // Shown at the start, at each new percentage of a sector planned (1 to 3 are still at 0),
    // and at the end.
    EXPECT_EQ(progress.shown, (std::vector<int>{0, 100, 100}));
    EXPECT_EQ(sectors_of(run.rows), (std::vector<uint16_t>{1, 2, 3, CLASSIC_SECTORS}));
    EXPECT_EQ(run.rows[2].lock_sector, 3);
    EXPECT_EQ(run.rows[3].distance, UNREACHABLE);

    ScriptedProgress stopping(1);  // the second sector asks to stop
    run = find_report_sectors(w.u, w.engine, r, 1, stopping);
    EXPECT_EQ(run.ended, Ended::Stopped);
    // A stopped run hands back no rows, not even for the sector already planned.
    EXPECT_TRUE(run.rows.empty());

    // Without transwarp considered nothing is shown.
    r.options = 0;
    ScriptedProgress none;
    run = find_report_sectors(w.u, w.engine, r, 1, none);
    EXPECT_EQ(run.ended, Ended::Done);
    EXPECT_TRUE(none.shown.empty());
    EXPECT_FALSE(run.transwarp);
}

TEST_F(PairModel, TheReportPicksThePairsOfTheList) {
    // 21 is the second port of its pair, so the case with mines shows that either port can meet
    // the condition.
    w.at(21).mines = 2;
    struct Case {
        const char* what;
        void (*report)(CustomReport&);
        int order;
        std::vector<uint16_t> port_a;
    };
    // The pairs are 2 hops, 6 hops and out of reach, so a maximum of 5 turns leaves just 10-11.
    // The unknown sort value 200 falls back to the order by port.
    const Case cases[] = {
        {"every pair", [](CustomReport&) {}, PAIRS_BY_PORT, {10, 20, 30}},
        {"an order the list does not know",
         [](CustomReport& r) { r.pair_sort = 200; },
         PAIRS_BY_PORT,
         {10, 20, 30}},
        {"by factor",
         [](CustomReport& r) { r.pair_sort = PAIR_SORT_BY_FACTOR; },
         PAIRS_BY_FACTOR,
         {20, 30, 10}},
        {"trade class 2 and more",
         [](CustomReport& r) { r.pair_types = 2; },
         PAIRS_BY_PORT,
         {10, 20}},
        {"within 5 turns", [](CustomReport& r) { r.max_turns = 5; }, PAIRS_BY_PORT, {10}},
        {"a port with mines", [](CustomReport& r) { r.min_mines = 1; }, PAIRS_BY_PORT, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomReport r = open_report(CR_PAIRED_PORTS);
        c.report(r);
        EXPECT_EQ(report_pair_order(r), c.order);
        // Sorting and picking are separate steps: the list is prepared in the report's order, and
        // report_pairs() keeps that order as it leaves pairs out.
        const PreparedPairs p = prepare(report_pair_order(r), quiet);
        EXPECT_EQ(firsts(report_pairs(w.u, r, p.pairs)), c.port_a);
    }
    // With a drive the jump onto 21 counts for the maximum.
    w.drive(true);
    CustomReport r = open_report(CR_PAIRED_PORTS);
    // CR_TWARP is not set here, unlike in the sector reports, yet the jump counts, because the
    // plan comes with the prepared pair. 20-21 takes one turn by it; 10-11 is two hops away and
    // drops out.
    r.max_turns = 1;
    const PreparedPairs p = prepare(PAIRS_BY_PORT, quiet);
    EXPECT_EQ(firsts(report_pairs(w.u, r, p.pairs)), (std::vector<uint16_t>{20}));
}

}  // namespace
