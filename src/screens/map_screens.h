// The commands of the Graphic Displays menu: the map around a sector, the map along a route
// and the legend of the map symbols. Each asks what it needs on the text screen, enters
// graphics, shows its picture until Enter is pressed ("?" on a map shows the legend and then
// the map again) and leaves graphics.
#pragma once
#include <cstdint>

#include "database/outcome.h"
#include "navigation/distance.h"

class Session;

// "Display around a (S)ector": Pause when a message waits to be read, else Menu.
AfterCommand display_around_sector_command(Session& session);
// "Display along  a (R)oute": Pause when a message waits to be read, else Menu.
AfterCommand display_along_route_command(Session& session);
// "(?) Symbols": Pause when graphics could not start, else Menu.
AfterCommand symbols_command(Session& session);
