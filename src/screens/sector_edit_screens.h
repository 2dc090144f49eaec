// The dialogues of the sector edits of the Modify Database menu: avoids, busted dates, fighters,
// mines, ports and warps of one sector at a time. Each asks for a sector, shows what the main
// Database holds, takes the new value and, except for the avoid list, shows old and new side by
// side and makes the edit (editing/sector_edit.h) only once the user agreed.
//
// Each command returns Pause when it wrote to the Database or showed a refusal the user must
// read, and Menu when the user aborted, declined or changed nothing.
#pragma once
#include <cstdint>

#include "database/outcome.h"
#include "editing/sector_edit.h"

class Session;

AfterCommand avoids_command(Session& session);  // adds a sector to the avoid list or removes it
AfterCommand busted_command(
    Session& session);  // sets, changes or deletes the busted date of a port
AfterCommand fighters_command(
    Session& session);  // the count and mode of the fighters deployed in a sector
AfterCommand mines_command(Session& session);  // the count of the mines deployed in a sector
AfterCommand ports_command(Session& session);  // the class of a sector's port, or no port
AfterCommand warps_command(Session& session);  // the warps of a sector, entered as one line
