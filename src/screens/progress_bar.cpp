/*
 * Draws the bar at one remembered cell, so each redraw lands on the last one.
 */
#include "screens/progress_bar.h"

#include "platform/console.h"
#include "ui/prompts.h"

ProgressBar::ProgressBar() : column_(con_where_x()), row_(con_where_y()) {}

void ProgressBar::show(int percentage) { draw_progress(column_, row_, percentage); }

bool ProgressBar::stop_wanted() { return escape_typed(); }
