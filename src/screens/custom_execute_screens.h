// The "(E)xecute a report" command of the custom reports menu: the report choice of the run's
// book, the start sector and the run of the chosen report (custom/execute.h).
#pragma once
#include <cstdint>

#include "navigation/distance.h"

// 1 when the menu is to pause, 0 otherwise.
uint16_t execute_custom_report(DistanceEngine& engine);
