/*
 * Reads another trader's database into a second image and note table, then copies from it what the
 * main Database lacks. Control runs from the menu question through the file check and load to the
 * merge, which handles all sectors first and the notes after them. The main Database is changed
 * only once the load has succeeded, and one MergeCounts gathers the totals for the closing lines.
 */
#include "editing/merge.h"

#include <memory>
#include <new>

#include "database/dbfile.h"
#include "editing/merge_sector.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/file_dialogue.h"
#include "ui/lines.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

NoteStore MergeNoteStore = store_note_copy;

namespace {

void write(const std::string& text) { report_write(text); }

// Offers every note of theirs that I do not have as it stands; stops for want of memory, keeping
// the notes copied before.
void merge_notes(NoteTable& mine, const NoteTable& theirs, MergeCounts& counts) {
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        const std::optional<std::string>& their_note = theirs.slot[i];
        std::optional<std::string>& my_note = mine.slot[i];
        // A note equal to mine is passed over without a question, so merging the same file again
        // asks only about notes that were declined or still differ.
        if (!their_note || (my_note && *my_note == *their_note)) continue;
        write(format_text("\nTheir database has a note for sector %u.\r\n", unsigned(i)));
        write("Your note:\r\n");
        if (my_note) write_note(&*my_note, 10, nullptr);
        else write("          <NONE>\r\n");
        write("Their note:\r\n");
        write_note(&*their_note, 10, nullptr);
        write("\r\n");
        // Despite its name, ask_no returns true when the user agrees to the copy.
        if (!ask_no("Do you want to copy their note?")) {
            report_file_write("Kept your note.\r\n");
            continue;
        }
        // The log says a note was copied only once it was.
        if (!MergeNoteStore(my_note, *their_note)) {
            ++counts.errors;
            write("** ERROR ** Unable to get memory.\r\n");
            return;
        }
        report_file_write("Copied their note.\r\n");
        ++counts.notes;
        // Set after each copy, so notes stored before memory runs out still count as a change.
        DatabaseModified = true;
    }
}

}  // namespace

bool store_note_copy(std::optional<std::string>& slot, const std::string& text) {
    try {
        // A copy made first and then moved in leaves the slot as it was when memory runs out.
        std::string copy(text);
        slot = std::move(copy);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

MergeCounts merge_into_main(const Database& theirs, const NoteTable& their_notes) {
    MergeCounts counts;
    Database& mine = *MainDatabase;
    write("\nChecking warp and port information ...\r\n");
    count_lines(2);
    // Each warning of two lines; the page pauses first when they would not fit.
    const MergeWarning warn = [&counts](const std::string& first, const std::string& second) {
        reserve_lines(2);
        ++counts.warnings;
        write(first);
        write(second);
    };
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        const SectorTaken taken = merge_sector(mine, theirs, i, warn);
        // Each flag adds 0 or 1, so a sector that gives both its warps and its port counts in both
        // totals.
        counts.sectors += taken.warps;
        counts.ports += taken.port;
    }
    write("Done with warps and ports.\r\n");
    // The first note and its question on one page.
    if (pause_when_full(12)) restart_page(0);

    write("\nChecking notes ...\r\n");
    merge_notes(MainNotes, their_notes, counts);
    write("Done with notes.\r\n");

    write(format_text("\nMerge complete with %d errors and %d warnings.\r\n", counts.errors,
                      counts.warnings));
    write(format_text("Copied information for %d sectors, %d ports, and %d notes.\r\n",
                      counts.sectors, counts.ports, counts.notes));
    return counts;
}

void merge_file(const std::string& path) {
    if (!file_exists(path)) {
        show_message("File does not exist.\r\n");
        return;
    }
    // Both owners free their memory on every return below, and a failed allocation of either ends
    // the merge before the file is read.
    std::unique_ptr<Database> theirs(allocate_database());
    std::unique_ptr<NoteTable> their_notes(new (std::nothrow) NoteTable);
    if (!theirs || !their_notes) {
        show_message("** ERROR **  Unable to get memory.\r\n");
        return;
    }
    if (!load_database_file(path, *theirs, *their_notes)) return;

    restart_page(0);
    begin_log("Merge another trader's database", path, "database file being merged");
    merge_into_main(*theirs, *their_notes);
    end_report(false);
}

uint16_t merge_command() {
    con_write("\nEnter the name of the other trader's database file: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    if (name.empty()) return 0;
    name = upper_file_part(name);
    con_write("\r\n");
    // No outcome comes back from here, so 1 is returned even after a failed load, and the menu's
    // pause leaves the message readable.
    merge_file(name);
    return 1;
}
