/*
 * Blanks the user's own facts in a second image and leaves the rest, such as warps and port
 * classes, as copied. Notes are not touched by that pass; choose_notes gathers them into a
 * separate table. The path check stands apart and writes nothing, so a caller asks it before
 * opening its target.
 */
#include "editing/strip.h"

#include <cstring>

#include "platform/files.h"
#include "platform/text.h"

void strip_image(Database& copy, bool keep_busted) {
    DatabaseHeader& h = copy.header;
    std::memset(h.stats_date, 0, sizeof h.stats_date);
    h.ship_flags = 0;
    std::memset(h.reserved_82, 0, sizeof h.reserved_82);
    // The summary record too: its fighters and mines say whether the user has any deployed.
    for (SectorRecord& r : copy.sectors) {
        // SF_PORT and the product flags stay, so the port still shows what it trades.
        r.flags = uint16_t(r.flags & ~(SF_AVOID | SF_PORT_KNOWN));
        r.fuel_pct = r.organics_pct = r.equipment_pct = 0;
        r.fuel_qty = r.organics_qty = r.equipment_qty = 0;
        r.fighters = 0;
        r.mines = 0;
        r.fighter_mode = 0;
        if (!keep_busted) r.busted_date = GameDate{};
    }
}

void stripped_image(const Universe& u, bool keep_busted, Database& copy) {
    copy = u.image();
    strip_image(copy, keep_busted);
}

void choose_notes(const Universe& u, NoteChoice choice, const NoteWanted& wanted,
                  NoteTable& chosen) {
    if (choice == NOTES_NONE) return;
    // Slots passed over keep what they held, so chosen should come in empty.
    for (uint16_t i = 1; i <= u.sector_count() && i < chosen.slot.size(); ++i) {
        const std::optional<std::string>& note = u.note(i);
        if (!note) continue;
        // wanted is called for NOTES_INDIVIDUAL alone, and only for sectors with a note.
        if (choice == NOTES_INDIVIDUAL && !wanted(i, *note)) continue;
        chosen.slot[i] = *note;
    }
}

bool names_own_database(const std::string& name, const std::string& own) {
    if (same_file(name, own)) return true;
    // A file not saved yet: the same final part (the names are DOS names) in the same directory.
    const PathParts typed = split_path(name);
    const PathParts own_parts = split_path(own);
    if (!same_text_ignoring_case(typed.name + typed.ext, own_parts.name + own_parts.ext))
        return false;
    // A bare name means the current directory: "a.dat" and "./A.DAT" then match.
    const std::string typed_dir = typed.dir.empty() ? "./" : typed.dir;
    const std::string own_dir = own_parts.dir.empty() ? "./" : own_parts.dir;
    return typed_dir == own_dir || same_file(typed_dir, own_dir);
}
