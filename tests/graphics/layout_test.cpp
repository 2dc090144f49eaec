// The layout of the maps on small grids whose answers are worked out by hand: the grid metrics,
// the cells a warp line reserves, a batch placed around its links and undone when it does not
// fit, the rings around a sector with its dead-end tunnel, and the route serpentine with its
// neighbours. Once on a generated universe: every layout keeps its grid and placements in step.
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/layout.h"
#include "graphics/metrics.h"
#include "navigation/distance.h"
#include "navigation/sector_reports_fixture.h"
#include "screens/dead_end_screens.h"
#include "session/session.h"

namespace {

using Cell = std::pair<int, int>;

// A grid of the given size with spacings and radii like those of the real fonts.
MapMetrics grid_of(int columns, int rows, int spacing_y = 50, int radius_y = 21) {
    MapMetrics m{};
    m.max_x = 639;
    m.max_y = 479;
    m.number_width = 28;
    m.number_height = 10;
    m.title_height = 8;
    m.radius_x = 19;
    m.radius_y = int16_t(radius_y);
    m.columns = int16_t(columns);
    m.rows = int16_t(rows);
    m.spacing_x = 48;
    m.spacing_y = int16_t(spacing_y);
    m.centre_column = int16_t(columns / 2 + 1);
    m.centre_row = int16_t(rows / 2 + 1);
    return m;
}

MapCandidate candidate(uint16_t sector, std::vector<uint16_t> placed = {},
                       std::vector<uint16_t> batch = {}) {
    MapCandidate c{};
    c.sector = sector;
    int k = 0;
    for (uint16_t s : placed) c.links[k++] = s;
    for (uint16_t s : batch) c.links[k++] = s;
    c.placed_links = uint8_t(placed.size());
    c.batch_links = uint8_t(batch.size());
    return c;
}

class LayoutTest : public SectorReportTest {
protected:
    std::unique_ptr<MapLayout> layout = std::make_unique<MapLayout>();

