/*
 * Builds a copy of the user's database without personal data and saves it under another name. The
 * menu loop holds two choices, busted dates and notes, and passes them on when the copy is
 * created. The work is done on a separate image and a separate note table, so the main Database
 * and its notes are only read. The file name is checked against the user's own database before
 * anything is prepared, and saving comes last, after stripping and note selection.
 */
#include "editing/strip.h"

#include <cstring>
#include <memory>
#include <new>

#include "database/dbfile.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/file_dialogue.h"
#include "ui/lines.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/prompts.h"

namespace {

// Which of the user's notes go into the copy.
enum NoteChoice : char { NOTES_ALL = 'A', NOTES_INDIVIDUAL = 'I', NOTES_NONE = 'N' };

// Anything other than the two named choices reads as None, which is also the menu's starting
// value.
const char* note_choice_text(char choice) {
    switch (choice) {
    case NOTES_ALL: return "All\r\n";
    case NOTES_INDIVIDUAL: return "Individual\r\n";
    default: return "None\r\n";
    }
}

void draw_strip_menu(bool busted, char notes) {
    draw_menu_heading("Stripped database menu:");
    con_write("  Automatically included:\r\n\n");
    con_write("     Game information except stats date\r\n");
    con_write("     Sector information except avoids\r\n");
    con_write("     Port information except known/unknown status\r\n");
    con_write("\n  Selectively included:\r\n\n");
    print_key_label("  (B)usted  : ");
    con_write(busted ? "Yes\r\n" : "No\r\n");
    print_key_label("  (N)otes   : ");
    con_write(note_choice_text(notes));
    print_key_label("\n  (C)reate stripped database\r\n");
    print_key_label("  (Q)uit this menu\r\n");
}

// The present choice is passed along as the default of the question.
char ask_note_choice(char current) {
    con_write("\nInclude which notes?\r\n\n");
    print_key_label("  (A)ll\r\n");
    print_key_label("  (I)ndividual\r\n");
    print_key_label("  (N)one\r\n");
    return ask_choice("\nYour selection? ", "AIN", current);
}

// The user's notes that go into the copy, asked one by one for Individual.
void choose_notes(char choice, NoteTable& chosen) {
    if (choice == NOTES_NONE) return;
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        const std::optional<std::string>& note = MainNotes.slot[i];
        if (!note) continue;
        if (choice == NOTES_INDIVIDUAL) {
            con_printf("\n%6d    ", int(i));
            write_note(&*note, 10, nullptr);
            if (!ask_no("\nInclude this note?")) continue;
        }
        // Copies the text, leaving the user's own note in place. The copy can run out of memory,
        // which create_stripped catches.
        chosen.slot[i] = *note;
    }
}

void no_memory() {
    show_message("** ERROR **  Unable to get memory.\r\n");
    pause_to_continue();
}

void create_stripped(bool busted, char notes) {
    con_write("\nEnter file name for stripped database: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    // An empty name abandons the command and returns straight to the menu.
    if (name.empty()) return;
    // The copy in place of the user's own file would lose everything it leaves out.
    if (names_own_database(name)) {
        show_message("** ERROR ** That is the file of your own database.\r\n");
        show_message("            The stripped database needs a name of its own.\r\n");
        pause_to_menu();
        return;
    }
    if (file_exists(name) && !ask_no("File already exists, overwrite?")) return;

    con_write("\nPreparing data ...\r\n");
    // Both buffers are owned by smart pointers, so each early return below releases them.
    // Allocation failure shows up as null here, while the note texts report it by exception.
    std::unique_ptr<Database> copy(allocate_database());
    std::unique_ptr<NoteTable> chosen(new (std::nothrow) NoteTable);
    if (!copy || !chosen) return no_memory();
    // The complete image is copied first and then stripped, so a field strip_image does not
    // mention goes into the file unchanged.
    std::memcpy(copy.get(), MainDatabase, IMAGE_SIZE);
    strip_image(*copy, busted);
    try {
        choose_notes(notes, *chosen);
    } catch (const std::bad_alloc&) {
        // The file has not been written at this point, so running out of memory leaves an existing
        // one as it was.
        return no_memory();
    }
    save_database(name, *copy, *chosen);
    pause_to_menu();
}

}  // namespace

// Works in place and must therefore be given a copy, never the main Database.
void strip_image(Database& copy, bool keep_busted) {
    DatabaseHeader& h = copy.header;
    std::memset(h.stats_date, 0, sizeof h.stats_date);
    h.ship_flags = 0;
    std::memset(h.reserved_82, 0, sizeof h.reserved_82);
    // The summary record too: its fighters and mines say whether the user has any deployed.
    for (SectorRecord& r : copy.sectors) {
        // Only these two bits go. Others, such as SF_EXPLORED, SF_PORT and SF_STARDOCK, stay with
        // the warps and the port class.
        r.flags = uint16_t(r.flags & ~(SF_AVOID | SF_PORT_KNOWN));
        r.fuel_pct = r.organics_pct = r.equipment_pct = 0;
        r.fuel_qty = r.organics_qty = r.equipment_qty = 0;
        r.fighters = 0;
        r.mines = 0;
        r.fighter_mode = 0;
        if (!keep_busted) r.busted_date = GameDate{};
    }
}

// Two tests are needed: same_file on the full names, then a comparison of name and directory for a
// file that does not exist yet.
bool names_own_database(const std::string& name) {
    if (same_file(name, DatabasePath)) return true;
    // A file not saved yet: the same final part (the names are DOS names) in the same directory.
    const PathParts typed = split_path(name);
    const PathParts own = split_path(DatabasePath);
    // Name and extension are joined and compared without regard to case, so "GAME.DAT" and
    // "game.dat" count as one file.
    if (!same_text_ignoring_case(typed.name + typed.ext, own.name + own.ext)) return false;
    // A name without a directory means the current one. Spelling it "./" on both sides makes the
    // comparison work and gives same_file a real path.
    const std::string typed_dir = typed.dir.empty() ? "./" : typed.dir;
    const std::string own_dir = own.dir.empty() ? "./" : own.dir;
    return typed_dir == own_dir || same_file(typed_dir, own_dir);
}

// The choices are locals, so they survive creating a copy but return to No and None the next time
// the menu is entered. Only Q leaves the loop.
uint16_t strip_command() {
    bool busted = false;
    char notes = NOTES_NONE;
    for (;;) {
        draw_strip_menu(busted, notes);
        con_write("\nYour selection? ");
        con_text_color(YELLOW);
        switch (read_choice("BNCQ", 0)) {
        case 'Q': return 0;
        case 'B': busted = !busted; break;
        case 'N': notes = ask_note_choice(notes); break;
        case 'C': create_stripped(busted, notes); break;
        }
    }
}
