// The menus: full-screen tables of entries, chosen by the key shown in parentheses. Entries
// whose text begins with "*" produce reports; typing "*" before their key also sends the
// report into a report file. After a command the menu closes a report file the command left
// open (marking it "Partial report."), pauses when the command asked for it, and is shown
// again, until the user picks an entry without a command (Quit or Exit).
#pragma once
#include <cstdint>
#include <string>

#include "database/outcome.h"
#include "ui/screen.h"

inline constexpr float PROGRAM_VERSION = 1.10f;  // shown in the greeting and every menu

class Session;

// A command of a menu, on the run's session.
using MenuHandler = AfterCommand (*)(Session& session);

struct MenuEntry {
    char key;             // upper case; ' ' marks a separator line; 0 ends the table
    MenuHandler handler;  // nullptr: leave this menu
    const char* text;     // "* " for report entries, two blanks otherwise; nullptr: a key the
                          // menu takes without showing it on its screen
};

// Shows the menu and runs commands on the session until an entry without a command is chosen.
AfterCommand run_menu(Session& session, const char* title, const MenuEntry* table);
// One pass of a menu whose entries may change between passes: draws the heading and the
// entries, takes one selection and runs its command as run_menu does. False when the chosen
// entry leaves the menu.
bool run_menu_once(Session& session, const char* title, const MenuEntry* table,
                   const MenuHeading& heading);
// Clears the screen and draws the heading of a menu screen: the program's name and version in
// light green, a blank line, the title in light red and a blank line; light grey after it.
void draw_menu_heading(const char* title);
// The first line of every menu screen: black background, cleared screen, the program's name
// and version in light green; light grey after it.
void draw_menu_title_line();
// Three blanks, then the text with the character after its first "(" in light cyan.
void print_key_label(const std::string& text);
