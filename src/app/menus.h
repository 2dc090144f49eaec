// The menu tree of the program: the top-level menu and the submenus it leads to.
#pragma once

// The top-level menu; for a new database the Modify Database menu runs first.
void run_top_menu(bool new_database);
