// The menu tree of the program: the top-level menu and the submenus it leads to.
#pragma once
#include <cstdint>

#include "database/outcome.h"

class Session;

// The top-level menu; for a new database the Modify Database menu runs first.
void run_top_menu(Session& session, bool new_database);
// The custom reports menu: the six slots above its entries; leaving it offers the changed
// reports for saving. Pause when a save was tried (the calling menu pauses), else Menu.
AfterCommand run_custom_menu(Session& session);
