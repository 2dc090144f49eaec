// The commands of the Graphic Displays menu: the map around a sector, the map along a route
// and the legend of the map symbols. Each asks what it needs on the text screen, enters
// graphics, shows its picture until Enter is pressed ("?" on a map shows the legend and then
// the map again) and leaves graphics.
#pragma once
#include <cstdint>

#include "navigation/distance.h"

// "Display around a (S)ector": 1 when a message waits to be read, else 0.
uint16_t display_around_sector_command(DistanceEngine& engine);
// "Display along  a (R)oute": 1 when a message waits to be read, else 0.
uint16_t display_along_route_command(DistanceEngine& engine);
// "(?) Symbols": 1 when graphics could not start, else 0.
uint16_t symbols_command();
