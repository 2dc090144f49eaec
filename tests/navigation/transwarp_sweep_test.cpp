// The plans for every target at once: the same plan as the single planner, and as the planning
// done on the literal engine, for every target from several origins of many generated universes
// (with and without avoids, tolls usable or not, one-way facts derived, determined or broken),
// at the classic size and at others, and the one search from all the locks that gives them on
// small universes read by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "capgen/universe.h"
#include "database/database.h"
#include "database/progress.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"
#include "reference/distance_reference.h"
#include "session/session.h"
#include "support/run_state.h"

namespace {

enum class OneWay { Derived, Determined, Broken };

struct Variant {
    uint32_t seed;
    bool avoids;    // the generator's avoid list kept
    bool tolls;     // the ship may jump to toll fighters
    bool fighters;  // fighters are known at all
    OneWay one_way;
    bool single_search;  // the one search from all the locks settles every target
    uint16_t sectors = CLASSIC_SECTORS;
};

// The universe as a capture leaves it, with the generator's fighters and, beside them, locks
// where they test the rules: toll fighters, fighters in avoided sectors and in sectors whose
// warps are unknown.
void load(const Variant& v) {
    main_universe().resize(v.sectors);
    Database& db = active_session().image();
    const GeneratedUniverse g = make_universe(v.seed, v.sectors);
    std::mt19937 rng(v.seed * 7 + 1);
    for (uint16_t s = 1; s <= v.sectors; ++s) {
        SectorRecord& r = db.sectors[s];
        r = SectorRecord{};
        const UniverseSector& sector = g.sectors[s];
        if (sector.explored) {
            r.flags |= SF_EXPLORED;
            r.warp_count = uint8_t(sector.warps.size());
            std::copy(sector.warps.begin(), sector.warps.end(), r.warps);
        }
        if (sector.avoid && v.avoids) r.flags |= SF_AVOID;
        r.fighters = sector.fighters;
        r.fighter_mode = sector.fighter_mode;
        if (rng() % 40 == 0) {
            r.fighters = 5;
            r.fighter_mode = "DOT"[rng() % 3];
        }
        if ((r.flags & SF_AVOID) && rng() % 3 == 0) {
            r.fighters = 1;
            r.fighter_mode = 'D';
        }
    }
    db.sectors[0].fighters = v.fighters ? 1 : 0;
    db.header.ship_flags = v.tolls ? SHIP_TWARP_TO_TOLLS : 0;
    reference::reference_one_way(db);
    Universe u = main_universe();
    u.changed(CHANGE_ALL);
    if (v.one_way == OneWay::Determined) {
        QuietProgress quiet;
        u.invalidate_dead_ends();
        determine_dead_ends(u, quiet);
    }
    if (v.one_way == OneWay::Broken) {
        // Masks and back doors that disagree with the warps.
        for (int n = 0; n < 40; ++n) {
            SectorRecord& r = db.sectors[1 + rng() % v.sectors];
            if (n % 2) r.one_way_mask = uint8_t(rng());
            else r.flags ^= SF_BACK_DOOR;
        }
        u.changed(CHANGE_ALL);
    }
    active_session().distances.forget();
}

bool usable_lock(const Database& db, uint16_t s) {
    const SectorRecord& r = db.sectors[s];
    return r.fighters != 0 &&
           (r.fighter_mode != 'T' || (db.header.ship_flags & SHIP_TWARP_TO_TOLLS));
}

// The plan on the literal engine: the origin's column, then a backward search for the target
// and a look at every lock.
TranswarpPlan reference_plan(const Database& db, const DistanceEntry* from, uint16_t target) {
    if (fighters_known(db) == 0) return {0, UNREACHABLE, UNREACHABLE};
    if (usable_lock(db, target)) return {target, 1, from[target].hops_from};
    std::vector<DistanceEntry> to(size_t(db.sector_count()) + 1);
    reference::reference_backward(db, target, true, to.data());
    TranswarpPlan best = {0, UNREACHABLE, UNREACHABLE};
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        if (!usable_lock(db, s)) continue;
        const uint16_t hops_to = to[s].hops_to, hops_from = from[s].hops_from;
        if (hops_to < best.turns || (hops_to == best.turns && hops_from < best.jump_hops))
            best = {s, hops_to, hops_from};
    }
    if (best.turns != UNREACHABLE) ++best.turns;
    return best;
}

