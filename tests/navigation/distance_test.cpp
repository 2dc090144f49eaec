// The distance engine: hop counts and the neighbours chosen on small universes whose answers
// can be checked by hand (ties, one-way warps, back doors, sectors without warps, avoids, ways
// across the whole universe at every size), what the cache keeps, the sort orders, numbers beyond the universe, and
// agreement with the literal level-by-level engine on many generated universes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "capgen/universe.h"
#include "database/dbfile.h"
#include "navigation/distance.h"
#include "navigation/engine_table.h"
#include "reference/distance_reference.h"
#include "session/session.h"
#include "support/run_state.h"

namespace {

constexpr DistanceOrder ALL_ORDERS[] = {BY_HOPS_FROM, BY_HOPS_TO, BY_TOTAL,
                                        BY_NEARER,    BY_SECTOR,  BY_HOPS_TO_THEN_FROM};

const char* order_name(DistanceOrder order) {
    switch (order) {
    case BY_HOPS_FROM: return "BY_HOPS_FROM";
    case BY_HOPS_TO: return "BY_HOPS_TO";
    case BY_TOTAL: return "BY_TOTAL";
    case BY_NEARER: return "BY_NEARER";
    case BY_SECTOR: return "BY_SECTOR";
    case BY_HOPS_TO_THEN_FROM: return "BY_HOPS_TO_THEN_FROM";
    default: return "?";
    }
}

// The database as a capture of the universe leaves it: warps of explored sectors only, avoids.
void load_universe(const GeneratedUniverse& u, Database& db) {
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        SectorRecord& r = db.sectors[s];
        r = SectorRecord{};
        const UniverseSector& sector = u.sectors[s];
        if (sector.explored) {
            r.flags |= SF_EXPLORED;
            r.warp_count = uint8_t(sector.warps.size());
            std::copy(sector.warps.begin(), sector.warps.end(), r.warps);
        }
        if (sector.avoid) r.flags |= SF_AVOID;
    }
    reference::reference_one_way(db);
}

// Records that break the rules: shuffled slot orders, masks and back doors that disagree with
// the warps, duplicate warps, numbers beyond the universe, empty slots and counts above six.
void mangle(Database& db, uint32_t seed) {
    std::mt19937 rng(seed);
    auto pick = [&](uint32_t n) { return uint32_t(rng() % n); };
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        SectorRecord& r = db.sectors[s];
        if (r.warp_count > 1 && pick(4) == 0) std::shuffle(r.warps, r.warps + r.warp_count, rng);
    }
    for (int n = 0; n < 60; ++n) {
        SectorRecord& r = db.sectors[1 + pick(CLASSIC_SECTORS)];
        switch (pick(7)) {
        case 0: r.one_way_mask = uint8_t(rng()); break;
        case 1: r.flags ^= SF_BACK_DOOR; break;
        case 2:
            if (r.warp_count > 1) r.warps[pick(std::min<uint32_t>(r.warp_count, 6))] = r.warps[0];
            break;
        case 3: r.warps[pick(6)] = uint16_t(CLASSIC_SECTORS + 1 + pick(64000)); break;
        case 4: r.warps[pick(6)] = 0; break;
        case 5: r.warp_count = uint8_t(7 + pick(249)); break;
        case 6: r.flags ^= SF_AVOID; break;
        }
    }
}