    Cell cell_of(uint16_t s) const {
        return {layout->placement[s].column, layout->placement[s].row};
    }
    // A new grid for the fixture's universe.
    void grid(const MapMetrics& m, GridPattern pattern) {
        set_up_grid(*layout, m, pattern, main_universe().sector_count());
    }
    // Places a sector at a cell as a candidate without links, as placed before the batch.
    void put(uint16_t s, int column, int row) {
        ASSERT_TRUE(try_place(*layout, candidate(s), column, row)) << s;
        layout->placement[s].flags = 0;
    }
    // The map around a sector, from a fresh distance table.
    int around(uint16_t s, const MapMetrics& m) {
        const std::vector<DistanceEntry> nearer =
            active_session().distances.rows(main_universe(), s, s, false, BY_NEARER);
        return layout_around_sector(*layout, m, active_session().image(), nearer, s);
    }
    int count_cells(int16_t value) const {
        int n = 0;
        for (int c = 1; c <= layout->metrics.columns; ++c)
            for (int r = 1; r <= layout->metrics.rows; ++r) n += cell_at(*layout, c, r) == value;
        return n;
    }
};

TEST(MapMetricsTest, GridFollowsSurfaceAndTextSizes) {
    struct Case {
        const char* what;
        int max_x, max_y, number_width, number_height, title_height;
        int columns, spacing_x, centre_column, rows, spacing_y, centre_row;
    };
    const Case cases[] = {
        // radius_x 19: 595 / 57 = 10 columns, made odd; radius_y 21: 407 / 42 = 9 rows.
        {"640 x 480", 639, 479, 28, 10, 8, 11, 59, 6, 9, 50, 5},
        // 277 / 42 = 6 rows, made odd: the spacing shrinks to fit the seventh.
        {"640 x 350", 639, 349, 28, 10, 8, 11, 59, 6, 7, 46, 4},
        // radius 9 and 11: 615 / 27 = 22 columns and 435 / 22 = 19 rows, at most 13.
        {"small text", 639, 479, 8, 3, 4, 13, 51, 7, 13, 36, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<MapMetrics> metrics =
            compute_map_metrics(c.max_x, c.max_y, c.number_width, c.number_height, c.title_height);
        ASSERT_TRUE(metrics);
        const MapMetrics& m = *metrics;
        EXPECT_EQ(m.columns, c.columns);
        EXPECT_EQ(m.spacing_x, c.spacing_x);
        EXPECT_EQ(m.centre_column, c.centre_column);
        EXPECT_EQ(m.rows, c.rows);
        EXPECT_EQ(m.spacing_y, c.spacing_y);
        EXPECT_EQ(m.centre_row, c.centre_row);
    }
    // The grid is centred on the surface: (639 - 10 * 59) / 2 = 24, (479 - 8 * 50) / 2 = 39.
    const std::optional<MapMetrics> metrics = compute_map_metrics(639, 479, 28, 10, 8);
    ASSERT_TRUE(metrics);
    const MapMetrics& m = *metrics;
    EXPECT_EQ(column_x(m, 1), 24);
    EXPECT_EQ(column_x(m, 11), 614);
    EXPECT_EQ(row_y(m, 1), 39);
    EXPECT_EQ(row_y(m, 9), 439);
}

TEST(MapMetricsTest, SurfaceTooSmallForThreeCellsIsRefused) {
    // 80 - 44 = 36 pixels across give 0 columns, made 1: no spacing to divide by.
    EXPECT_FALSE(compute_map_metrics(80, 479, 28, 10, 8));
    // Text taller than the surface: a negative count of rows.
    EXPECT_FALSE(compute_map_metrics(639, 479, 28, 300, 8));
    // Just room for three columns: 3 x 57 pixels between the outer ellipses.
    const std::optional<MapMetrics> narrow = compute_map_metrics(2 * 22 + 3 * 57, 479, 28, 10, 8);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->columns, 3);
}

TEST_F(LayoutTest, GridPatternsLeaveEveryOtherCellFree) {
    grid(grid_of(13, 13), GridPattern::Centre);
    EXPECT_EQ(layout->grid.free_cells, MAX_CANDIDATES + 1);  // the centre cell too
    EXPECT_EQ(cell_at(*layout, 7, 7), CELL_FREE);
    EXPECT_EQ(cell_at(*layout, 7, 6), CELL_BLOCKED);
    EXPECT_EQ(cell_at(*layout, 0, 7), CELL_BLOCKED);
    EXPECT_EQ(cell_at(*layout, 7, 14), CELL_BLOCKED);

    grid(grid_of(13, 9), GridPattern::Centre);  // 6 + 4 halves: even sums
    EXPECT_EQ(cell_at(*layout, 7, 5), CELL_FREE);
    EXPECT_EQ(layout->grid.free_cells, 59);
    grid(grid_of(5, 5), GridPattern::OddRowEven);
    EXPECT_EQ(cell_at(*layout, 2, 3), CELL_FREE);
    EXPECT_EQ(cell_at(*layout, 3, 3), CELL_BLOCKED);
    EXPECT_EQ(layout->grid.free_cells, 12);
    grid(grid_of(5, 5), GridPattern::OddRowOdd);
    EXPECT_EQ(cell_at(*layout, 2, 2), CELL_FREE);
    EXPECT_EQ(layout->grid.free_cells, 13);
}

TEST_F(LayoutTest, LineReservesTheCellsItPassesOrFindsASectorInItsWay) {
    grid(grid_of(5, 5), GridPattern::Centre);  // free where column + row is even
    put(10, 1, 1);
    put(20, 3, 3);
    // The diagonal (5,5)-(1,1) passes the centres of (4,4), (3,3) and (2,2): 20 is in the way,
    // and the cells marked on the way are free again.
    EXPECT_FALSE(try_place(*layout, candidate(30, {10}), 5, 5));
    EXPECT_EQ(cell_at(*layout, 2, 2), CELL_FREE);
    EXPECT_EQ(cell_at(*layout, 4, 4), CELL_FREE);
    EXPECT_FALSE(layout->placement[30].column);
    // Along row 1 from (5,1): (3,1) is reserved for the line, the blocked cells stay blocked.
    ASSERT_TRUE(try_place(*layout, candidate(30, {10}), 5, 1));
    EXPECT_EQ(cell_at(*layout, 3, 1), CELL_BLOCKED);
    EXPECT_EQ(cell_at(*layout, 5, 1), 30);
    EXPECT_EQ(layout->placement[30].flags, PLACE_TENTATIVE);
    EXPECT_EQ(count_cells(CELL_LINE_MARK), 0);
    // A link not placed draws no line; a cell outside the grid or taken is refused.
    EXPECT_TRUE(try_place(*layout, candidate(40, {10}, {99}), 1, 5));
    EXPECT_FALSE(try_place(*layout, candidate(41), 0, 3));
    EXPECT_FALSE(try_place(*layout, candidate(41), 6, 3));
    EXPECT_FALSE(try_place(*layout, candidate(41), 3, 3));
    EXPECT_FALSE(try_place(*layout, candidate(41), 2, 3));  // blocked by the pattern
    // Sectors right of and below the centre count up, left and above down.
    EXPECT_EQ(layout->grid.balance_x, -1 + 1 - 1);
    EXPECT_EQ(layout->grid.balance_y, -1 - 1 + 1);
}

// A line from (1,2) to (4,3) crosses column 2 at 1/3 of a row below row 2 and column 3 at 1/3
// of a row above row 3: 20 pixels from their centres with 60 pixels between rows.
TEST_F(LayoutTest, LinePassingWithinTheEllipseMarginOfASectorIsRefused) {
    struct Case {
        const char* what;
        int radius_y;
        bool placed;
    };
    const Case cases[] = {
        {"20 pixels is within radius 18 + 2", 18, false},
        {"20 pixels clears radius 17 + 2", 17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid(grid_of(5, 5, 60, c.radius_y), GridPattern::Centre);
        for (int col = 1; col <= 5; ++col)
            for (int row = 1; row <= 5; ++row) layout->grid.cell[col][row] = CELL_FREE;
        put(10, 4, 3);
        put(20, 2, 2);
        EXPECT_EQ(try_place(*layout, candidate(30, {10}), 1, 2), c.placed);
        // Passing 20 pixels from (3,3) as well, the line reserves no cell when it clears.
        EXPECT_EQ(cell_at(*layout, 3, 3), CELL_FREE);
        EXPECT_EQ(count_cells(CELL_LINE_MARK), 0);
    }
}

TEST_F(LayoutTest, LinkCompletionAddsBatchLinksInWarpOrderThenBackDoors) {
    warps(20, {1, 22, 21});
    warps(21, {1, 20, 22});
    warps(22, {1});  // 21 > 22 is one-way: 22 is a back door
    sector(22).flags |= SF_BACK_DOOR;
    warps(23, {1, 20});
    sector(23).flags |= SF_DEAD_END;
    grid(grid_of(5, 5), GridPattern::Centre);
    put(1, 3, 3);
    layout->candidates[0] = candidate(20, {1});
    layout->candidates[1] = candidate(21, {1});
    layout->candidates[2] = candidate(22, {1});
    layout->candidates[3] = candidate(23, {1});
    layout->candidate_count = 4;
    complete_links(*layout, active_session().image(), 4);

    struct Expect {
        std::vector<uint16_t> links;
        int batch_links;
    };
    const Expect expected[] = {
        {{1, 22, 21}, 2},  // its warps, in their order
        {{1, 20, 22}, 2},
        {{1, 20, 21}, 2},  // the one-way warps into it, in list order
        {{1}, 0},          // a tunnel's closed end gets none
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const MapCandidate& c = layout->candidates[i];
        EXPECT_EQ(std::vector<uint16_t>(c.links, c.links + c.link_count()), expected[i].links);
        EXPECT_EQ(c.batch_links, expected[i].batch_links);
    }
    sort_candidates(layout->candidates, layout->candidates + 4);
    EXPECT_EQ(layout->candidates[0].sector, 20);
    EXPECT_EQ(layout->candidates[1].sector, 21);
    EXPECT_EQ(layout->candidates[2].sector, 22);
    EXPECT_EQ(layout->candidates[3].sector, 23);
}

TEST_F(LayoutTest, BatchSpreadsAroundTheCentreByBalanceAndFollowsBatchLinks) {
    grid(grid_of(5, 5), GridPattern::Centre);
    put(1, 3, 3);
    // Four candidates on the centre: the first goes up left (balance 0), the next opposite
    // it, then the free corners in turn. The fifth, linked only to the first, joins it once
    // that is placed.
    layout->candidates[0] = candidate(2, {1});
    layout->candidates[1] = candidate(3, {1});
    layout->candidates[2] = candidate(6, {}, {2});
    layout->candidates[3] = candidate(4, {1});
    layout->candidates[4] = candidate(5, {1});
    layout->candidate_count = 5;
    sort_candidates(layout->candidates, layout->candidates + 5);
    ASSERT_TRUE(place_batch(*layout, 5, false));
    EXPECT_EQ(cell_of(2), Cell(2, 2));
    EXPECT_EQ(cell_of(3), Cell(4, 4));
    EXPECT_EQ(cell_of(4), Cell(4, 2));
    EXPECT_EQ(cell_of(5), Cell(2, 4));
    EXPECT_EQ(cell_of(6), Cell(1, 1));
    for (uint16_t s : {2, 3, 4, 5, 6}) EXPECT_EQ(layout->placement[s].flags, 0) << s;
}

TEST_F(LayoutTest, BatchThatDoesNotFitIsRemovedAgain) {
    grid(grid_of(5, 5), GridPattern::Centre);
    put(1, 3, 3);
    put(9, 1, 5);
    const int balance_x = layout->grid.balance_x;
    // The second candidate has no placed link at all: nothing of the batch stays.
    layout->candidates[0] = candidate(2, {9});
    layout->candidates[1] = candidate(3);
    layout->candidate_count = 2;
    EXPECT_FALSE(place_batch(*layout, 2, false));
    EXPECT_FALSE(is_placed(*layout, 2));
    EXPECT_FALSE(is_placed(*layout, 3));
    EXPECT_TRUE(is_placed(*layout, 9));
    EXPECT_EQ(count_cells(2) + count_cells(3), 0);
    EXPECT_EQ(layout->grid.balance_x, balance_x);
    // With every cell taken the search of each ring ends: the batch fails, never loops.
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r)
            if (cell_at(*layout, c, r) == CELL_FREE) put(uint16_t(100 + 10 * c + r), c, r);
    layout->candidates[0] = candidate(2, {1});
    EXPECT_FALSE(place_batch(*layout, 1, true));
}

TEST_F(LayoutTest, RingsAroundASectorUntilOneDoesNotFit) {
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> links;
        int distance;
    };
    const Case cases[] = {
        {"no warps at all", {}, 0},
        {"four neighbours fill the corners", {{1, 2}, {1, 3}, {1, 4}, {1, 5}}, 1},
        {"a second ring of one with no cell left", {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}}, 1},
        {"a second ring of two with one free cell counted",
         {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {3, 7}},
         1},
        {"a first ring of five on four cells", {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint16_t s = 1; s <= 10; ++s) std::memset(&sector(s), 0, sizeof(SectorRecord));
        for (auto [a, b] : c.links) link(a, b);
        EXPECT_EQ(around(1, grid_of(3, 3)), c.distance);
        EXPECT_EQ(cell_of(1), Cell(2, 2));
        EXPECT_EQ(layout->placement[1].flags, PLACE_HIGHLIGHT);
        if (c.distance == 1) {
            EXPECT_EQ(cell_of(2), Cell(1, 1));
            EXPECT_EQ(cell_of(3), Cell(3, 3));
            EXPECT_EQ(cell_of(4), Cell(3, 1));
            EXPECT_EQ(cell_of(5), Cell(1, 3));
        }
        for (uint16_t s = 6; s <= 10; ++s) EXPECT_FALSE(is_placed(*layout, s)) << s;
        if (c.distance == 0) {
            EXPECT_EQ(count_cells(CELL_FREE), 4);
        }
    }
}

