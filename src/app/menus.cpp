#include "app/menus.h"

#include "app/summary.h"
#include "custom/report_set.h"
#include "database/database.h"
#include "screens/config_screens.h"
#include "screens/custom_definition_screens.h"
#include "screens/custom_execute_screens.h"
#include "screens/dead_end_screens.h"
#include "screens/exchange_screens.h"
#include "screens/extract_screens.h"
#include "screens/follow_screens.h"
#include "screens/game_info_screens.h"
#include "screens/map_screens.h"
#include "screens/merge_screens.h"
#include "screens/notes_screens.h"
#include "screens/port_screens.h"
#include "screens/route_screens.h"
#include "screens/sector_edit_screens.h"
#include "screens/sector_report_screens.h"
#include "screens/strip_screens.h"
#include "screens/universe_size_screens.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace {

// Offers the main Database for saving: Pause when a save was tried.
AfterCommand offer_main_database(Session& session) {
    const SaveOutcome saved =
        save_main_database(session.universe(), session.paths.database, session.backup);
    if (saved == SAVE_DONE) note_follow_saved(session);
    return saved == SAVE_NOT_DONE ? AfterCommand::Menu : AfterCommand::Pause;
}

const MenuEntry MODIFY_MENU[] = {
    {'E', extract_command, "  (E)xtract data from a capture file"},
    {' ', nullptr, ""},
    {'A', avoids_command, "  (A)voids"},
    {'B', busted_command, "  (B)usted"},
    {'F', fighters_command, "  (F)ighters"},
    {'M', mines_command, "  (M)ines"},
    {'P', ports_command, "  (P)orts"},
    {'W', warps_command, "  (W)arps"},
    {'N', edit_note_command, "  (N)otes"},
    {'G', game_information_command, "  (G)ame information"},
    {'S', ship_information_command, "  (S)hip information"},
    {' ', nullptr, ""},
    {'T', merge_command, "  Merge another (T)rader's database"},
    {'O', strip_command, "  Strip database for (O)ther trader"},
    {'I', exchange_import_command, "  (I)mport a TWX export or warpspec file"},
    {'X', exchange_export_command, "  e(X)port a TWX export or warpspec file"},
    {'Q', nullptr, "  (Q)uit this menu"},
    // Keys the menu takes without showing them, so that its screen stays the one traders know:
    // following a capture while playing, and the universe's size, set once for a game.
    {'L', follow_command, nullptr},
    {'U', universe_size_command, nullptr},
    {0, nullptr, nullptr},
};

// Leaving the Modify Database menu brings the dead-end facts and the space lanes up to date,
// then offers the changed database for saving.
AfterCommand modify_menu(Session& session) {
    run_menu(session, "Modify Database Menu:", MODIFY_MENU);
    show_derived_facts_update(session);
    return offer_main_database(session);
}