class DistanceSearch : public ::testing::Test {
protected:
    void SetUp() override { fresh_run_with_database(); }
    void TearDown() override { fresh_run(); }
    // The record of sector s, changed through the run's universe.
    SectorRecord& sector(uint16_t s) { return main_universe().edit(s, CHANGE_ALL); }
    void set_warps(uint16_t s, std::initializer_list<uint16_t> warps) {
        SectorRecord& r = sector(s);
        std::fill(r.warps, r.warps + 6, 0);
        std::copy(warps.begin(), warps.end(), r.warps);
        r.warp_count = uint8_t(warps.size());
    }
    // One column of sectors 1 to last, read by sector: "sector:hops/neighbour", "sector:-"
    // when unreachable.
    static std::string column(bool from, uint16_t last) {
        sort_distances(BY_SECTOR);
        std::string text;
        for (uint16_t s = 1; s <= last; ++s) {
            const DistanceEntry& e = DistanceTable[s];
            const uint16_t hops = from ? e.hops_from : e.hops_to;
            if (!text.empty()) text += " ";
            text += std::to_string(s) + ":";
            if (hops == UNREACHABLE) text += "-";
            else text += std::to_string(hops) + "/" + std::to_string(from ? e.prev : e.next);
        }
        return text;
    }
    static std::string from_column(uint16_t last) { return column(true, last); }
    static std::string to_column(uint16_t last) { return column(false, last); }
    // The sectors of the first count rows in their present order.
    static std::string first_rows(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? " " : "") + std::to_string(DistanceTable[i].sector);
        return text;
    }

    // Two sectors, 2 and 3, reach 4 at the same level, 4 leads one way into 5 and into 7, whose
    // warps are unknown. Apart from them, 8 has one-way warps into 9, 12 and 10, which all lead
    // to 11 and back.
    void build_small_universe() {
        set_warps(1, {2, 3});
        set_warps(2, {1, 4});
        set_warps(3, {1, 4});
        set_warps(4, {3, 2, 5, 7});
        set_warps(5, {6});
        set_warps(6, {5});
        set_warps(8, {9, 12, 10});
        set_warps(9, {11});
        set_warps(10, {11});
        set_warps(11, {9, 10, 12});
        set_warps(12, {11});
        reference::reference_one_way(active_session().image());
    }
};

// The comparisons with the literal engine start from the same new run and fresh main Database.
using DistanceAgreement = DistanceSearch;