std::string text(const TranswarpPlan& p) {
    return std::to_string(p.lock_sector) + "/" + std::to_string(p.turns) + "/" +
           std::to_string(p.jump_hops);
}

// The targets whose plans differ, with both plans, the first few of them.
std::string differences(const std::vector<TranswarpPlan>& have,
                        const std::vector<TranswarpPlan>& want,
                        const std::vector<uint16_t>& targets) {
    std::string out;
    int shown = 0;
    for (const uint16_t t : targets) {
        if (text(have[t]) != text(want[t]) && shown++ < 5)
            out += " " + std::to_string(t) + ": " + text(have[t]) + " not " + text(want[t]);
    }
    return out;
}

// Every target's plan from several origins of each variant: the same from plan_transwarp_all as
// from plan_transwarp, and on the first origin the same as on the literal engine. A universe of
// more than CLASSIC_SECTORS compares a scatter of targets with the literal engine, and one of
// more than LARGE sectors with plan_transwarp too, the targets left unsettled among them.
constexpr uint16_t LARGE = 5000;

void check_every_plan(const std::vector<Variant>& variants) {
    const Database& db = active_session().image();
    for (const Variant& v : variants) {
        SCOPED_TRACE("seed " + std::to_string(v.seed) + (v.avoids ? " avoids" : "") +
                     (v.tolls ? " tolls" : "") + (v.fighters ? "" : " no fighters") + " one-way " +
                     std::to_string(int(v.one_way)) + " sectors " + std::to_string(v.sectors));
        load(v);
        DistanceEngine& engine = active_session().distances;
        const Universe u = main_universe();
        const uint16_t n = db.sector_count();
        ASSERT_EQ(n, v.sectors);

        // The one search settles every target wherever the one-way facts agree with the warps.
        std::vector<uint16_t> locks;
        for (uint16_t s = 1; s <= n; ++s)
            if (usable_lock(db, s)) locks.push_back(s);
        const NearestSources nearest = engine.nearest_sources(u, locks, true);
        if (v.single_search) {
            EXPECT_TRUE(nearest.unsettled.empty());
        }

        std::mt19937 rng(v.seed);
        std::vector<uint16_t> every, scatter;
        for (uint16_t t = 0; t <= n; ++t) every.push_back(t);
        for (int k = 0; k < 40; ++k) scatter.push_back(uint16_t(1 + rng() % n));
        scatter.insert(scatter.end(), nearest.unsettled.begin(),
                       nearest.unsettled.begin() +
                           long(std::min<size_t>(20, nearest.unsettled.size())));
        const std::vector<uint16_t>& alone = n <= LARGE ? every : scatter;
        const std::vector<uint16_t>& literally = n <= CLASSIC_SECTORS ? every : scatter;

        // Origins: a scatter, an avoided sector, a lock, a sector without known warps.
        std::vector<uint16_t> origins = {uint16_t(1 + rng() % n), uint16_t(1 + rng() % n)};
        for (uint16_t s = 1; s <= n; ++s)
            if (db.sectors[s].flags & SF_AVOID) {
                origins.push_back(s);
                break;
            }
        if (!locks.empty()) origins.push_back(locks[locks.size() / 2]);
        for (uint16_t s = 1; s <= n; ++s)
            if (db.sectors[s].warp_count == 0) {
                origins.push_back(s);
                break;
            }
        if (n > LARGE) origins.resize(2);
        for (size_t o = 0; o < origins.size(); ++o) {
            const uint16_t origin = origins[o];
            SCOPED_TRACE("origin " + std::to_string(origin));
            const std::vector<TranswarpPlan> all = plan_transwarp_all(engine, u, origin);
            ASSERT_EQ(all.size(), size_t(n) + 1);
            std::vector<TranswarpPlan> single(size_t(n) + 1);
            for (const uint16_t t : alone) single[t] = plan_transwarp(engine, u, origin, t);
            EXPECT_EQ(differences(all, single, alone), "");
            if (o > 0) continue;  // the literal engine on the first origin
            std::vector<DistanceEntry> from(size_t(n) + 1);
            reference::reference_forward(db, origin, true, from.data());
            std::vector<TranswarpPlan> literal(size_t(n) + 1, {0, UNREACHABLE, UNREACHABLE});
            for (const uint16_t t : literally)
                if (t != 0) literal[t] = reference_plan(db, from.data(), t);
            EXPECT_EQ(differences(all, literal, literally), "");
        }
    }
}

