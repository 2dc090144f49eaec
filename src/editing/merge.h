// The merge of another trader's database. Their file is read into a second image and note table
// (by the screen, with the checks and messages of any load), and what the user does not know yet
// is taken into the universe: the warps of sectors the user has not seen (or has seen only
// unexplored where theirs are explored), the ports the user has not found, within the limits of
// one Stardock and three class 0 ports, and, one by one as the caller decides, their notes. What
// the user explored himself is kept, and nothing that is the user's own (fighters, mines,
// busted dates, avoids, port trading status, game and ship facts) is ever taken from theirs.
// The dialogue, the log and the closing lines are screens/merge_screens.h.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/universe.h"
#include "editing/merge_sector.h"

// What a merge did, for its closing lines.
struct MergeCounts {
    int errors = 0;
    int warnings = 0;
    int sectors = 0;  // sectors whose warps were copied
    int ports = 0;
    int notes = 0;
};

// The warps and ports of every sector of theirs taken by the rules of merge_sector.h, and the
// warnings of the differences in sector order.
struct SectorsMerged {
    std::vector<MergeWarning> warnings;
    int sectors = 0;  // sectors whose warps were taken
    int ports = 0;
};
// Nothing is taken from theirs of another size than u's.
SectorsMerged merge_sectors(Universe& u, const Database& theirs);

// Another trader's database merges only into a universe of its own size: two sizes are two
// universes, whose sector numbers name different sectors.
bool same_size(const Universe& u, const Database& theirs);
// Why theirs of another size is refused, both sizes named, as one sentence.
std::string size_refusal(const Universe& u, const Database& theirs);

// Puts a copy of text into a note slot: false when there is no memory for it, and the slot is
// then as it was.
bool store_note_copy(std::optional<std::string>& slot, const std::string& text);
using NoteStore = std::function<bool(std::optional<std::string>& slot, const std::string& text)>;

// What became of a note of theirs that differs from mine.
enum class NoteOutcome : uint8_t {
    Kept,      // the user kept his own
    Copied,    // theirs replaced mine
    NoMemory,  // there was no memory for the copy: mine is as it was and the merge of notes ends
};

// The decisions about their notes, one at a time, made by the caller (the screen asks the user).
class MergeNoteDecisions {
public:
    virtual ~MergeNoteDecisions() = default;
    // Whether their note of sector s goes in place of mine (nullopt: I have none).
    virtual bool copy_theirs(uint16_t s, const std::optional<std::string>& mine,
                             const std::string& theirs) = 0;
    // What became of it, as soon as it is settled.
    virtual void settled(uint16_t s, NoteOutcome outcome) = 0;
};

// What the merge of the notes did.
struct NotesMerged {
    int copied = 0;
    int errors = 0;
};
// Offers every note of theirs that I do not have as it stands, ascending, and takes those the
// decisions want through store (a test hands in one that runs out of memory); stops for want of
// memory, keeping the notes copied before. Nothing is offered from a table of another size.
NotesMerged merge_notes(Universe& u, const NoteTable& theirs, MergeNoteDecisions& decisions,
                        const NoteStore& store = store_note_copy);