TEST_F(DistanceSearch, HopsAndNeighboursOnASmallUniverse) {
    build_small_universe();
    ASSERT_EQ(sector(4).one_way_mask, 0b1100);
    ASSERT_TRUE(sector(5).flags & SF_BACK_DOOR);
    ASSERT_TRUE(sector(7).flags & SF_BACK_DOOR);
    struct Case {
        const char* what;
        uint16_t origin, target;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        // The lowest sector of a level wins a tie: 4 is entered from 2, and leads back via 2.
        {"ties", 1, 1, "1:0/1 2:1/1 3:1/1 4:2/2 5:3/4 6:4/5 7:3/4 8:- 9:- 10:- 11:- 12:-",
         "1:0/1 2:1/1 3:1/1 4:2/2 5:- 6:- 7:- 8:- 9:- 10:- 11:- 12:-"},
        // 4 reaches 6 only through its one-way warp into the back door 5; 5 never reaches 4.
        {"one-way", 5, 6, "1:- 2:- 3:- 4:- 5:0/5 6:1/5 7:- 8:- 9:- 10:- 11:- 12:-",
         "1:4/2 2:3/4 3:3/4 4:2/5 5:1/6 6:0/6 7:- 8:- 9:- 10:- 11:- 12:-"},
        // 7 has no known warps: a sink going forward, reached backward only by 4's one-way warp.
        {"unknown warps", 7, 7, "1:- 2:- 3:- 4:- 5:- 6:- 7:0/7 8:- 9:- 10:- 11:- 12:-",
         "1:3/2 2:2/4 3:2/4 4:1/7 5:- 6:- 7:0/7 8:- 9:- 10:- 11:- 12:-"},
        // 9, 12 and 10 stand in one level: the back-door step takes 8's last matching slot.
        {"last slot", 8, 11, "1:- 2:- 3:- 4:- 5:- 6:- 7:- 8:0/8 9:1/8 10:1/8 11:2/9 12:1/8",
         "1:- 2:- 3:- 4:- 5:- 6:- 7:- 8:2/10 9:1/11 10:1/11 11:0/11 12:1/11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        compute_distances(c.origin, c.target, true);
        EXPECT_EQ(from_column(12), c.from);
        EXPECT_EQ(to_column(12), c.to);
    }
}

TEST_F(DistanceSearch, AvoidedSectorsAreReachedButNeverPassedThrough) {
    // 1 - 2 - 4 is short, 1 - 3 - 5 - 4 long; 2 is avoided.
    set_warps(1, {2, 3});
    set_warps(2, {1, 4});
    set_warps(3, {1, 5});
    set_warps(4, {2, 5});
    set_warps(5, {3, 4});
    reference::reference_one_way(active_session().image());
    sector(2).flags |= SF_AVOID;
    struct Case {
        const char* what;
        uint16_t origin, target;
        bool honour;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"ignored", 1, 4, false, "1:0/1 2:1/1 3:1/1 4:2/2 5:2/3", "1:2/2 2:1/4 3:2/5 4:0/4 5:1/4"},
        {"honoured", 1, 4, true, "1:0/1 2:1/1 3:1/1 4:3/5 5:2/3", "1:3/3 2:- 3:2/5 4:0/4 5:1/4"},
        {"avoided origin", 2, 2, true, "1:- 2:0/2 3:- 4:- 5:-", "1:1/2 2:0/2 3:2/1 4:1/2 5:2/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        compute_distances(c.origin, c.target, c.honour);
        EXPECT_EQ(from_column(5), c.from);
        EXPECT_EQ(to_column(5), c.to);
    }
}

// A corridor 1 - 2 - ... - last through a universe of the size: every way along it is counted
// whole, the longest the universe can hold (one hop less than its sectors) included, with a
// side branch at the middle so that the levels are not all of one sector.
TEST_F(DistanceSearch, WaysAreCountedToTheirFullLength) {
    struct Case {
        uint16_t sectors, last;
    };
    const Case cases[] = {{CLASSIC_SECTORS, 300},
                          {CLASSIC_SECTORS, CLASSIC_SECTORS},
                          {FEWEST_SECTORS, FEWEST_SECTORS},
                          {MOST_SECTORS, MOST_SECTORS}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.last) + " of " + std::to_string(c.sectors) + " sectors");
        fresh_run_with_database();
        main_universe().resize(c.sectors);
        const uint16_t middle = c.last / 2;
        for (uint16_t s = 1; s <= c.last; ++s) {
            if (s == 1) set_warps(s, {2});
            else if (s == c.last) set_warps(s, {uint16_t(s - 1)});
            else if (s == middle) set_warps(s, {uint16_t(s - 1), uint16_t(s + 1), uint16_t(s + 3)});
            else set_warps(s, {uint16_t(s - 1), uint16_t(s + 1)});
        }
        reference::reference_one_way(active_session().image());
        const uint16_t longest = uint16_t(c.last - 1);
        // Out from 1 the one-way branch saves two hops.
        compute_distances(1, c.last, true);
        EXPECT_EQ(DistanceTable[c.last].hops_from, longest - 2);
        EXPECT_EQ(DistanceTable[c.last].prev, c.last - 1);
        EXPECT_EQ(DistanceTable[middle + 3].prev, middle);
        EXPECT_EQ(DistanceTable[1].hops_to, longest - 2);
        EXPECT_EQ(DistanceTable[1].next, 2);
        EXPECT_EQ(DistanceTable[middle].hops_to, c.last - middle - 2);
        EXPECT_EQ(DistanceTable[middle].next, middle + 3);
        // Back to 1 it saves nothing: the whole corridor.
        compute_distances(c.last, 1, true);
        EXPECT_EQ(DistanceTable[1].hops_from, longest);
        EXPECT_EQ(DistanceTable[1].prev, 2);
        EXPECT_EQ(DistanceTable[c.last].hops_to, longest);
        EXPECT_EQ(DistanceTable[c.last].next, c.last - 1);
        if (c.sectors > c.last) {
            EXPECT_EQ(DistanceTable[c.last + 1].hops_from, UNREACHABLE);
        }
    }
}

