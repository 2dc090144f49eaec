/*
 * Takes another trader's sectors and notes into the user's universe in two separate passes, each
 * walking from sector 1 up to the last. Sector facts follow the fixed rules of merge_sector,
 * whereas a note that differs is put to the caller's decisions object and, if wanted, copied
 * through a replaceable store function. Each pass takes nothing when the sizes differ, and returns
 * its counts to the caller.
 */
#include "editing/merge.h"

#include <new>

#include "platform/text.h"

SectorsMerged merge_sectors(Universe& u, const Database& theirs) {
    SectorsMerged merged;
    // Databases of two sizes are of two universes: the caller refuses them (same_size).
    if (!same_size(u, theirs)) return merged;
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        const SectorTaken taken = merge_sector(u, theirs, i, merged.warnings);
        // Each bool adds 0 or 1, so a sector that gives both warps and a port counts once in each
        // total.
        merged.sectors += taken.warps;
        merged.ports += taken.port;
    }
    return merged;
}

bool same_size(const Universe& u, const Database& theirs) {
    return theirs.sector_count() == u.sector_count();
}

std::string size_refusal(const Universe& u, const Database& theirs) {
    return format_text("Their database is of a universe of %u sectors; yours has %u.",
                       unsigned(theirs.sector_count()), unsigned(u.sector_count()));
}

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

NotesMerged merge_notes(Universe& u, const NoteTable& theirs, MergeNoteDecisions& decisions,
                        const NoteStore& store) {
    NotesMerged merged;
    // Slots are indexed by sector number and slot 0 is not read, hence the one more: 5000 sectors
    // need 5001 slots.
    if (theirs.slot.size() != size_t(u.sector_count()) + 1) return merged;
    for (uint16_t i = 1; i <= u.sector_count(); ++i) {
        const std::optional<std::string>& their_note = theirs.slot[i];
        const std::optional<std::string>& my_note = u.note(i);
        // A sector without a note of theirs leaves mine alone, and equal notes need no decision.
        if (!their_note || (my_note && *my_note == *their_note)) continue;
        if (!decisions.copy_theirs(i, my_note, *their_note)) {
            decisions.settled(i, NoteOutcome::Kept);
            continue;
        }
        // The copy is built outside the universe, so a store that fails has not touched my note.
        std::optional<std::string> copy;
        if (!store(copy, *their_note)) {
            ++merged.errors;
            decisions.settled(i, NoteOutcome::NoMemory);
            return merged;
        }
        u.set_note(i, std::move(copy));
        ++merged.copied;
        decisions.settled(i, NoteOutcome::Copied);
    }
    return merged;
}
