// The drawing of the maps: each placed sector as an ellipse with its number and markers, each
// known warp as a line whose style tells two-way, one-way and unknown warps apart, and the
// legend of these symbols. Draws on the open surface with the metrics graphics started with.
#pragma once
#include <cstdint>

#include "database/database.h"
#include "graphics/layout.h"
#include "graphics/metrics.h"

// draw_warp line flags; PLACE_HIGHLIGHT (graphics/layout.h) draws the line white.
inline constexpr uint16_t WARP_DEAD_START = 0x01;   // starts outside a dead end's double border
inline constexpr uint16_t WARP_DEAD_END = 0x02;     // ends outside a dead end's double border
inline constexpr uint16_t WARP_ARROW_START = 0x04;  // one-way, arrowhead at the start
inline constexpr uint16_t WARP_ARROW_END = 0x08;    // one-way, arrowhead at the end
inline constexpr uint16_t WARP_UNKNOWN = 0x10;      // the end sector's warps are not known

// Every placed sector and the warps between placed sectors; a two-way warp once.
void draw_map(const MapLayout& layout, const Database& db);
// One sector symbol centred at (x, y); PLACE_HIGHLIGHT in flags draws it white.
void draw_sector(const MapMetrics& metrics, uint16_t number, int x, int y,
                 const SectorRecord& record, uint16_t flags);
// One warp line between the centres of two sector symbols.
void draw_warp(const MapMetrics& metrics, int x1, int y1, int x2, int y2, uint16_t flags);
// A title in the title style, green, centred across the surface with its bottom at row y.
void draw_title(const char* text, int y);
// Draws the legend of the symbols and shows it until Enter is pressed (or the run is to end:
// the key code KEY_CODE_BREAK is returned then, else Enter's); SURF_CANNOT_SHOW, at once, when
// the picture cannot be shown.
int show_symbols(const MapMetrics& metrics);
