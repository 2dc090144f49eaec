/*
 * Runs the menu that makes a reduced copy of the open database. strip_command keeps the two
 * choices in local variables, redraws the menu after each key and leaves only on Q.
 * create_stripped asks for a file name, refuses the user's own database, builds the image and the
 * chosen notes in memory and only then writes the file.
 */
#include "screens/strip_screens.h"

#include <memory>
#include <new>
#include <string>

#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/strip.h"
#include "platform/console.h"
#include "platform/files.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/lines.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/prompts.h"

namespace {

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

NoteChoice ask_note_choice(NoteChoice current) {
    con_write("\nInclude which notes?\r\n\n");
    print_key_label("  (A)ll\r\n");
    print_key_label("  (I)ndividual\r\n");
    print_key_label("  (N)one\r\n");
    return NoteChoice(ask_choice("\nYour selection? ", "AIN", current));
}

// Shows one note and asks whether it goes into the copy.
bool note_wanted(uint16_t sector, const std::string& note) {
    // Six digits and four blanks make 10 columns, the same 10 that is given to write_note.
    con_printf("\n%6d    ", int(sector));
    write_note(&note, 10, nullptr);
    return ask_no("\nInclude this note?");
}

void no_memory() {
    show_message("** ERROR **  Unable to get memory.\r\n");
    pause_to_continue();
}

// Every early return leaves before save_database, so an abort, a refusal or a lack of memory
// writes no file.
void create_stripped(Session& session, bool busted, NoteChoice notes) {
    con_write("\nEnter file name for stripped database: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    // An empty name is the abort. It is tested before typed_file_name works on the name.
    if (name.empty()) return;
    // Named as a database is, so that the other trader's program finds it by the same name.
    name = typed_file_name(name, ".DAT");
    // The copy in place of the user's own file would lose everything it leaves out.
    if (names_own_database(name, session.paths.database)) {
        show_message("** ERROR ** That is the file of your own database.\r\n");
        show_message("            The stripped database needs a name of its own.\r\n");
        pause_to_menu();
        return;
    }
    // Comes after the test for the user's own database, so that file cannot be chosen by agreeing
    // to overwrite.
    if (file_exists(name) && !ask_no("File already exists, overwrite?")) return;

    con_write("\nPreparing data ...\r\n");
    // The copy is of the universe's own size, and is saved in the format of that size.
    const Universe u = session.universe();
    std::unique_ptr<Database> copy(allocate_database(u.sector_count()));
    // The nothrow form gives a null pointer when the object itself gets no memory, which the next
    // line tests along with the image.
    std::unique_ptr<NoteTable> chosen(new (std::nothrow) NoteTable(u.sector_count()));
    if (!copy || !chosen) return no_memory();
    stripped_image(u, busted, *copy);
    // The table can still run out of memory while notes are added; that ends in the same message,
    // not in an exception that leaves the menu.
    try {
        choose_notes(u, notes, note_wanted, *chosen);
    } catch (const std::bad_alloc&) {
        return no_memory();
    }
    // The outcome is not used, as save_database has already shown success or failure.
    // FileNamed::Yes puts the file's name into the messages.
    save_database(name, *copy, *chosen, FileNamed::Yes);
    pause_to_menu();
}

}  // namespace

AfterCommand strip_command(Session& session) {
    // Both choices last across several copies made in one visit, and start again at No and None on
    // the next.
    bool busted = false;
    NoteChoice notes = NOTES_NONE;
    for (;;) {
        draw_strip_menu(busted, notes);
        con_write("\nYour selection? ");
        con_text_color(YELLOW);
        switch (read_choice("BNCQ", 0)) {
        case 'Q': return AfterCommand::Menu;
        case 'B': busted = !busted; break;
        case 'N': notes = ask_note_choice(notes); break;
        case 'C': create_stripped(session, busted, notes); break;
        }
    }
}
