// The distance engine of the run, which the screens (and the menus, for the commands below the
// screens that take it) share until the run's session owns it.
#pragma once
#include "navigation/distance.h"

DistanceEngine& run_distances();
// Forgets what the run's engine holds, for a new run.
void reset_run_distances();
