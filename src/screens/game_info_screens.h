// The forms of the game and ship facts set by hand (editing/game_info.h). Each command changes
// one item per call, shows old and new, and writes only after the user agreed.
#pragma once
#include <cstdint>

#include "database/outcome.h"

class Session;

// "(G)ame information": Pause after a saved change (or a message to be read), Menu when the user
// quit, declined or changed nothing. Every saved change marks the statistics date
// "Manually modified MM/DD".
AfterCommand game_information_command(Session& session);
// "(S)hip information": Pause after a saved change, Menu otherwise. A change of either flag changes
// which deployed fighters can lock a transwarp jump, so it counts as a change of the fighters.
AfterCommand ship_information_command(Session& session);
