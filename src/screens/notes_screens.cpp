#include "screens/notes_screens.h"

#include <optional>
#include <string>

#include "database/calendar.h"
#include "database/universe.h"
#include "editing/notes.h"
#include "platform/console.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// Characters of a note per screen line, for the room an entry of the listing needs.
const int LISTING_NOTE_WIDTH = 70;
// Screen lines an entry needs beside its note's own wrap: its line, the blank line after it
// and the rows kept free.
const int LISTING_MARGIN = 4;

// One entry of the listings: the sector in light cyan, its note beside it (the match of the
// search text highlighted) and a blank line, after "More?" when the page is full. FLOW_STOP when
// the user stopped the listing there or abandoned the report file.
Flow write_listing_entry(uint16_t sector, const std::string& note, const std::string* search) {
    const int lines = LISTING_MARGIN + int(note.size()) / LISTING_NOTE_WIDTH;
    PageBreak page = page_break(lines);
    if (page == PageBreak::Stop) return FLOW_STOP;
    if (page == PageBreak::NewPage) con_write("\r\n");
    con_text_color(LIGHTCYAN);
    Flow lead = report_printf(" %4u:", unsigned(sector));
    con_text_color(LIGHTGRAY);
    if (lead) return lead;
    if (Flow r = write_note(&note, 8, search)) return r;
    count_lines(1);
    return report_write("\r\n");
}

}  // namespace

AfterCommand edit_note_command(Session& session) {
    Universe u = session.universe();
    const uint16_t sector = ask_sector();
    if (sector == 0) return AfterCommand::Menu;
    const std::optional<std::string>& slot = u.note(sector);

    if (slot) {
        con_printf("\nCurrent note for sector %u:\r\n", unsigned(sector));
        write_note(&*slot, 4, nullptr);
        char key = ask_choice("\nSelect  (d)elete the note, (c)hange the note, (q)uit", "dcq", 'Q');
        if (key == 'Q') return AfterCommand::Menu;
        if (key == 'D') {
            delete_note(u, sector);
            con_write("Done\r\n");
            return AfterCommand::Pause;
        }
    } else {
        con_printf("\nThere is no note for sector %u.\r\n", unsigned(sector));
        if (!ask_yes("\nDo you want to create one?")) return AfterCommand::Menu;
    }

    // A new note starts with the day it is written; the user may keep, change or erase it.
    // The old text is shown above but not offered for editing.
    std::string text = new_note_text(game_date_today());
    con_printf("\nMaximum note length is %d characters.  Enter note:\r\n", int(NOTE_MAX_CHARS));
    edit_line(text, NOTE_MAX_CHARS);

    con_clear_screen();
    con_printf("Note for sector %u:\r\n", unsigned(sector));
    con_write("    Old:");
    if (slot) write_note(&*slot, 10, nullptr);
    else con_write("  <NONE>\r\n");
    con_write("    New:");
    write_note(&text, 10, nullptr);

    if (!ask_no("\nModify database as shown?")) return AfterCommand::Menu;
    if (!store_note(u, sector, text)) {
        con_write("\n** ERROR ** Unable to allocate memory for the note.\r\n");
        return AfterCommand::Pause;
    }
    con_write("Done.\r\n");
    return AfterCommand::Pause;
}

AfterCommand view_notes_command(Session& session) {
    const Universe u = session.universe();
    if (begin_report("View notes", 0)) return AfterCommand::Menu;
    if (report_file_write("\r\n")) return AfterCommand::Menu;
    for (const NoteRow& row : all_notes(u))
        // A stop leaves the report file open for the menu to mark partial.
        if (write_listing_entry(row.sector, row.note, nullptr)) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}

AfterCommand search_notes_command(Session& session) {
    con_write("Enter search string:\r\n");
    std::string search;
    edit_line(search, NOTE_MAX_CHARS);
    con_write("\r\n");
    if (search.empty()) return AfterCommand::Menu;

    const Universe u = session.universe();
    if (begin_report("Search notes", 0)) return AfterCommand::Menu;
    if (report_file_write("SEARCH:  " + search + "\r\n\n")) return AfterCommand::Menu;
    const std::vector<NoteRow> found = search_notes(u, search);
    for (const NoteRow& row : found)
        if (write_listing_entry(row.sector, row.note, &search)) return AfterCommand::Menu;
    if (found.empty() && report_write("No matches were found.\r\n")) return AfterCommand::Menu;
    end_report(false);
    return AfterCommand::Pause;
}