TEST_F(LayoutTest, DeadEndTunnelWalksAroundTheCentre) {
    // Depth 1: the one tunnel sector two rows above the centre (13 x 9: centre 7, 5).
    warps(10, {11});
    warps(11, {10, 12, 13});
    warps(12, {11});
    warps(13, {11});
    sector(10).flags |= SF_DEAD_END;
    sector(10).dead_end_depth = 1;
    EXPECT_EQ(around(10, grid_of(13, 9)), 2);
    EXPECT_EQ(cell_of(10), Cell(7, 5));
    EXPECT_EQ(cell_of(11), Cell(7, 3));
    EXPECT_TRUE(is_placed(*layout, 12));
    EXPECT_TRUE(is_placed(*layout, 13));

    // Depth 2: up left of the centre, then above it; the ring beyond is placed towards the
    // centre (a small ring of a dead end): 13 down right of 12, then 14 up left of it.
    for (uint16_t s = 10; s <= 14; ++s) std::memset(&sector(s), 0, sizeof(SectorRecord));
    warps(10, {11});
    warps(11, {10, 12});
    warps(12, {11, 13, 14});
    warps(13, {12});
    warps(14, {12});
    sector(10).flags |= SF_DEAD_END;
    sector(10).dead_end_depth = 2;
    EXPECT_EQ(around(10, grid_of(13, 9)), 3);
    EXPECT_EQ(cell_of(11), Cell(6, 4));
    EXPECT_EQ(cell_of(12), Cell(7, 3));
    EXPECT_EQ(cell_of(13), Cell(8, 4));
    EXPECT_EQ(cell_of(14), Cell(6, 2));
    for (uint16_t s : {11, 12, 13, 14}) EXPECT_EQ(layout->placement[s].flags, 0) << s;
}

