// Derived data is forgotten through the change counts of the model: the distance table is
// computed again after a change the universe counted, whoever made the change.
#include <gtest/gtest.h>

#include "navigation/distance.h"
#include "navigation/navigation_fixture.h"
#include "session/session.h"

namespace {

TEST_F(NavigationTest, DistancesFollowTheChangeNotifications) {
    struct Case {
        const char* what;
        void (*change)(Database&);
        void (*notify)(Universe&);
        uint16_t hops;  // from 1 to 3 afterwards
    };
    const Case cases[] = {
        {"a new warp", [](Database& db) { db.sectors[1].warps[db.sectors[1].warp_count++] = 3; },
         [](Universe& u) { u.changed(CHANGE_WARPS); }, 1},
        {"an avoided sector on the way", [](Database& db) { db.sectors[2].flags |= SF_AVOID; },
         [](Universe& u) { u.changed(CHANGE_AVOIDS); }, UNREACHABLE},
        {"a new image", [](Database& db) { db.sectors[1].warps[db.sectors[1].warp_count++] = 3; },
         [](Universe& u) { u.replaced(); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t s = 1; s <= 3; ++s) sector(s) = SectorRecord{};
        chain(1, 3);
        main_universe().changed(CHANGE_ALL);
        compute_distances(1, 0, true);
        sort_distances(BY_SECTOR);
        ASSERT_EQ(DistanceTable[3].hops_from, 2);
        c.change(active_session().image());
        c.notify(main_universe());
        // The same question again: the cached answer must not be given.
        compute_distances(1, 0, true);
        sort_distances(BY_SECTOR);
        EXPECT_EQ(DistanceTable[3].hops_from, c.hops);
    }
}

}  // namespace
