// Graphics mode for the maps: opening the drawing surface, measuring the text of the three
// styles and computing the grid metrics of the maps from them, and closing it again. The
// surface's picture reaches the user inside the terminal, in a window or as a PNG file; while
// graphics is on, the text screen stays as it was and is usable again once it is left.
#pragma once
#include <cstdint>
#include <optional>

#include "graphics/metrics.h"

// The metrics of the surface when it is ready, with cells for the sector numbers of a universe
// of sector_count sectors (graphics/metrics.h cell_number_text); none after printing why not on
// the text screen (the command then ends with 1, so that the menu pauses and the message can
// be read).
std::optional<MapMetrics> enter_graphics(uint16_t sector_count);
// The metrics of the legend, whose sample sectors have four digits, on the open surface of a
// map drawn with these metrics: the map's own when its cells are for four digits.
MapMetrics legend_metrics(const MapMetrics& map);
// 0 when the style is selected; 1 after leaving graphics and printing the error.
int select_text_style(int style);
// Closes the surface; safe when graphics is not on.
void leave_graphics();
// Closes the surface and forgets everything shown and saved, for a new run.
void reset_graphics_state();