const MenuEntry NOTES_MENU[] = {
    {'V', view_notes_command, "* (V)iew notes"},
    {'E', edit_note_command, "  (E)dit notes"},
    {'S', search_notes_command, "* (S)earch notes"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

AfterCommand notes_menu(Session& session) {
    run_menu(session, "Notes Menu:", NOTES_MENU);
    return offer_main_database(session);
}

// The key '0' is the digit character, not the number 0 that ends the table.
const MenuEntry PORT_MENU[] = {
    {'P', paired_ports_command, "* (P)aired ports"},
    {'N', nearest_ports_command, "* (N)earest ports"},
    {'U', unknown_status_ports_command, "* (U)known status ports"},
    {'B', busted_ports_command, "* (B)usted ports"},
    {'0', class0_supply_command, "* (0) Closest place to buy class 0 items."},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

AfterCommand port_menu(Session& session) {
    return run_menu(session, "Port Reports Menu:", PORT_MENU);
}

// Several of these commands also serve the batch reports, which answer their questions with keys
// prepared in advance. A question added, dropped or moved in such a command needs the same change
// in report() of batch.cpp.
const MenuEntry SECTOR_MENU[] = {
    {'F', full_sector_report_command, "* (F)ull report on a sector"},
    {' ', nullptr, ""},
    {'N', nearest_sectors_command, "* (N)earest sectors"},
    {'U', unexplored_sectors_command, "* (U)nexplored sectors"},
    {'X', unexplored_clusters_command, "* Une(x)plored clusters"},
    {'K', unknown_sectors_command, "* Un(k)nown sectors"},
    {'W', without_warps_command, "* (W)ithout warps"},
    {' ', nullptr, ""},
    {'D', dead_end_command, "* (D)ead end sector analysis"},
    {'C', cluster_dead_end_command, "* (C)luster dead end analysis"},
    {' ', nullptr, ""},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

AfterCommand sector_menu(Session& session) {
    return run_menu(session, "Sector Reports Menu:", SECTOR_MENU);
}

// The batch run answers the normal route with FROM, TO and "Y", and the transwarp route with FROM
// and TO, in that order.
const MenuEntry ROUTE_MENU[] = {
    {'N', normal_route_command, "* (N)ormal route"},
    {'T', transwarp_route_command, "* (T)ranswarp route"},
    {'S', space_lanes_command, "* (S)pace Lanes"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

AfterCommand route_menu(Session& session) {
    return run_menu(session, "Route Reports Menu:", ROUTE_MENU);
}

// Offered once a report is defined. Its M, R and Q rows are repeated in CUSTOM_MENU_EMPTY, so a
// change to one of them belongs in both tables.
const MenuEntry CUSTOM_MENU[] = {
    {'C', copy_custom_report_command, "  (C)opy a report"},
    {'D', display_custom_report_command, "* (D)isplay a report"},
    {'E', execute_custom_report, "* (E)xecute a report"},
    {'M', modify_custom_report_command, "  (M)odify a report"},
    {'R', read_custom_reports_command, "  (R)ead reports from another file"},
    {'Q', nullptr, "  (Q)uit custom reports"},
    {0, nullptr, nullptr},
};

// While no slot holds a report, only these are offered.
const MenuEntry CUSTOM_MENU_EMPTY[] = {
    {'M', modify_custom_report_command, "  (M)odify a report"},
    {'R', read_custom_reports_command, "  (R)ead reports from another file"},
    {'Q', nullptr, "  (Q)uit custom reports"},
    {0, nullptr, nullptr},
};

const MenuEntry GRAPHIC_MENU[] = {
    {'S', display_around_sector_command, "  Display around a (S)ector"},
    {'R', display_along_route_command, "  Display along  a (R)oute"},
    {' ', nullptr, ""},
    {'?', symbols_command, "  (?) Symbols"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

AfterCommand graphic_menu(Session& session) {
    return run_menu(session, "Graphic Displays Menu:", GRAPHIC_MENU);
}

// This menu is left with X, not Q, and has no save of its own: changes are offered for saving as
// the submenus that made them are left.
const MenuEntry TOP_MENU[] = {
    {'M', modify_menu, "  (M)odify Database"},
    {'D', database_summary, "* (D)atabase Summary"},
    {' ', nullptr, ""},
    {'N', notes_menu, "  (N)otes"},
    {'P', port_menu, "  (P)ort Reports"},
    {'S', sector_menu, "  (S)ector Reports"},
    {'R', route_menu, "  (R)oute Reports"},
    {'C', run_custom_menu, "  (C)ustom Reports"},
    {'G', graphic_menu, "  (G)raphic Displays"},
    {' ', nullptr, ""},
    {'$', config_menu, "  ($) Configuration"},
    {'X', nullptr, "  E(x)it the program"},
    {0, nullptr, nullptr},
};

}  // namespace

AfterCommand run_custom_menu(Session& session) {
    while (
        run_menu_once(session, "Custom Reports Menu:",
                      custom_reports_defined(session.custom.set) ? CUSTOM_MENU : CUSTOM_MENU_EMPTY,
                      [&session](const char* title) {
                          draw_custom_menu_heading(session, title);
                      })) {
    }
    return save_custom_reports(session, session.custom) != SAVE_NOT_DONE ? AfterCommand::Pause
                                                                         : AfterCommand::Menu;
}

void run_top_menu(Session& session, bool new_database) {
    if (new_database && modify_menu(session) == AfterCommand::Pause) pause_to_menu();
    run_menu(session, "Top Level Menu:", TOP_MENU);
}
