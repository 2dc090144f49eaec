// The navigation model's answers as values, without a screen: routes, transwarp plans, the
// dead-end determination and the space lanes, each on a small universe built for its cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/progress.h"
#include "database/universe.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "navigation/lanes.h"
#include "navigation/navigation_fixture.h"
#include "navigation/route.h"
#include "navigation/transwarp.h"
#include "session/session.h"

namespace {

// Lays out small warp graphs in the active session's image through the fixture, then calls the
// search, route, transwarp, dead-end and lane functions directly and compares what they return.
// The graph has to stand before a search runs, because the answers are computed from its records.
// Tests with a table of cases share one image and one engine across the rows, so whatever a row
// changes must be set again or wiped for the next.
class NavigationModel : public NavigationTest {
protected:
    // Blanking the records matters because add_warp appends at warp_count: a leftover warp would
    // move the new ones to other slots. The dead-end test also calls this by hand between its
    // cases.
    void SetUp() override {
        NavigationTest::SetUp();
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) sector(s) = SectorRecord{};
    }
    DistanceEngine engine;
};

// Every percentage a piece of work reported.
class RecordedProgress final : public Progress {
public:
    std::vector<int> shown;
    void show(int percentage) override { shown.push_back(percentage); }
    bool stop_wanted() override { return false; }
};

std::vector<uint16_t> range(uint16_t first, uint16_t last) {
    std::vector<uint16_t> out;
    // The counter is wider than uint16_t so that a last of 65535 would still end the loop; first
    // above last gives an empty vector.
    for (unsigned s = first; s <= last; ++s) out.push_back(uint16_t(s));
    return out;
}
std::vector<uint16_t> down(uint16_t first, uint16_t last) {
    std::vector<uint16_t> out = range(last, first);
    std::reverse(out.begin(), out.end());
    return out;
}

TEST_F(NavigationModel, RoutesAreTheSectorsOfTheWayOrWhyThereIsNone) {
    chain(100, 160);
    link(10, 11);
    add_warp(11, 12);  // one-way: 12 lists no way back
    struct Case {
        const char* what;
        uint16_t from, to;
        // Counted into length but not into sectors: 100 to 148 is 48 hops, so with one entry
        // before it length is 49, while sectors holds the way alone.
        int entries_before;
        RouteStatus status;
        int length;
        std::vector<uint16_t> sectors;
    };
    const std::vector<Case> cases = {
        {"one hop", 10, 11, 0, RouteStatus::Found, 1, {10, 11}},
        {"along a one-way warp", 10, 12, 0, RouteStatus::Found, 2, {10, 11, 12}},
        {"not back against it", 12, 10, 0, RouteStatus::Unknown, 0, {}},
        {"to itself", 10, 10, 0, RouteStatus::Found, 0, {10}},
        {"to no sector", 10, 0, 0, RouteStatus::Unknown, 0, {}},
        {"49 hops fit", 100, 149, 0, RouteStatus::Found, 49, range(100, 149)},
        {"50 hops", 100, 150, 0, RouteStatus::Found, 50, range(100, 150)},
        {"48 hops behind an entry", 100, 148, 1, RouteStatus::Found, 49, range(100, 148)},
        {"49 hops behind an entry", 160, 111, 1, RouteStatus::Found, 50, down(160, 111)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Route r =
            extract_route(engine.compute(main_universe(), c.from, 0, true), c.to, c.entries_before);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.length, c.length);
        EXPECT_EQ(r.sectors, c.sectors);
    }
}

