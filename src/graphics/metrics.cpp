/*
 * Derives a map grid from surface and text sizes, for columns and rows alike: text gives the
 * ellipse radius, radius the cell count, count the spacing. The position functions then centre
 * that grid on the surface.
 */
#include "graphics/metrics.h"

#include <algorithm>

namespace {

// An odd count of at most MAX_GRID_CELLS: an even one gets one more cell.
int odd_count(int n) {
    // Rounding up costs no spacing: 8 cells become 9, which have just 8 gaps.
    if (n % 2 == 0) ++n;
    return std::min(n, MAX_GRID_CELLS);
}

}  // namespace

bool has_wide_cells(uint16_t sector_count) { return sector_count > MOST_FOUR_DIGIT_SECTORS; }

const char* cell_number_text(uint16_t sector_count) {
    return has_wide_cells(sector_count) ? "10000" : "1000";
}

std::optional<MapMetrics> compute_map_metrics(int max_x, int max_y, int number_width,
                                              int number_height, int title_height) {
    MapMetrics m{};
    m.max_x = int16_t(max_x);
    m.max_y = int16_t(max_y);
    m.number_width = int16_t(number_width);
    m.number_height = int16_t(number_height);
    m.title_height = int16_t(title_height);

    m.radius_x = int16_t((number_width + 1) / 2 + 5);
    // Span between the outermost column centres: max_x 639 and radius 21 give 591, hence 9 columns
    // spaced 73.
    const int across = max_x - 2 * (m.radius_x + 3);
    m.columns = int16_t(odd_count(across / (3 * m.radius_x)));

    m.radius_y = int16_t((3 * number_height + 3) / 2 + 5);
    // Title room comes off twice because row_y centres the grid.
    const int down = max_y - 2 * (m.radius_y + 3) - 2 * (title_height + 4);
    m.rows = int16_t(odd_count(down / (2 * m.radius_y)));

    // Fewer than three cells leave no spacing to divide by, and no room for a map.
    if (m.columns < 3 || m.rows < 3) return std::nullopt;
    m.spacing_x = int16_t(across / (m.columns - 1));
    m.centre_column = int16_t(m.columns / 2 + 1);
    m.spacing_y = int16_t(down / (m.rows - 1));
    m.centre_row = int16_t(m.rows / 2 + 1);
    return m;
}

// Centring splits the spacing's rounding remainder between both margins: in that example column 1
// stands at 27.
int16_t column_x(const MapMetrics& m, int c) {
    return int16_t((m.max_x - (m.columns - 1) * m.spacing_x) / 2 + (c - 1) * m.spacing_x);
}

int16_t row_y(const MapMetrics& m, int r) {
    return int16_t((m.max_y - (m.rows - 1) * m.spacing_y) / 2 + (r - 1) * m.spacing_y);
}