TEST_F(DistanceSearch, EachColumnIsRebuiltOnlyWhenItsOwnArgumentChanges) {
    build_small_universe();
    compute_distances(1, 7, true);
    const char* old_from = "1:0/1 2:1/1 3:1/1 4:2/2 5:3/4 6:4/5 7:3/4";
    const char* old_to = "1:3/2 2:2/4 3:2/4 4:1/7 5:- 6:- 7:0/7";
    // The warps change without the universe being told: 1 leads only to 3, 2 only to 4.
    active_session().image().sectors[1].warps[1] = 0;
    active_session().image().sectors[1].warp_count = 1;
    active_session().image().sectors[1].warps[0] = 3;

    compute_distances(1, 7, true);
    EXPECT_EQ(from_column(7), old_from) << "same arguments: answered from the cache";
    EXPECT_EQ(to_column(7), old_to);

    compute_distances(1, 0, true);
    EXPECT_EQ(from_column(7), old_from) << "target 0 leaves the to-columns";
    EXPECT_EQ(to_column(7), old_to);

    // Now through the universe: every column is computed again.
    set_warps(1, {3});
    set_warps(2, {4});
    reference::reference_one_way(active_session().image());
    compute_distances(1, 4, true);
    EXPECT_EQ(from_column(7), "1:0/1 2:3/4 3:1/1 4:2/3 5:3/4 6:4/5 7:3/4") << "a warp change";
    EXPECT_EQ(to_column(7), "1:2/3 2:1/4 3:1/4 4:0/4 5:- 6:- 7:-");

    compute_distances(2, 4, true);
    EXPECT_EQ(from_column(7), "1:3/3 2:0/2 3:2/4 4:1/2 5:2/4 6:3/5 7:2/4")
        << "only the origin changed";
    EXPECT_EQ(to_column(7), "1:2/3 2:1/4 3:1/4 4:0/4 5:- 6:- 7:-");

    set_warps(1, {2, 3});
    set_warps(2, {1, 4});
    reference::reference_one_way(active_session().image());
    compute_distances(2, 4, false);
    EXPECT_EQ(from_column(7), "1:1/2 2:0/2 3:2/1 4:1/2 5:2/4 6:3/5 7:2/4")
        << "another avoid setting";
    EXPECT_EQ(to_column(7), "1:2/2 2:1/4 3:1/4 4:0/4 5:- 6:- 7:-") << "another avoid setting";

    set_warps(1, {3});
    set_warps(2, {4});
    reference::reference_one_way(active_session().image());
    invalidate_distances();
    compute_distances(1, 7, true);
    EXPECT_EQ(from_column(7), "1:0/1 2:3/4 3:1/1 4:2/3 5:3/4 6:4/5 7:3/4");
    EXPECT_EQ(to_column(7), "1:3/3 2:2/4 3:2/4 4:1/7 5:- 6:- 7:0/7");
}