class TranswarpSweep : public ::testing::Test {
protected:
    void SetUp() override { fresh_run_with_database(); }
    void TearDown() override { fresh_run(); }
};

TEST_F(TranswarpSweep, EveryPlanAsPlannedAloneWithAvoids) {
    std::vector<Variant> variants;
    for (uint32_t seed = 1; seed <= 8; ++seed)
        for (bool tolls : {false, true})
            variants.push_back({seed, true, tolls, true, OneWay::Derived, true});
    check_every_plan(variants);
}

TEST_F(TranswarpSweep, EveryPlanAsPlannedAloneWithoutAvoids) {
    std::vector<Variant> variants;
    for (uint32_t seed = 1; seed <= 8; ++seed)
        for (bool tolls : {false, true})
            variants.push_back({seed, false, tolls, true, OneWay::Derived, true});
    check_every_plan(variants);
}

// One-way facts from the dead-end determination, facts that disagree with the warps (where the
// planning goes target by target), and no fighters known.
TEST_F(TranswarpSweep, EveryPlanAsPlannedAloneWhateverTheOneWayFacts) {
    std::vector<Variant> variants;
    for (uint32_t seed = 9; seed <= 12; ++seed)
        variants.push_back({seed, true, seed % 2 == 0, true, OneWay::Determined, true});
    for (uint32_t seed = 13; seed <= 16; ++seed)
        variants.push_back({seed, true, seed % 2 == 0, true, OneWay::Broken, false});
    variants.push_back({17, true, true, false, OneWay::Derived, true});
    check_every_plan(variants);
}

// The smallest universe, one of many thousands and one of the largest kind, with one-way facts
// derived, determined and broken: a broken one leaves targets to searches of their own.
TEST_F(TranswarpSweep, EveryPlanAsPlannedAloneAtOtherSizes) {
    check_every_plan({
        {21, true, false, true, OneWay::Derived, true, FEWEST_SECTORS},
        {22, true, true, true, OneWay::Determined, true, FEWEST_SECTORS},
        {23, false, true, true, OneWay::Broken, false, FEWEST_SECTORS},
        {24, true, true, true, OneWay::Derived, true, 5000},
        {25, true, false, true, OneWay::Broken, false, 5000},
        {26, true, true, true, OneWay::Broken, false, 20000},
    });
}

