#include "editing/merge.h"

#include <cstring>
#include <memory>
#include <new>

#include "database/dbfile.h"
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

constexpr uint16_t PRODUCT_BITS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
constexpr int CLASS0_LIMIT = 3;  // class 0 ports a universe holds

void write(const std::string& text) { report_write(text); }

// A warning of two lines; the page pauses first when they would not fit.
void warn(MergeCounts& counts, const std::string& first, const std::string& second) {
    reserve_lines(2);
    ++counts.warnings;
    write(first);
    write(second);
}

// The second line of a warning about differing warps or port classes, and whether theirs is
// taken: only an explored sector of theirs replaces an unexplored one of mine.
bool explored_verdict(bool mine_explored, bool theirs_explored, std::string& text) {
    if (mine_explored && theirs_explored)
        text = "         Both marked explored. Keeping yours.\r\n";
    else if (mine_explored)
        text = "         Yours is explored. Theirs is unexplored. Keeping yours.\r\n";
    else if (theirs_explored)
        text = "         Yours is unexplored. Theirs is explored. Using theirs.\r\n";
    else text = "         Yours is unexplored. Theirs is unexplored. Keeping yours.\r\n";
    return !mine_explored && theirs_explored;
}

bool warps_differ(const SectorRecord& mine, const SectorRecord& theirs) {
    if (mine.warp_count != theirs.warp_count) return true;
    for (int k = 0; k < 6; ++k)
        if (mine.warps[k] != theirs.warps[k]) return true;
    return false;
}

void merge_warps(Database& mine, const Database& theirs, uint16_t i, MergeCounts& counts) {
    SectorRecord& m = mine.sectors[i];
    const SectorRecord& t = theirs.sectors[i];
    if (t.warp_count == 0) return;
    bool take = m.warp_count == 0;
    if (!take && warps_differ(m, t)) {
        std::string verdict;
        take = explored_verdict(m.flags & SF_EXPLORED, t.flags & SF_EXPLORED, verdict);
        warn(counts, format_text("WARNING: Sector %u warp information differs.\r\n", unsigned(i)),
             verdict);
    }
    if (!take) return;
    // The warps alone: whether the sector is explored is the user's own knowledge.
    std::memcpy(m.warps, t.warps, sizeof m.warps);
    m.warp_count = t.warp_count;
    ++counts.sectors;
    DatabaseModified = true;
    notify_warps_changed();
}

// The sector of my Stardock, 0 when I know of none.
uint16_t my_stardock(const Database& mine) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s)
        if (mine.sectors[s].flags & SF_STARDOCK) return s;
    return 0;
}

int my_class0_ports(const Database& mine) {
    int count = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& r = mine.sectors[s];
        if ((r.flags & SF_PORT) && r.port_class == 0) ++count;
    }
    return count;
}

void merge_port(Database& mine, const Database& theirs, uint16_t i, MergeCounts& counts) {
    SectorRecord& m = mine.sectors[i];
    const SectorRecord& t = theirs.sectors[i];
    if (!(t.flags & SF_PORT)) return;
    const bool their_stardock = t.flags & SF_STARDOCK;
    const bool my_port = m.flags & SF_PORT;
    // My class 8 port where they know the Stardock is the Stardock, unless theirs is of class
    // 8 as well: then there is nothing to learn from it.
    bool take = !my_port || (their_stardock && m.port_class == 8 && t.port_class != 8);
    if (!take && m.port_class != t.port_class) {
        std::string verdict;
        take = explored_verdict(m.flags & SF_EXPLORED, t.flags & SF_EXPLORED, verdict);
        warn(counts, format_text("WARNING: Sector %u port class differs.\r\n", unsigned(i)),
             verdict);
    }
    if (take && their_stardock) {
        const uint16_t s = my_stardock(mine);
        if (s != 0 && s != i) {
            warn(counts,
                 format_text("WARNING: Your stardock is in sector %u, theirs is in sector %u.\r\n",
                             unsigned(s), unsigned(i)),
                 "         Can not define more than one stardock. Ignoring theirs.\r\n");
            take = false;
        }
    }
    if (take && t.port_class == 0 && my_class0_ports(mine) >= CLASS0_LIMIT) {
        warn(counts,
             "WARNING: You have the maximum class 0 ports defined.  Their database has one\r\n",
             format_text("         in sector %u that you don't have.  Can not define another "
                         "class 0.\r\n",
                         unsigned(i)));
        take = false;
    }
    if (!take) return;
    // Their port with its products; its trading status is for the user to learn, except where
    // my class 8 port turns out to be the Stardock (which buys what it bought).
    uint16_t flags = uint16_t(m.flags & ~(SF_PORT_KNOWN | PRODUCT_BITS));
    flags = uint16_t(flags | (t.flags & PRODUCT_BITS) | SF_PORT);
    if (their_stardock) {
        flags |= SF_STARDOCK;
        if (my_port && m.port_class == 8 && (m.flags & SF_PORT_KNOWN)) flags |= SF_PORT_KNOWN;
    }
    m.flags = flags;
    m.port_class = t.port_class;
    ++counts.ports;
    DatabaseModified = true;
    notify_ports_changed();
}

// Offers every note of theirs that I do not have as it stands; stops for want of memory, keeping
// the notes copied before.
void merge_notes(NoteTable& mine, const NoteTable& theirs, MergeCounts& counts) {
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        const std::optional<std::string>& their_note = theirs.slot[i];
        std::optional<std::string>& my_note = mine.slot[i];
        if (!their_note || (my_note && *my_note == *their_note)) continue;
        write(format_text("\nTheir database has a note for sector %u.\r\n", unsigned(i)));
        write("Your note:\r\n");
        if (my_note) write_note(&*my_note, 10, nullptr);
        else write("          <NONE>\r\n");
        write("Their note:\r\n");
        write_note(&*their_note, 10, nullptr);
        write("\r\n");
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
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        merge_warps(mine, theirs, i, counts);
        merge_port(mine, theirs, i, counts);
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
    merge_file(name);
    return 1;
}