// What a search reads is taken from the records as they stand when it runs, after any change
// made through the universe (as the dead-end determination rewrites one-way facts).
TEST_F(DistanceSearch, ASearchReadsTheRecordsAsTheUniverseChangedThem) {
    struct Case {
        const char* what;
        void (*change)(Universe&);
        const char* to;
    };
    const Case cases[] = {
        {"nothing", [](Universe&) {}, "1:4/2 2:3/4 3:3/4 4:2/5 5:1/6 6:0/6 7:-"},
        {"one-way mask", [](Universe& u) { u.edit(4, CHANGE_WARPS).one_way_mask = 0; },
         "1:- 2:- 3:- 4:- 5:1/6 6:0/6 7:-"},
        {"back door", [](Universe& u) { u.edit(5, CHANGE_WARPS).flags &= uint16_t(~SF_BACK_DOOR); },
         "1:- 2:- 3:- 4:- 5:1/6 6:0/6 7:-"},
        {"avoid", [](Universe& u) { u.edit(2, CHANGE_AVOIDS).flags |= SF_AVOID; },
         "1:4/3 2:- 3:3/4 4:2/5 5:1/6 6:0/6 7:-"},
        {"warp", [](Universe& u) { u.edit(4, CHANGE_WARPS).warps[2] = 7; },
         "1:- 2:- 3:- 4:- 5:1/6 6:0/6 7:-"},
        {"warp count", [](Universe& u) { u.edit(4, CHANGE_WARPS).warp_count = 2; },
         "1:- 2:- 3:- 4:- 5:1/6 6:0/6 7:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build_small_universe();
        invalidate_distances();
        compute_distances(1, 1, true);
        Universe u = main_universe();
        c.change(u);
        compute_distances(1, 6, true);
        EXPECT_EQ(to_column(7), c.to);
    }
}

TEST_F(DistanceSearch, SortOrdersEndOnTheSectorAndKeepEachRowWhole) {
    build_small_universe();
    compute_distances(6, 7, true);
    sort_distances(BY_SECTOR);
    const std::vector<DistanceEntry> by_sector = DistanceTable;
    // From 6: 6:0 5:1; to 7: 7:0 4:1 2:2 3:2 1:3; everything else unreachable, so the totals of
    // the seven run from 255 to 258 (a sum wrapped to 8 bits would put 4 and 5 first).
    struct Case {
        DistanceOrder order;
        const char* first;
    };
    const Case cases[] = {
        {BY_HOPS_FROM, "6 5 1 2 3 4 7 8 9"}, {BY_HOPS_TO, "7 4 2 3 1 5 6 8 9"},
        {BY_TOTAL, "6 7 4 5 2 3 1 8 9"},     {BY_NEARER, "6 7 4 5 2 3 1 8 9"},
        {BY_SECTOR, "1 2 3 4 5 6 7 8 9"},    {BY_HOPS_TO_THEN_FROM, "7 4 2 3 1 6 5 8 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(order_name(c.order));
        sort_distances(c.order);
        EXPECT_EQ(first_rows(9), c.first);
        std::vector<bool> seen(size_t(CLASSIC_SECTORS + 1), false);
        for (size_t i = 1; i < size_t(CLASSIC_SECTORS + 1); ++i) {
            const DistanceEntry& e = DistanceTable[i];
            ASSERT_TRUE(e.sector >= 1 && e.sector <= CLASSIC_SECTORS && !seen[e.sector])
                << "row " << i;
            seen[e.sector] = true;
            const DistanceEntry& want = by_sector[e.sector];
            EXPECT_TRUE(e.hops_from == want.hops_from && e.hops_to == want.hops_to &&
                        e.prev == want.prev && e.next == want.next)
                << "row " << i << " sector " << e.sector;
        }
    }

    // The rows of a computation stand by sector, whatever order an earlier one was read in.
    sort_distances(BY_HOPS_FROM);
    compute_distances(6, 7, true);
    EXPECT_EQ(first_rows(7), "1 2 3 4 5 6 7");
    sort_distances(BY_HOPS_FROM);
    compute_distances(1, 6, true);
    EXPECT_EQ(first_rows(7), "1 2 3 4 5 6 7");
    EXPECT_EQ(DistanceTable[7].hops_from, 3);
    EXPECT_EQ(DistanceTable[1].hops_to, 4);
}

TEST_F(DistanceSearch, NumbersBeyondTheUniverseAreNoSectors) {
    build_small_universe();
    sector(1).warps[1] = CLASSIC_SECTORS + 1;  // 1 lists 2 and a stray number
    sector(2).warp_count = 200;                // read as a seventh slot, count and depth say 200
    sector(3).warps[2] = 8;                    // beyond 3's count of 2
    sector(9).warps[0] = 0;                    // an empty slot inside 9's count
    compute_distances(1, 11, true);
    EXPECT_EQ(from_column(12), "1:0/1 2:1/1 3:3/4 4:2/2 5:3/4 6:4/5 7:3/4 8:- 9:- 10:- 11:- 12:-");
    EXPECT_EQ(DistanceTable[200].hops_from, UNREACHABLE);
    EXPECT_EQ(to_column(12), "1:- 2:- 3:- 4:- 5:- 6:- 7:- 8:2/10 9:1/11 10:1/11 11:0/11 12:1/11");
    compute_distances(8, 11, true);
    EXPECT_EQ(from_column(12), "1:- 2:- 3:- 4:- 5:- 6:- 7:- 8:0/8 9:1/8 10:1/8 11:2/10 12:1/8");

    for (uint16_t wrong : {uint16_t(CLASSIC_SECTORS + 1), uint16_t(65535)}) {
        SCOPED_TRACE(wrong);
        compute_distances(wrong, wrong, true);
        sort_distances(BY_SECTOR);
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            ASSERT_EQ(DistanceTable[s].hops_from, UNREACHABLE) << s;
            ASSERT_EQ(DistanceTable[s].hops_to, UNREACHABLE) << s;
        }
    }
    compute_distances(1, 11, true);
    EXPECT_EQ(DistanceTable[4].hops_from, 2);
    const DistanceEntry row0 = DistanceTable[0];
    EXPECT_TRUE(row0.sector == 0 && row0.hops_from == 0 && row0.hops_to == 0 && row0.prev == 0 &&
                row0.next == 0)
        << "row 0 is never written";
}

// Every difference between the engine's table and the reference's, at most a few of them.
std::string differences(const DistanceEntry want[size_t(CLASSIC_SECTORS + 1)], bool from, bool to) {
    std::string text;
    int shown = 0;
    for (uint16_t s = 1; s <= CLASSIC_SECTORS && shown < 5; ++s) {
        const DistanceEntry& have = DistanceTable[s];
        const DistanceEntry& w = want[s];
        bool same = have.sector == s;
        if (from)
            same = same && have.hops_from == w.hops_from &&
                   (w.hops_from == UNREACHABLE || have.prev == w.prev);
        if (to)
            same = same && have.hops_to == w.hops_to &&
                   (w.hops_to == UNREACHABLE || have.next == w.next);
        if (same) continue;
        ++shown;
        text += "sector " + std::to_string(s) + ": from " + std::to_string(have.hops_from) + "/" +
                std::to_string(have.prev) + " want " + std::to_string(w.hops_from) + "/" +
                std::to_string(w.prev) + ", to " + std::to_string(have.hops_to) + "/" +
                std::to_string(have.next) + " want " + std::to_string(w.hops_to) + "/" +
                std::to_string(w.next) + "\n";
    }
    return text;
}

// Generated universes, as extracted (seeds below 20) and with broken records (the rest); per
// seed, origins and targets at random, equal, without known warps, avoided and 0, with avoids
// honoured and ignored; a sweep of targets from one origin, answered from the cached origin;
// and for the first pairs every sort order against the reference sorted by its comparator.
TEST_F(DistanceAgreement, MatchesTheLiteralEngineOnGeneratedUniverses) {
    static DistanceEntry want[size_t(CLASSIC_SECTORS + 1)];
    static DistanceEntry sorted[size_t(CLASSIC_SECTORS + 1)];
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GeneratedUniverse u = make_universe(seed);
        load_universe(u, active_session().image());
        if (seed >= 20) mangle(active_session().image(), seed);
        invalidate_distances();

        std::mt19937 rng(seed);
        auto any = [&] { return uint16_t(1 + rng() % CLASSIC_SECTORS); };
        uint16_t unknown = 0, avoided = 0;
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            if (!unknown && active_session().image().sectors[s].warp_count == 0) unknown = s;
            if (!avoided && (active_session().image().sectors[s].flags & SF_AVOID)) avoided = s;
        }
        ASSERT_TRUE(unknown && avoided);
        const uint16_t a = any(), b = any(), c = any();
        const std::pair<uint16_t, uint16_t> pairs[] = {{a, b},       {b, a},       {c, c},
                                                       {1, unknown}, {unknown, 1}, {avoided, c},
                                                       {c, avoided}, {0, a},       {a, 0}};
        for (bool honour : {true, false}) {
            for (size_t n = 0; n < std::size(pairs); ++n) {
                const auto [origin, target] = pairs[n];
                SCOPED_TRACE("origin " + std::to_string(origin) + " target " +
                             std::to_string(target) +
                             (honour ? " honouring avoids" : " ignoring avoids"));
                invalidate_distances();
                compute_distances(origin, target, honour);
                sort_distances(BY_SECTOR);
                reference::reference_distances(active_session().image(), origin, target, honour,
                                               want);
                ASSERT_EQ(differences(want, origin != 0, target != 0), "");
                if (n >= 3) continue;  // the sort orders on the first three pairs
                for (DistanceOrder order : ALL_ORDERS) {
                    SCOPED_TRACE(order_name(order));
                    std::copy(want, want + size_t(CLASSIC_SECTORS + 1), sorted);
                    std::sort(sorted + 1, sorted + size_t(CLASSIC_SECTORS + 1),
                              [order](const DistanceEntry& x, const DistanceEntry& y) {
                                  return reference::reference_before(x, y, order);
                              });
                    sort_distances(order);
                    for (size_t i = 1; i < size_t(CLASSIC_SECTORS + 1); ++i) {
                        const DistanceEntry& have = DistanceTable[i];
                        ASSERT_TRUE(have.sector == sorted[i].sector &&
                                    have.hops_from == sorted[i].hops_from &&
                                    have.hops_to == sorted[i].hops_to)
                            << "row " << i << ": sector " << have.sector << " want "
                            << sorted[i].sector;
                    }
                }
            }
            // The sweep: one origin, many targets; only the to-columns are searched again.
            const uint16_t origin = any();
            invalidate_distances();
            reference::reference_forward(active_session().image(), origin, honour, want);
            for (int n = 0; n < 8; ++n) {
                const uint16_t target = n == 0 ? origin : any();
                SCOPED_TRACE("sweep from " + std::to_string(origin) + " to " +
                             std::to_string(target));
                compute_distances(origin, target, honour);
                sort_distances(BY_SECTOR);
                reference::reference_backward(active_session().image(), target, honour, want);
                ASSERT_EQ(differences(want, true, true), "");
            }
        }
    }
}

