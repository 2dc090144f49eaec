/*
 * Merges a second database file into the session's own, with the user answering on the way.
 * Control runs from the command, which asks for a name, through merge_file, which loads and checks
 * the file, to merge_into, which merges warps and ports first and notes last. Refusals and the
 * question about contradicting warps come before the log is opened, so a merge turned down there
 * starts no log and changes nothing. After that the messages go through the report output, or to
 * the log alone where the screen needs no copy.
 */
#include "screens/merge_screens.h"

#include <memory>
#include <new>

#include "database/dbfile.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text.h"
#include "screens/listing_pager.h"
#include "session/session.h"
#include "ui/file_dialogue.h"
#include "ui/lines.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// Drops the result of report_write: a stop reported by the output does not break off a merge under
// way.
void write(const std::string& text) { report_write(text); }

// Shows each note of theirs with mine and asks; the log tells what became of it.
class AskedNoteDecisions final : public MergeNoteDecisions {
public:
    // Returns the user's answer, true to copy. An empty mine means that the sector has no note yet
    // and shows as <NONE>.
    bool copy_theirs(uint16_t s, const std::optional<std::string>& mine,
                     const std::string& theirs) override {
        write(format_text("\nTheir database has a note for sector %u.\r\n", unsigned(s)));
        write("Your note:\r\n");
        if (mine) write_note(&*mine, 10, nullptr);
        else write("          <NONE>\r\n");
        write("Their note:\r\n");
        write_note(&theirs, 10, nullptr);
        write("\r\n");
        return ask_no("Do you want to copy their note?");
    }
    // Kept and Copied go to the log alone, since the user has just answered on the screen. A
    // failure for lack of memory is news to the user and goes through the report output.
    void settled(uint16_t, NoteOutcome outcome) override {
        switch (outcome) {
        case NoteOutcome::Kept: report_file_write("Kept your note.\r\n"); break;
        // The log says a note was copied only once it was.
        case NoteOutcome::Copied: report_file_write("Copied their note.\r\n"); break;
        case NoteOutcome::NoMemory: write("** ERROR ** Unable to get memory.\r\n"); break;
        }
    }
};

}  // namespace

MergeCounts merge_into(Universe& u, const Database& theirs, const NoteTable& their_notes,
                       const NoteStore& store) {
    MergeCounts counts;
    write("\nChecking warp and port information ...\r\n");
    count_lines(2);
    // The warps and ports of all sectors are merged here, before the first warning is shown, so
    // ESC in the loop below cuts short the listing and not the merge.
    const SectorsMerged sectors = merge_sectors(u, theirs);
    // Each warning of two lines; the page pauses first when they would not fit (C there runs
    // on to the end). ESC between two warnings ends their listing on the screen; the log still
    // gets every one.
    ListingPager pages;
    bool listing = true;
    for (size_t i = 0; i < sectors.warnings.size(); ++i) {
        const MergeWarning& w = sectors.warnings[i];
        // The first warning is written without a look for ESC, so a listing that has warnings
        // shows at least one.
        if (listing && i > 0 && pages.stop_wanted()) {
            listing = false;
            pages.reserve(1);
            con_write("Listing of the warnings stopped by ESC.\r\n");
        }
        if (!listing) {
            report_file_write(w.first);
            report_file_write(w.second);
            continue;
        }
        pages.reserve(2);
        write(w.first);
        write(w.second);
    }
    // Counts the warnings found, not those shown, so the closing line stays right after ESC.
    counts.warnings = int(sectors.warnings.size());
    counts.sectors = sectors.sectors;
    counts.ports = sectors.ports;
    write("Done with warps and ports.\r\n");
    // The first note and its question on one page.
    if (pages.pause_when_full(12)) restart_page(0);

    write("\nChecking notes ...\r\n");
    AskedNoteDecisions decisions;
    const NotesMerged notes = merge_notes(u, their_notes, decisions, store);
    counts.notes = notes.copied;
    // Errors come from the notes alone; the step for warps and ports adds only to the warnings.
    counts.errors = notes.errors;
    write("Done with notes.\r\n");

    write(format_text("\nMerge complete with %d errors and %d warnings.\r\n", counts.errors,
                      counts.warnings));
    write(format_text("Copied information for %d sectors, %d ports, and %d notes.\r\n",
                      counts.sectors, counts.ports, counts.notes));
    return counts;
}

// Each check returns before the merge starts. The size test has to precede compare_warps, which
// then gets two images of the same size.
void merge_file(Session& session, const std::string& path) {
    if (!file_exists(path)) {
        show_message("File does not exist: " + path + "\r\n");
        return;
    }
    // The unique_ptrs free both objects on every return below. The nothrow form yields null when
    // memory runs out, which the test after it turns into a message.
    std::unique_ptr<Database> theirs(allocate_database());
    std::unique_ptr<NoteTable> their_notes(new (std::nothrow) NoteTable);
    if (!theirs || !their_notes) {
        show_message("** ERROR **  Unable to get memory.\r\n");
        return;
    }
    if (!load_database_file(path, *theirs, *their_notes)) return;
    if (!same_size(session.universe(), *theirs)) {
        show_message("** ERROR ** " + size_refusal(session.universe(), *theirs) + "\r\n");
        show_message("            Your database was not changed.\r\n");
        return;
    }
    // A file of another game would bring warps that contradict most of what the user knows.
    if (const WarpComparison c = compare_warps(session.universe().image(), *theirs);
        contradicts_widely(c)) {
        con_printf(
            "\nWARNING: Their warps contradict yours in %d of the %d sectors you both "
            "know.\r\n",
            c.contradicting, c.both_known);
        con_write("         Their database may come from another game.\r\n");
        if (!ask_no("Merge it all the same?")) {
            con_write("Your database was not changed.\r\n");
            return;
        }
    }

    // Paging starts afresh after the dialogue, and the log must be open before merge_into writes
    // its first message, or the file would lack it.
    restart_page(0);
    begin_log("Merge another trader's database", path, "database file being merged");
    Universe u = session.universe();
    merge_into(u, *theirs, *their_notes);
    end_report(false);
}

AfterCommand merge_command(Session& session) {
    con_write("\nEnter the name of the other trader's database file: ");
    std::string name;
    edit_line(name, PATH_EDIT_LIMIT);
    if (name.empty()) return AfterCommand::Menu;
    con_write("\r\n");
    merge_file(session, typed_file_name(name, ".DAT"));
    // merge_file returns nothing, so a refusal, a declined merge and a finished one all end in
    // Pause, which leaves the last message readable.
    return AfterCommand::Pause;
}
