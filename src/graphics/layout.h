// The layout of a map: sectors placed on a coarse grid of cells, around one sector ring by ring
// in order of distance, or along a route as a serpentine with its neighbours around it. A warp
// line never passes through another sector's cell: the cells a line passes close to are
// reserved for it when its sector is placed. The layout is rebuilt by every display and read by
// the drawing of the map screens (screens/map_drawing.h).
#pragma once
#include <cstdint>
#include <vector>

#include "database/database.h"
#include "graphics/metrics.h"
#include "navigation/distance.h"

// MapGrid cell values besides the sector numbers 1..MOST_SECTORS, which an int16_t cell holds
// with the mark beyond them.
inline constexpr int16_t CELL_FREE = 0;      // a sector may be placed here
inline constexpr int16_t CELL_BLOCKED = -1;  // grid pattern, or reserved for a warp line
// Marked while one placement is tested, never left in the grid afterwards.
inline constexpr int16_t CELL_LINE_MARK = int16_t(MOST_SECTORS + 1);
static_assert(MOST_SECTORS + 1 <= INT16_MAX);

// MapPlacement::flags
inline constexpr uint16_t PLACE_TENTATIVE = 0x8000;  // placed by the batch in progress
inline constexpr uint16_t PLACE_HIGHLIGHT = 0x0800;  // the centre sector, or a route sector

inline constexpr int MAX_CANDIDATES = 84;  // free cells of a 13 x 13 map, its centre not counted
inline constexpr int MAX_LINKS = 6;

// Which cells of a new grid may hold sectors; all others are blocked.
enum class GridPattern : uint8_t {
    Centre,      // the cells of the centre cell's parity: a map around a sector
    OddRowEven,  // column + row odd: a route whose first row is odd
    OddRowOdd,   // column + row even: a route whose first row is even
};

struct MapGrid {
    int16_t cell[MAX_GRID_CELLS + 1][MAX_GRID_CELLS + 1];  // [column][row], 1-based
    int free_cells;
    int balance_x;  // sectors placed right of the centre column less those left of it
    int balance_y;  // sectors placed below the centre row less those above it
};

struct MapPlacement {
    int16_t column;  // 0 = not placed
    int16_t row;
    uint16_t flags;  // PLACE_ bits
};

// A sector waiting to be placed, with the sectors it is to be drawn linked to: first those
// placed when it was collected, then other candidates of its batch.
struct MapCandidate {
    uint16_t sector;
    uint16_t links[MAX_LINKS];
    uint8_t placed_links;  // links counted as placed
    uint8_t batch_links;   // links counted as other candidates of the batch
    int link_count() const { return placed_links + batch_links; }
};

struct MapLayout {
    MapMetrics metrics;
    MapGrid grid;
    std::vector<MapPlacement> placement;  // [sector] for the sectors of the universe; [0] unused
    MapCandidate candidates[MAX_CANDIDATES];
    int candidate_count;
};

// A new grid for the metrics with the pattern's cells free, the placements of a universe of
// sector_count sectors all cleared, no candidates and both balances 0.
void set_up_grid(MapLayout& layout, const MapMetrics& metrics, GridPattern pattern,
                 uint16_t sector_count);
// The cell's value; CELL_BLOCKED outside the grid.
int16_t cell_at(const MapLayout& layout, int column, int row);
// False for a number no sector of the layout's universe has.
bool is_placed(const MapLayout& layout, uint16_t sector);

// Places the candidate at the cell and reserves the cells its lines to its placed links pass
// close to. False (the grid unchanged) when the cell is outside the grid or not free, when the
// candidate is no sector of the layout's universe, or when such a line would pass close to
// another sector.
bool try_place(MapLayout& layout, const MapCandidate& candidate, int column, int row);
// The candidate order: more placed links first, then more batch links, then the lower sector.
void sort_candidates(MapCandidate* first, MapCandidate* last);
// Links the first n candidates to the other candidates they have warps to (and, for back doors,
// from), after the links they were collected with.
void complete_links(MapLayout& layout, const Database& db, int n);
// Places the first n candidates, each as near its placed links as it fits, searching away from
// the centre (towards it with reverse). True when all were placed; otherwise every sector placed
// by this batch is removed again (the cells reserved for its lines stay blocked).
bool place_batch(MapLayout& layout, int n, bool reverse);

// The map around a sector: the sector in the centre, its dead-end tunnel, then the rings of
// sectors at distance 1, 2, ... until one does not fit. Reads the distances from and to the
// sector, nearest first (rows_in_order BY_NEARER). Returns the distance of the last ring shown.
int layout_around_sector(MapLayout& layout, const MapMetrics& metrics, const Database& db,
                         const std::vector<DistanceEntry>& nearer, uint16_t sector);

// Route sectors a map of these metrics can show, less one: the longest route it can draw.
int route_capacity(const MapMetrics& metrics);
// The map along a route of length hops (route[0..length], length 1..route_capacity): the
// route as a serpentine of highlighted sectors, then the sectors next to it. False when the
// neighbours did not all find room (none of them is then shown), or when the route is longer
// than the grid holds (nothing is placed then).
bool layout_route(MapLayout& layout, const MapMetrics& metrics, const Database& db,
                  const uint16_t* route, int length);
