// The grid metrics of a map: how many columns and rows of sector cells fit the drawing surface,
// how far apart they stand and how large a sector's ellipse is, all following from the surface
// size and the measured size of the text drawn in the ellipses and the titles. Computed each
// time graphics starts; the pixel positions of the columns and rows follow from them.
#pragma once
#include <cstdint>
#include <optional>

inline constexpr int MAX_GRID_CELLS = 13;  // columns or rows of a map, at most

// The most sectors a universe can have whose sector numbers are all of four digits or fewer.
// The maps of a larger universe size their cells for five digits: fewer, wider cells, the same
// grid for every map of the universe whichever sectors it shows.
inline constexpr uint16_t MOST_FOUR_DIGIT_SECTORS = 9999;

// True when the maps of a universe of this size have cells wide enough for five digits.
bool has_wide_cells(uint16_t sector_count);
// The text whose width in the number style sizes the cells of the maps of such a universe:
// "1000" for four digits, "10000" for five (the number style's digits are all equally wide).
const char* cell_number_text(uint16_t sector_count);

struct MapMetrics {
    int16_t max_x;         // last pixel column of the surface
    int16_t max_y;         // last pixel row of the surface
    int16_t number_width;  // width of the cell's number text (cell_number_text) in the number style
    int16_t number_height;  // height of that text in the number style
    int16_t title_height;   // height of "1000" in the title style
    int16_t radius_x;       // horizontal radius of a sector's ellipse
    int16_t columns;        // odd, 3..13
    int16_t spacing_x;      // pixels between two columns
    int16_t centre_column;  // 1-based
    int16_t radius_y;       // vertical radius of a sector's ellipse
    int16_t rows;           // odd, 3..13
    int16_t spacing_y;      // pixels between two rows
    int16_t centre_row;     // 1-based
};

// The metrics of a surface whose last pixel column and row are max_x and max_y, with the given
// text sizes; none when fewer than 3 columns or 3 rows would fit.
std::optional<MapMetrics> compute_map_metrics(int max_x, int max_y, int number_width,
                                              int number_height, int title_height);
// The pixel x of column c and the pixel y of row r (1-based) of the grid.
int16_t column_x(const MapMetrics& metrics, int c);
int16_t row_y(const MapMetrics& metrics, int r);