// The targets of a sweep one after another from one origin, each to-column compared with the
// reference's; the first target whose rows differ, and how.
std::string sweep_differences(uint16_t origin, const std::vector<uint16_t>& targets, bool honour) {
    static DistanceEntry want[size_t(CLASSIC_SECTORS + 1)];
    for (uint16_t target : targets) {
        compute_distances(origin, target, honour);
        sort_distances(BY_SECTOR);
        reference::reference_backward(active_session().image(), target, honour, want);
        const std::string text = differences(want, false, true);
        if (!text.empty())
            return "target " + std::to_string(target) + (honour ? " honouring" : " ignoring") +
                   ":\n" + text;
    }
    return "";
}

std::vector<uint16_t> sectors_from_to(uint16_t from, uint16_t to) {
    std::vector<uint16_t> sectors;
    for (int s = from; from <= to ? s <= to : s >= to; s += from <= to ? 1 : -1)
        sectors.push_back(uint16_t(s));
    return sectors;
}

// Every sector as the target in turn, upwards and downwards, on generated universes as
// extracted and with broken records; the from-columns stay those of the origin.
TEST_F(DistanceAgreement, SweepsOverEveryTargetMatchTheLiteralEngine) {
    static DistanceEntry want[size_t(CLASSIC_SECTORS + 1)];
    struct Case {
        uint32_t seed;
        bool honour;
        bool downwards;
    };
    const Case cases[] = {{3, true, false}, {3, false, true}, {22, false, false}, {27, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.downwards ? " downwards" : " upwards"));
        load_universe(make_universe(c.seed), active_session().image());
        if (c.seed >= 20) mangle(active_session().image(), c.seed);
        invalidate_distances();
        const uint16_t origin = uint16_t(1 + c.seed * 389 % CLASSIC_SECTORS);
        const std::vector<uint16_t> targets =
            c.downwards ? sectors_from_to(CLASSIC_SECTORS, 1) : sectors_from_to(1, CLASSIC_SECTORS);
        EXPECT_EQ(sweep_differences(origin, targets, c.honour), "");
        reference::reference_forward(active_session().image(), origin, c.honour, want);
        EXPECT_EQ(differences(want, true, false), "");
    }
}

