// The door to the universe of a run: its image and notes, read freely, changed only through
// here. Every change names the kinds of data it touches; the universe counts each kind and marks
// itself modified, so derived data (distances, dead-end facts, paired ports, transwarp plans)
// compares counts and never the records. A warp change also marks the image's own dead-end facts
// out of date, since they rest on the warps.
//
// A Universe does not own what it opens: the run that holds the image and notes hands them in,
// and the universe lives no longer than they do.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "database/database.h"

// Kinds of data a change touches; a change may name several.
enum ChangeKind : unsigned {
    CHANGE_NONE = 0,
    CHANGE_WARPS = 1u << 0,     // warps, warp counts, one-way masks, back doors
    CHANGE_PORTS = 1u << 1,     // ports, classes, amounts, percentages, busts, the Stardock
    CHANGE_FIGHTERS = 1u << 2,  // deployed fighters and the ship's transwarp settings
    CHANGE_MINES = 1u << 3,     // deployed mines
    CHANGE_AVOIDS = 1u << 4,    // the avoid flags
    CHANGE_OTHER = 1u << 5,     // the rest: game facts, flags no derived data reads
    CHANGE_ALL = (1u << 6) - 1,
};

class Universe {
public:
    Universe(Database& image, NoteTable& notes, ChangeCounts& counts, bool& modified)
        : image_(&image), notes_(&notes), counts_(&counts), modified_(&modified) {}

    const Database& image() const { return *image_; }
    // Sectors of the universe: its sector numbers are 1..sector_count().
    uint16_t sector_count() const { return image_->sector_count(); }
    bool is_sector(uint32_t s) const { return image_->is_sector(s); }
    const SectorRecord& sector(uint16_t s) const { return image_->sectors[s]; }
    const DatabaseHeader& header() const { return image_->header; }
    const NoteTable& notes() const { return *notes_; }
    const std::optional<std::string>& note(uint16_t s) const { return notes_->slot[s]; }
    const ChangeCounts& changes() const { return *counts_; }
    bool modified() const { return *modified_; }

    // The record of sector s, to be changed in the kinds named (counted now, before the change;
    // nothing reads the counts until the change is done).
    SectorRecord& edit(uint16_t s, unsigned kinds) {
        changed(kinds);
        return image_->sectors[s];
    }
    DatabaseHeader& edit_header(unsigned kinds) {
        changed(kinds);
        return image_->header;
    }
    // The whole image, for a change of many sectors at once (a load, a merge, a conversion).
    Database& edit_image(unsigned kinds) {
        changed(kinds);
        return *image_;
    }
    // Sets or clears (nullopt) the note of sector s.
    void set_note(uint16_t s, std::optional<std::string> text) {
        notes_->slot[s] = std::move(text);
        *modified_ = true;
    }

    // Counts the kinds and marks the universe modified (a warp change marks the dead-end facts
    // out of date).
    void changed(unsigned kinds);
    // The dead-end facts of the image are out of date (a warp change, a file of an old format).
    void invalidate_dead_ends() { image_->sectors[0].flags &= uint16_t(~SF_DEAD_END); }
    // A new image was put in place (a load): every count moves, nothing is marked modified, and
    // the image's dead-end facts say for themselves whether they are valid.
    void replaced();
    // The universe takes the size given (FEWEST_SECTORS..MOST_SECTORS): records and note slots
    // past the old size are blank, those past the new one go. Counted as a change of every kind.
    void resize(uint16_t sectors);
    // The image was saved whole.
    void saved() { *modified_ = false; }

private:
    Database* image_;
    NoteTable* notes_;
    ChangeCounts* counts_;
    bool* modified_;
};