TEST_F(LayoutTest, RouteCapacityIsHalfTheColumnsTimesHalfTheRowsLessOne) {
    EXPECT_EQ(route_capacity(grid_of(13, 9)), 23);
    EXPECT_EQ(route_capacity(grid_of(13, 13)), 35);
    EXPECT_EQ(route_capacity(grid_of(5, 5)), 3);
    EXPECT_EQ(route_capacity(grid_of(3, 3)), 0);
}

TEST_F(LayoutTest, RouteRunsAsASerpentine) {
    struct Case {
        const char* what;
        int columns, rows, length;
        std::vector<Cell> cells;
    };
    const Case cases[] = {
        {"two rows of six on 13 x 9, turning at the right",
         13,
         9,
         7,
         {{2, 3}, {4, 3}, {6, 3}, {8, 3}, {10, 3}, {12, 3}, {12, 7}, {10, 7}}},
        {"two hops every fourth column", 13, 9, 2, {{2, 5}, {6, 5}, {10, 5}}},
        {"three hops on 13 columns every second", 13, 9, 3, {{2, 5}, {4, 5}, {6, 5}, {8, 5}}},
        {"four rows on 13 x 9 (23 hops, the capacity)",
         13,
         9,
         23,
         {{2, 2},  {4, 2},  {6, 2},  {8, 2},  {10, 2}, {12, 2}, {12, 4}, {10, 4},
          {8, 4},  {6, 4},  {4, 4},  {2, 4},  {2, 6},  {4, 6},  {6, 6},  {8, 6},
          {10, 6}, {12, 6}, {12, 8}, {10, 8}, {8, 8},  {6, 8},  {4, 8},  {2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> route;
        for (int i = 0; i <= c.length; ++i) route.push_back(uint16_t(100 + i));
        EXPECT_TRUE(layout_route(*layout, grid_of(c.columns, c.rows), active_session().image(),
                                 route.data(), c.length));
        std::vector<Cell> cells;
        for (uint16_t s : route) cells.push_back(cell_of(s));
        EXPECT_EQ(cells, c.cells);
        for (uint16_t s : route) EXPECT_EQ(layout->placement[s].flags, PLACE_HIGHLIGHT);
    }
    // Between two route sectors of a row, and down the turn, no sector may stand.
    std::vector<uint16_t> route = {1, 2, 3, 4, 5, 6, 7, 8};
    layout_route(*layout, grid_of(13, 9), active_session().image(), route.data(), 7);
    EXPECT_EQ(cell_at(*layout, 12, 5), CELL_BLOCKED);  // free in the pattern, kept for the turn
    EXPECT_EQ(cell_at(*layout, 11, 3), CELL_BLOCKED);
    EXPECT_EQ(cell_at(*layout, 11, 4), CELL_FREE);
    EXPECT_EQ(layout->grid.free_cells, 58 - 8);
}

TEST_F(LayoutTest, EveryRouteUpToTheCapacityStaysInsideTheGrid) {
    for (int columns = 3; columns <= MAX_GRID_CELLS; columns += 2) {
        for (int rows = 3; rows <= MAX_GRID_CELLS; rows += 2) {
            const MapMetrics m = grid_of(columns, rows);
            for (int length = 1; length <= route_capacity(m); ++length) {
                SCOPED_TRACE(testing::Message() << columns << " x " << rows << ", " << length);
                std::vector<uint16_t> route;
                for (int i = 0; i <= length; ++i) route.push_back(uint16_t(100 + i));
                layout_route(*layout, m, active_session().image(), route.data(), length);
                std::set<Cell> seen;
                for (int i = 0; i <= length; ++i) {
                    const Cell at = cell_of(route[i]);
                    ASSERT_GE(at.first, 1);
                    ASSERT_LE(at.first, columns);
                    ASSERT_GE(at.second, 1);
                    ASSERT_LE(at.second, rows);
                    ASSERT_TRUE(seen.insert(at).second);
                    if (i == 0) continue;
                    const Cell before = cell_of(route[i - 1]);
                    ASSERT_TRUE(before.first == at.first || before.second == at.second);
                }
            }
        }
    }
}

TEST_F(LayoutTest, RouteBeyondTheCapacityPlacesNothing) {
    std::vector<uint16_t> route;
    for (int i = 0; i <= 24; ++i) route.push_back(uint16_t(100 + i));
    EXPECT_FALSE(layout_route(*layout, grid_of(13, 9), active_session().image(), route.data(), 24));
    for (uint16_t s : route) EXPECT_FALSE(is_placed(*layout, s)) << s;
}

TEST_F(LayoutTest, RouteNeighboursArePlacedBesideTheirRouteSector) {
    chain(1, 3);
    link(2, 7);
    link(3, 8);
    std::vector<uint16_t> route = {1, 2, 3};
    // Route cells (2,5), (6,5), (10,5); 7 goes up left of 2 (balance 0), then 8 away from the
    // centre column and, the balance now above, down: right below 3.
    EXPECT_TRUE(layout_route(*layout, grid_of(13, 9), active_session().image(), route.data(), 2));
    EXPECT_EQ(cell_of(7), Cell(5, 4));
    EXPECT_EQ(cell_of(8), Cell(11, 6));
    EXPECT_EQ(layout->placement[7].flags, 0);
}

TEST_F(LayoutTest, RouteNeighboursOutnumberingTheFreeCellsAreNotPlaced) {
    // 5 x 5, route (2,3)-(4,3): ten free cells left, eleven neighbours.
    warps(1, {2, 10, 11, 12, 13, 14});
    warps(2, {1, 20, 21, 22, 23, 24});
    warps(30, {1});
    sector(1).flags |= SF_BACK_DOOR;
    std::vector<uint16_t> route = {1, 2};
    EXPECT_FALSE(layout_route(*layout, grid_of(5, 5), active_session().image(), route.data(), 1));
    EXPECT_EQ(layout->grid.free_cells, 10);
    for (uint16_t s : {10, 14, 20, 24, 30}) EXPECT_FALSE(is_placed(*layout, s)) << s;
}

// Every map around a sector of a generated universe, and along routes in it, keeps its grid and
// its placements in step: each placed sector holds its cell, no cell holds two, nothing is left
// marked or tentative, and every sector but the centre has a warp line to a placed sector.
TEST_F(LayoutTest, GeneratedUniverseLayoutsStayConsistent) {
    load_universe(make_universe(7));
    derive_one_way();
    show_dead_end_determination(active_session());
    const uint16_t sectors = main_universe().sector_count();
    auto check = [&](uint16_t centre) {
        int placed = 0;
        for (uint16_t s = 1; s <= sectors; ++s) {
            const MapPlacement& p = layout->placement[s];
            if (!p.column) continue;
            ++placed;
            ASSERT_EQ(cell_at(*layout, p.column, p.row), int16_t(s)) << s;
            EXPECT_EQ(p.flags & PLACE_TENTATIVE, 0) << s;
            if (s == centre || (p.flags & PLACE_HIGHLIGHT)) continue;
            bool linked = false;
            for (uint16_t y = 1; y <= sectors && !linked; ++y) {
                if (!is_placed(*layout, y) || y == s) continue;
                for (int k = 0; k < 6; ++k)
                    linked |= record(s).warps[k] == y || record(y).warps[k] == s;
            }
            EXPECT_TRUE(linked) << s;
        }
        int cells = 0;
        for (int c = 1; c <= layout->metrics.columns; ++c)
            for (int r = 1; r <= layout->metrics.rows; ++r)
                cells += cell_at(*layout, c, r) > 0 && cell_at(*layout, c, r) <= sectors;
        EXPECT_EQ(cells, placed);
        EXPECT_EQ(count_cells(CELL_LINE_MARK), 0);
    };
    const MapMetrics m = grid_of(13, 9);
    for (uint16_t s = 1; s <= sectors; s += 37) {
        SCOPED_TRACE(s);
        const int distance = around(s, m);
        EXPECT_GE(distance, 0);
        check(s);
    }
    for (uint16_t from = 5; from <= sectors; from += 97) {
        const uint16_t to = uint16_t(sectors + 1 - from);
        const DistanceColumns& d =
            active_session().distances.compute(main_universe(), from, 0, true);
        const int hops = d[to].hops_from;
        if (hops == UNREACHABLE || hops > route_capacity(m)) continue;
        std::vector<uint16_t> route(size_t(hops) + 1);
        uint16_t p = to;
        for (int i = hops; i >= 0; --i, p = d[p].prev) route[size_t(i)] = p;
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        layout_route(*layout, m, active_session().image(), route.data(), hops);
        check(0);
    }
}

// The generated universe moved up to the sectors 29,001..30,000 of a universe of 30,000 lays out
// exactly as it does at 1..1,000, its maps around sectors and along routes alike: each cell holds
// its sector's number moved up, every other value is the same.
TEST_F(LayoutTest, TheLargestUniverseLaysOutAsTheClassicOne) {
    load_universe(make_universe(7));
    derive_one_way();
    show_dead_end_determination(active_session());
    const uint16_t sectors = main_universe().sector_count();
    ASSERT_EQ(sectors, CLASSIC_SECTORS);
    constexpr uint16_t UP = MOST_SECTORS - CLASSIC_SECTORS;
    auto up = [](uint16_t s) { return s == 0 ? s : uint16_t(s + UP); };
    auto moved = std::make_unique<Database>(MOST_SECTORS);
    for (uint16_t s = 1; s <= sectors; ++s) {
        SectorRecord r = record(s);
        for (int k = 0; k < 6; ++k) r.warps[k] = up(r.warps[k]);
        moved->sectors[up(s)] = r;
    }
    auto expect_moved = [&](const MapLayout& classic, const MapLayout& large) {
        for (int c = 1; c <= classic.metrics.columns; ++c)
            for (int r = 1; r <= classic.metrics.rows; ++r) {
                const int16_t v = cell_at(classic, c, r);
                const int16_t w = cell_at(large, c, r);
                if (v >= 1 && v <= sectors) ASSERT_EQ(w, int16_t(up(uint16_t(v)))) << c << "," << r;
                else ASSERT_EQ(w, v) << c << "," << r;
            }
        for (uint16_t s = 1; s <= sectors; ++s) {
            const MapPlacement& p = classic.placement[s];
            const MapPlacement& q = large.placement[up(s)];
            ASSERT_EQ(std::tuple(p.column, p.row, p.flags), std::tuple(q.column, q.row, q.flags))
                << s;
        }
        EXPECT_EQ(classic.grid.free_cells, large.grid.free_cells);
    };
    auto large = std::make_unique<MapLayout>();
    const MapMetrics m = grid_of(13, 9);
    for (uint16_t s = 3; s <= sectors; s += 41) {
        SCOPED_TRACE(s);
        std::vector<DistanceEntry> nearer =
            active_session().distances.rows(main_universe(), s, s, false, BY_NEARER);
        const int distance = layout_around_sector(*layout, m, active_session().image(), nearer, s);
        for (DistanceEntry& e : nearer) {
            e.sector = up(e.sector);
            e.prev = up(e.prev);
            e.next = up(e.next);
        }
        EXPECT_EQ(layout_around_sector(*large, m, *moved, nearer, up(s)), distance);
        expect_moved(*layout, *large);
    }
    for (uint16_t from = 11; from <= sectors; from += 89) {
        const uint16_t to = uint16_t(sectors + 1 - from);
        const DistanceColumns& d =
            active_session().distances.compute(main_universe(), from, 0, true);
        const int hops = d[to].hops_from;
        if (hops == UNREACHABLE || hops > route_capacity(m)) continue;
        SCOPED_TRACE(testing::Message() << from << " to " << to);
        std::vector<uint16_t> route(size_t(hops) + 1);
        uint16_t p = to;
        for (int i = hops; i >= 0; --i, p = d[p].prev) route[size_t(i)] = p;
        const bool room = layout_route(*layout, m, active_session().image(), route.data(), hops);
        for (uint16_t& r : route) r = up(r);
        EXPECT_EQ(layout_route(*large, m, *moved, route.data(), hops), room);
        expect_moved(*layout, *large);
    }
}

// A route of 300 hops through the sectors 29,701..30,000: longer than any grid holds, and longer
// than a hop count of one byte, it places nothing on the largest grid; its last hops as many as
// the grid holds run as a serpentine to 30,000.
TEST_F(LayoutTest, RouteOfHundredsOfHopsIsLongerThanAnyGrid) {
    auto db = std::make_unique<Database>(MOST_SECTORS);
    std::vector<uint16_t> route;
    for (uint16_t s = MOST_SECTORS - 300; s <= MOST_SECTORS; ++s) route.push_back(s);
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        SectorRecord& a = db->sectors[route[i]];
        SectorRecord& b = db->sectors[route[i + 1]];
        a.warps[a.warp_count++] = route[i + 1];
        b.warps[b.warp_count++] = route[i];
        a.flags |= SF_EXPLORED;
        b.flags |= SF_EXPLORED;
    }
    const MapMetrics m = grid_of(MAX_GRID_CELLS, MAX_GRID_CELLS);
    EXPECT_FALSE(layout_route(*layout, m, *db, route.data(), 300));
    for (uint16_t s : route) ASSERT_FALSE(is_placed(*layout, s)) << s;

    const int capacity = route_capacity(m);
    const uint16_t* tail = route.data() + route.size() - 1 - capacity;
    EXPECT_TRUE(layout_route(*layout, m, *db, tail, capacity));
    EXPECT_EQ(cell_of(tail[0]), Cell(2, 2));
    EXPECT_EQ(cell_of(MOST_SECTORS), Cell(2, 12));
    EXPECT_EQ(cell_at(*layout, 2, 12), int16_t(MOST_SECTORS));
    EXPECT_EQ(layout->placement[MOST_SECTORS].flags, PLACE_HIGHLIGHT);
    EXPECT_TRUE(is_placed(*layout, uint16_t(tail[0] - 1)));  // the neighbour before the tail
}

}  // namespace