// A sweep takes the records as they stand at every target, when they change through the universe
// between two targets of one batch, and after the distances are invalidated.
TEST_F(DistanceAgreement, ASweepFollowsTheRecordsAsTheyChange) {
    struct Case {
        const char* what;
        void (*change)(Universe&);
    };
    const Case cases[] = {
        {"warp", [](Universe& u) { u.edit(35, CHANGE_WARPS).warps[0] = 999; }},
        {"warp count", [](Universe& u) { u.edit(35, CHANGE_WARPS).warp_count = 1; }},
        {"one-way mask", [](Universe& u) { u.edit(35, CHANGE_WARPS).one_way_mask = 0x3F; }},
        {"avoid", [](Universe& u) { u.edit(35, CHANGE_AVOIDS).flags ^= SF_AVOID; }},
        {"invalidated", [](Universe&) { invalidate_distances(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load_universe(make_universe(2), active_session().image());
        invalidate_distances();
        EXPECT_EQ(sweep_differences(500, sectors_from_to(1, 30), true), "");
        Universe u = main_universe();
        c.change(u);
        EXPECT_EQ(sweep_differences(500, sectors_from_to(31, 60), true), "");
    }
    // The avoid setting changing among the targets of a batch, and targets out of sequence.
    load_universe(make_universe(2), active_session().image());
    invalidate_distances();
    EXPECT_EQ(sweep_differences(500, sectors_from_to(1, 30), true), "");
    EXPECT_EQ(sweep_differences(500, sectors_from_to(31, 40), false), "");
    EXPECT_EQ(sweep_differences(500, sectors_from_to(41, 50), true), "");
    EXPECT_EQ(sweep_differences(500, {10, 11, 12, 700, 13, 14, 14, 15, 5, 4, 3, 900, 2, 1}, false),
              "");
}

// Sweeps over corridors deep enough to leave fewer bits of a batch's bytes to the rank of the
// neighbour, down to none, and beyond the 254-hop horizon (the first targets only), with a
// sector listed by twelve others through warps marked two-way (their records say so; it lists
// only 1), a one-way ring into back doors at the corridor's end, a sector without warps, and
// an avoided sector in the middle.
TEST_F(DistanceSearch, SweepsOverDeepCorridorsMatchTheLiteralEngine) {
    constexpr uint16_t HUB = 900, RING = 901, NO_WARPS = 950;
    struct Case {
        uint16_t length;
        bool honour;
        bool downwards;
        uint16_t targets;  // 0: every sector of the corridor and the four others
    };
    const Case cases[] = {{20, true, false, 0},   {40, false, true, 0}, {100, true, false, 0},
                          {140, false, false, 0}, {140, true, true, 0}, {300, false, false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("corridor of " + std::to_string(c.length) +
                     (c.honour ? " honouring" : " ignoring") +
                     (c.downwards ? " downwards" : " upwards"));
        fresh_run_with_database();
        const uint16_t end = c.length;
        for (uint16_t s = 1; s <= end; ++s) {
            if (s == 1) set_warps(s, {2, HUB});
            else if (s == end) set_warps(s, {uint16_t(s - 1), RING});
            else if (s <= 12) set_warps(s, {uint16_t(s - 1), uint16_t(s + 1), HUB});
            else set_warps(s, {uint16_t(s - 1), uint16_t(s + 1)});
        }
        set_warps(HUB, {1});
        set_warps(RING, {uint16_t(RING + 1)});
        set_warps(RING + 1, {end});
        set_warps(3, {2, 4, HUB, NO_WARPS});
        reference::reference_one_way(active_session().image());
        for (uint16_t s = 1; s <= 12; ++s)
            sector(s).one_way_mask &= uint8_t(~(1u << (s == 1 ? 1 : 2)));
        sector(uint16_t(end / 2)).flags |= SF_AVOID;
        std::vector<uint16_t> targets =
            sectors_from_to(1, c.targets ? c.targets : uint16_t(end + 1));
        if (c.targets == 0)
            for (uint16_t t : {HUB, RING, uint16_t(RING + 1), NO_WARPS}) targets.push_back(t);
        if (c.downwards) std::reverse(targets.begin(), targets.end());
        EXPECT_EQ(sweep_differences(end, targets, c.honour), "");
    }
}

}  // namespace
