// Graphics mode for the maps: opening the drawing surface, measuring the text of the three
// styles and computing the grid metrics of the maps from them, and closing it again. The
// surface's picture reaches the user inside the terminal, in a window or as a PNG file; while
// graphics is on, the text screen stays as it was and is usable again once it is left.
#pragma once
#include <optional>

#include "graphics/metrics.h"

// The metrics of the surface when it is ready; none after printing why not on the text screen
// (the command then ends with 1, so that the menu pauses and the message can be read).
std::optional<MapMetrics> enter_graphics();
// 0 when the style is selected; 1 after leaving graphics and printing the error.
int select_text_style(int style);
// Closes the surface; safe when graphics is not on.
void leave_graphics();
// Closes the surface and forgets everything shown and saved, for a new run.
void reset_graphics_state();