TEST_F(NavigationModel, TranswarpPlansLockNearestTheTargetThenNearestTheStart) {
    chain(1, 20);
    derive_one_way();
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, char>> fighters;
        bool tolls_allowed;
        uint16_t target;
        // Lock sector, turns, hops of the jump. With the start in 1 and the target in 15, a lock
        // in 12 is a jump of 11 hops; the jump takes 1 turn and the moves from 12 to 15 take 3,
        // hence {12, 4, 11}.
        TranswarpPlan plan;
    };
    const std::vector<Case> cases = {
        {"no fighters deployed", {}, false, 15, {0, UNREACHABLE, UNREACHABLE}},
        {"fighters in the target", {{15, 'D'}}, false, 15, {15, 1, 14}},
        {"the lock nearest the target", {{3, 'D'}, {12, 'O'}}, false, 15, {12, 4, 11}},
        {"of two as near, the nearer the start", {{13, 'D'}, {17, 'D'}}, false, 15, {13, 3, 12}},
        {"toll fighters are no lock", {{14, 'T'}, {5, 'D'}}, false, 15, {5, 11, 4}},
        {"unless the ship may jump to them", {{14, 'T'}, {5, 'D'}}, true, 15, {14, 2, 13}},
        {"no target", {{5, 'D'}}, false, 0, {0, UNREACHABLE, UNREACHABLE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t s = 1; s <= 20; ++s) sector(s).fighters = 0;
        for (auto [s, mode] : c.fighters) {
            sector(s).fighters = 10;
            sector(s).fighter_mode = mode;
        }
        // Set by hand to agree with the records. It is 1 for two fighter sectors as well, since
        // the cases need to tell none from some.
        summary_record(active_session().image()).fighters = c.fighters.empty() ? 0 : 1;
        main_universe().edit_header(CHANGE_FIGHTERS).ship_flags =
            c.tolls_allowed ? SHIP_TWARP_TO_TOLLS : 0;
        const TranswarpPlan p = plan_transwarp(engine, main_universe(), 1, c.target);
        EXPECT_EQ(p.lock_sector, c.plan.lock_sector);
        EXPECT_EQ(p.turns, c.plan.turns);
        EXPECT_EQ(p.jump_hops, c.plan.jump_hops);
    }
}