// The one search on universes read by hand: which source each sector gets, and when the search
// declines.
TEST_F(TranswarpSweep, OneSearchFromAllTheSources) {
    auto set_warps = [](uint16_t s, std::vector<uint16_t> warps) {
        SectorRecord& r = main_universe().edit(s, CHANGE_ALL);
        std::fill(r.warps, r.warps + 6, 0);
        std::copy(warps.begin(), warps.end(), r.warps);
        r.warp_count = uint8_t(warps.size());
    };
    struct Case {
        const char* what;
        std::vector<uint16_t> sources;
        std::vector<uint16_t> avoided;
        const char* want;  // sector:source/hops for sectors 1 to 7, "-" when none
        bool honour = true;
    };
    // A two-way chain 1 - 2 - 3 - 4 - 5, a one-way warp 5 -> 6, 6 and 7 two-way.
    const Case cases[] = {
        {"each sector its nearest source", {1, 5}, {}, "1:1/0 2:1/1 3:1/2 4:5/1 5:5/0 6:5/1 7:5/2"},
        {"a tie goes to the earlier source",
         {5, 1},
         {},
         "1:1/0 2:1/1 3:5/2 4:5/1 5:5/0 6:5/1 7:5/2"},
        {"the one-way warp leads only forward", {7}, {}, "1:- 2:- 3:- 4:- 5:- 6:7/1 7:7/0"},
        {"a one-way warp into the sector", {1}, {}, "1:1/0 2:1/1 3:1/2 4:1/3 5:1/4 6:1/5 7:1/6"},
        {"an avoided sector is reached, not passed", {1}, {3}, "1:1/0 2:1/1 3:1/2 4:- 5:- 6:- 7:-"},
        {"an avoided source reaches itself alone",
         {3, 1},
         {3},
         "1:1/0 2:1/1 3:3/0 4:- 5:- 6:- 7:-"},
        {"no sources", {}, {}, "1:- 2:- 3:- 4:- 5:- 6:- 7:-"},
        {"avoids not honoured", {1}, {3}, "1:1/0 2:1/1 3:1/2 4:1/3 5:1/4 6:1/5 7:1/6", false},
    };
    set_warps(1, {2});
    set_warps(2, {1, 3});
    set_warps(3, {2, 4});
    set_warps(4, {3, 5});
    set_warps(5, {4, 6});
    set_warps(6, {7});
    set_warps(7, {6});
    reference::reference_one_way(active_session().image());
    DistanceEngine& engine = active_session().distances;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t s = 1; s <= 8; ++s) {
            SectorRecord& r = main_universe().edit(s, CHANGE_AVOIDS);
            r.flags = uint16_t(r.flags & ~SF_AVOID);
            if (std::find(c.avoided.begin(), c.avoided.end(), s) != c.avoided.end())
                r.flags |= SF_AVOID;
        }
        const NearestSources found = engine.nearest_sources(main_universe(), c.sources, c.honour);
        EXPECT_TRUE(found.unsettled.empty());
        std::string got;
        for (uint16_t s = 1; s <= 7; ++s) {
            got += (s > 1 ? " " : "") + std::to_string(s) + ":";
            if (found.hops[s] == UNREACHABLE) got += "-";
            else got += std::to_string(found.nearest[s]) + "/" + std::to_string(found.hops[s]);
        }
        EXPECT_EQ(got, c.want);
    }
    // A one-way warp into a sector that is no back door, and with a back door elsewhere: the
    // backward search takes it only at some levels. 5 -> 4 and 4 -> 5 marked one-way, 4 no back
    // door, 6 still one. The targets the uncertain warps can change are left unsettled (from 1
    // the way to 5 and beyond runs through them); every other is as the literal engine has it.
    for (uint16_t s = 1; s <= 8; ++s)
        main_universe().edit(s, CHANGE_AVOIDS).flags &= uint16_t(~SF_AVOID);
    main_universe().edit(5, CHANGE_WARPS).one_way_mask = 0b11;
    main_universe().edit(4, CHANGE_WARPS).one_way_mask = 0b10;
    ASSERT_FALSE(active_session().image().sectors[4].flags & SF_BACK_DOOR);
    for (const std::vector<uint16_t>& sources : {std::vector<uint16_t>{1}, {7, 2}}) {
        const NearestSources found = engine.nearest_sources(main_universe(), sources, true);
        EXPECT_FALSE(found.unsettled.empty());
        const Database& db = active_session().image();
        std::vector<DistanceEntry> to(size_t(db.sector_count()) + 1);
        for (uint16_t t = 1; t <= 7; ++t) {
            if (std::find(found.unsettled.begin(), found.unsettled.end(), t) !=
                found.unsettled.end())
                continue;
            reference::reference_backward(db, t, true, to.data());
            uint16_t best = 0, hops = UNREACHABLE;
            for (const uint16_t s : sources)
                if (to[s].hops_to < hops) {
                    best = s;
                    hops = to[s].hops_to;
                }
            EXPECT_EQ(found.nearest[t], best) << "target " << t;
            EXPECT_EQ(found.hops[t], hops) << "target " << t;
        }
    }
}

}  // namespace