TEST_F(NavigationModel, DeadEndDeterminationWritesTheFactsAndSaysWhatItFound) {
    struct Case {
        const char* what;
        void (*build)(NavigationModel&);
        bool valid_before;
        DeadEndSummary summary;
    };
    // The depth is in hops from the dead end to the far end of its tunnel: 1 - 2 - 3 before the
    // ring gives 2, and the corridor 1 to 4 gives 3. The first case has dead ends too, but valid
    // facts are not determined again, so both its numbers stay 0.
    const std::vector<Case> cases = {
        {"facts already valid", [](NavigationModel& t) { t.chain(1, 5); }, true, {true, 0, 0}},
        {"no warps at all", [](NavigationModel&) {}, false, {false, 0, 0}},
        {"a tunnel of two off a ring",
         [](NavigationModel& t) {
             t.chain(1, 3);  // 1 is the dead end, 3 the opening
             t.link(3, 4);
             t.link(4, 5);
             t.link(5, 3);
         },
         false,
         {false, 1, 2}},
        {"two dead ends of a corridor",
         [](NavigationModel& t) { t.chain(1, 4); },
         false,
         {false, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.build(*this);
        // Done after building, because the fixture's edits keep whichever validity they find.
        if (c.valid_before) summary_record(active_session().image()).flags |= SF_DEAD_END;
        else main_universe().invalidate_dead_ends();
        // Clears any modified mark left by the setup, so that the check below sees the
        // determination's own changes alone.
        main_universe().saved();
        RecordedProgress progress;
        Universe u = main_universe();
        const DeadEndSummary s = determine_dead_ends(u, progress);
        EXPECT_EQ(s.was_valid, c.summary.was_valid);
        EXPECT_EQ(s.dead_ends, c.summary.dead_ends);
        EXPECT_EQ(s.deepest, c.summary.deepest);
        EXPECT_TRUE(dead_ends_valid(active_session().image()));
        EXPECT_EQ(main_universe().modified(), !c.valid_before);
        // With valid facts no progress is reported, so front() and back() below would have nothing
        // to read.
        if (c.valid_before) {
            EXPECT_TRUE(progress.shown.empty());
            continue;
        }
        ASSERT_FALSE(progress.shown.empty());
        EXPECT_EQ(progress.shown.front(), 0);
        EXPECT_EQ(progress.shown.back(), 100);
        EXPECT_EQ(dead_end_count(active_session().image()), s.dead_ends);
        EXPECT_EQ(max_dead_end_depth(active_session().image()), s.deepest);
    }
}

// A one-way warp found by the determination is what the next search reads: the engine answers
// again once the facts became valid, without a count of its own.
TEST_F(NavigationModel, TheEngineReadsTheOneWayFactsTheDeterminationWrote) {
    chain(1, 3);
    add_warp(3, 1);  // one-way: 1 does not list 3
    // The fixture's edits leave valid facts marked valid, and a determination that finds them so
    // would not work out the mask of 3.
    main_universe().invalidate_dead_ends();
    EXPECT_EQ(engine.compute(main_universe(), 0, 1, true)[3].hops_to, 2)
        << "not yet known to be one-way, the warp is taken to be listed back, and 1 lists no 3";
    QuietProgress quiet;
    Universe u = main_universe();
    determine_dead_ends(u, quiet);
    // The mask has one bit for each warp slot: 3 lists 2 in slot 0, from the chain, and 1 in slot
    // 1. Sector 2 lists 3 back and 1 does not, hence bit 1 alone.
    EXPECT_EQ(record(3).one_way_mask, 0b10);
    EXPECT_TRUE(record(1).flags & SF_BACK_DOOR);
    const DistanceColumns& d = engine.compute(main_universe(), 0, 1, true);
    EXPECT_EQ(d[3].hops_to, 1) << "3 leads into 1 through its own one-way warp";
    EXPECT_EQ(d[2].hops_to, 1);
}

TEST_F(NavigationModel, SpaceLanesJoinTheStardockAndTheClass0Ports) {
    auto port = [&](uint16_t s, uint8_t port_class, bool stardock) {
        sector(s).flags |= SF_PORT | (stardock ? SF_STARDOCK : 0);
        sector(s).port_class = port_class;
    };
    port(10, 9, true);
    port(20, 0, false);
    port(30, 0, false);
    chain(10, 12);
    link(12, 20);
    link(10, 30);
    sector(11).flags |= SF_AVOID;  // lanes do not honour avoids
    sector(40).flags |= SF_SPACE_LANE;
    const SpaceLanes lanes = find_space_lanes(engine, main_universe());
    ASSERT_EQ(lanes.lanes.size(), 8u);
    struct Want {
        bool from_stardock, to_stardock;
        uint16_t from, to;
        std::vector<uint16_t> path;
    };
    // Sector 0 stands in for a third class 0 port, which this universe lacks. Its four lanes keep
    // their places and their stardock marks but have empty paths, so the count stays at 8. There
    // is no lane between 20 and 30.
    const Want want[8] = {
        {false, true, 20, 10, {20, 12, 11, 10}},
        {true, false, 10, 20, {10, 11, 12, 20}},
        {true, false, 10, 30, {10, 30}},
        {false, true, 30, 10, {30, 10}},
        {true, false, 10, 0, {}},
        {false, true, 0, 10, {}},
        {false, false, 30, 0, {}},
        {false, false, 0, 30, {}},
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const SpaceLane& l = lanes.lanes[size_t(i)];
        EXPECT_EQ(l.from_stardock, want[i].from_stardock);
        EXPECT_EQ(l.to_stardock, want[i].to_stardock);
        EXPECT_EQ(l.from, want[i].from);
        EXPECT_EQ(l.to, want[i].to);
        EXPECT_EQ(l.path, want[i].path);
    }
    // Ascending and without repeats, although 11 lies on the lanes of both directions.
    EXPECT_EQ(lanes.sectors, (std::vector<uint16_t>{10, 11, 12, 20, 30}));

    main_universe().saved();
    Universe u = main_universe();
    EXPECT_TRUE(correct_space_lane_flags(u, lanes));
    EXPECT_TRUE(main_universe().modified());
    for (uint16_t s : {10, 11, 12, 20, 30}) EXPECT_TRUE(record(s).flags & SF_SPACE_LANE) << s;
    EXPECT_FALSE(record(40).flags & SF_SPACE_LANE);
    EXPECT_FALSE(correct_space_lane_flags(u, lanes)) << "nothing left to correct";
}

// Rows in an order are read from the columns they are given: a later computation cannot leave
// them in the order of an earlier one.
TEST_F(NavigationModel, RowsInAnOrderComeFromTheirOwnColumns) {
    chain(1, 5);
    const std::vector<DistanceEntry> from_5 =
        engine.rows(main_universe(), 5, 0, true, BY_HOPS_FROM);
    const std::vector<DistanceEntry> from_1 =
        engine.rows(main_universe(), 1, 0, true, BY_HOPS_FROM);
    // There is a row for each sector, reachable or not. The five joined ones come first, with 0 to
    // 4 hops, which is why the loop below reads no further.
    ASSERT_EQ(from_5.size(), size_t(CLASSIC_SECTORS));
    std::vector<uint16_t> first_5, first_1;
    for (int i = 0; i < 5; ++i) {
        first_5.push_back(from_5[size_t(i)].sector);
        first_1.push_back(from_1[size_t(i)].sector);
    }
    EXPECT_EQ(first_5, (std::vector<uint16_t>{5, 4, 3, 2, 1}));
    EXPECT_EQ(first_1, (std::vector<uint16_t>{1, 2, 3, 4, 5}));
    // Asking for rows in an order must not disturb the columns, which are still indexed by sector
    // number.
    const DistanceColumns& by_sector = engine.compute(main_universe(), 5, 0, true);
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) ASSERT_EQ(by_sector[s].sector, s);
}

}  // namespace
