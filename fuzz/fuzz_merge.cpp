// fuzz_merge: the input is another trader's database file, merged into a new main Database the
// way (T) of the Modify Database menu does it, with its note questions answered in turn Yes and
// No. A refused file must change nothing at all. After a merge the main Database holds only
// what a record can hold, one Stardock at most and no more than three class 0 ports; every
// sector has either its own warps or theirs and either its own port or theirs with the trading
// status unknown; nothing that is the user's own (fighters, mines, busts, avoids, the header's
// game and ship facts) has changed; every note is the user's or theirs, and main_universe().modified()
// tells whether anything was copied. A second merge of the same file copies nothing. Then a
// variant of their file that disagrees with it (reversed warps, explored flags turned over,
// other port classes, a Stardock and class 0 ports of its own), written by the program's own
// writer, is merged on top under the same expectations, and the database must save into a file
// that loads again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "database/dbfile.h"
#include "harness.h"
#include "platform/console.h"
#include "quiet_console.h"
#include "screens/merge_screens.h"
#include "session/session.h"

namespace {

constexpr uint16_t PORT_BITS =
    SF_PORT | SF_STARDOCK | SF_PORT_KNOWN | SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;

// Runs a merge of the file with the note questions answered from `answers` in turn (each key
// confirmed with Enter); pauses take the Enter and pass over the answer.
void merge_with_answers(const std::string& path, const std::string& answers) {
    while (quiet_console::pending() > 0) con_read_key();
    std::string keys;
    for (size_t i = 0; i < 2 * active_session().image().sectors.size(); ++i) {
        keys += answers[i % answers.size()];
        keys += '\r';
    }
    fuzz::type_keys(keys);
    merge_file(active_session(), path);
    while (quiet_console::pending() > 0) con_read_key();
}

bool same_warps(const SectorRecord& a, const SectorRecord& b) {
    return a.warp_count == b.warp_count && std::memcmp(a.warps, b.warps, sizeof a.warps) == 0;
}

bool same_port(const SectorRecord& a, const SectorRecord& b) {
    return (a.flags & PORT_BITS) == (b.flags & PORT_BITS) && a.port_class == b.port_class;
}

// A port taken from theirs: their class and products, the trading status unknown (a class 8
// port of mine that is their Stardock keeps its status).
bool taken_port(const SectorRecord& now, const SectorRecord& before, const SectorRecord& theirs) {
    const uint16_t products = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
    if (!(now.flags & SF_PORT) || !(theirs.flags & SF_PORT)) return false;
    if (now.port_class != theirs.port_class) return false;
    if ((now.flags & products) != (theirs.flags & products)) return false;
    if ((now.flags & SF_STARDOCK) && !(before.flags & SF_STARDOCK) && !(theirs.flags & SF_STARDOCK))
        return false;
    const bool kept_status = (before.flags & SF_PORT) && before.port_class == 8 &&
                             (before.flags & SF_PORT_KNOWN) && (theirs.flags & SF_STARDOCK);
    return !(now.flags & SF_PORT_KNOWN) || kept_status;
}

// What must hold after a merge of theirs into the main Database, which was `before`.
void expect_merged(const Database& before, const NoteTable& notes_before, const Database& theirs,
                   const NoteTable& their_notes, const char* which) {
    const Database& now = active_session().image();
    uint16_t sector = 0;
    const char* fault = fuzz::record_fault(now, sector);
    FUZZ_EXPECT(fault == nullptr, "%s: the merged image has %s in sector %u", which, fault,
                unsigned(sector));
    FUZZ_EXPECT(std::memcmp(&now.header, &before.header, sizeof now.header) == 0,
                "%s: the merge changed the header", which);
    const SectorRecord& s0 = now.sectors[0];
    const SectorRecord& b0 = before.sectors[0];
    FUZZ_EXPECT(std::memcmp(reinterpret_cast<const char*>(&s0) + 2,
                            reinterpret_cast<const char*>(&b0) + 2, sizeof s0 - 2) == 0 &&
                    (s0.flags | SF_DEAD_END) == (b0.flags | SF_DEAD_END),
                "%s: the merge changed the summary record", which);
    int stardocks = 0, class0 = 0;
    bool changed = false;
    for (uint16_t i = 1; i <= now.sector_count(); ++i) {
        const SectorRecord& n = now.sectors[i];
        const SectorRecord& b = before.sectors[i];
        const SectorRecord& t = theirs.sectors[i];
        FUZZ_EXPECT(same_warps(n, b) || same_warps(n, t), "%s: sector %u has warps of nobody",
                    which, unsigned(i));
        FUZZ_EXPECT(same_port(n, b) || taken_port(n, b, t),
                    "%s: sector %u has the port flags %04x class %u, mine %04x class %u, theirs "
                    "%04x class %u",
                    which, unsigned(i), unsigned(n.flags), unsigned(n.port_class),
                    unsigned(b.flags), unsigned(b.port_class), unsigned(t.flags),
                    unsigned(t.port_class));
        FUZZ_EXPECT((n.flags & ~PORT_BITS) == (b.flags & ~PORT_BITS),
                    "%s: sector %u flags %04x were %04x beyond the port", which, unsigned(i),
                    unsigned(n.flags), unsigned(b.flags));
        // Everything from the dead-end depth on, but the port class: the user's own.
        FUZZ_EXPECT(n.dead_end_depth == b.dead_end_depth &&
                        std::memcmp(reinterpret_cast<const char*>(&n) + 17,
                                    reinterpret_cast<const char*>(&b) + 17, sizeof n - 17) == 0,
                    "%s: sector %u changed beyond its warps and port", which, unsigned(i));
        if (n.flags & SF_STARDOCK) ++stardocks;
        if ((n.flags & SF_PORT) && n.port_class == 0) ++class0;
        changed = changed || !same_warps(n, b) || !same_port(n, b);
        const std::optional<std::string>& note = active_session().notes().slot[i];
        FUZZ_EXPECT(note == notes_before.slot[i] || note == their_notes.slot[i],
                    "%s: the note of sector %u is nobody's", which, unsigned(i));
        changed = changed || note != notes_before.slot[i];
    }
    int stardocks_before = 0, class0_before = 0;
    for (uint16_t i = 1; i <= before.sector_count(); ++i) {
        stardocks_before += (before.sectors[i].flags & SF_STARDOCK) != 0;
        class0_before += (before.sectors[i].flags & SF_PORT) && before.sectors[i].port_class == 0;
    }
    FUZZ_EXPECT(stardocks <= (stardocks_before > 1 ? stardocks_before : 1),
                "%s: %d Stardocks after the merge", which, stardocks);
    FUZZ_EXPECT(class0 <= (class0_before > 3 ? class0_before : 3),
                "%s: %d class 0 ports after the merge", which, class0);
    FUZZ_EXPECT(main_universe().modified() == changed,
                "%s: main_universe().modified() %d, something copied %d", which,
                int(main_universe().modified()), int(changed));
}

// Their image turned against itself: warps in the other order with the explored flag turned
// over in every other sector, every third port of the next class, the Stardock and three
// class 0 ports where the file's reserved bytes say.
void make_variant(Database& variant, const uint8_t* data, size_t size) {
    for (uint16_t i = 1; i <= variant.sector_count(); ++i) {
        SectorRecord& r = variant.sectors[i];
        if (i % 2) {
            for (int a = 0, z = r.warp_count - 1; a < z; ++a, --z) {
                const uint16_t w = r.warps[a];
                r.warps[a] = r.warps[z];
                r.warps[z] = w;
            }
            r.flags ^= SF_EXPLORED;
        }
        if (i % 3 == 0 && (r.flags & SF_PORT)) r.port_class = uint8_t((r.port_class + 1) % 10);
    }
    uint8_t pick[4] = {7, 70, 170, 77};
    for (size_t k = 0; k < 4 && 66 + k < size; ++k) pick[k] = data[66 + k];
    for (size_t k = 0; k < 4; ++k) {
        SectorRecord& r = variant.sectors[1 + (pick[k] * 7u + k * 251u) % variant.sector_count()];
        r.flags |= SF_PORT;
        if (k == 0) {
            r.flags |= SF_STARDOCK;
            r.port_class = 9;
        } else {
            r.port_class = 0;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Database pristine, theirs, first;
    static NoteTable no_notes, their_notes, first_notes;
    fuzz::new_run();
    const std::string path = fuzz::scratch_file("THEIRS.DAT");
    fuzz::write_file(path, data, size);

    // A new database, as the program creates one.
    summary_record(active_session().image()).flags |= SF_DEAD_END;
    pristine = active_session().image();
    clear_notes(no_notes);
    theirs = Database{};
    clear_notes(their_notes);
    const LoadResult loaded = read_database(path, theirs, their_notes);

    merge_with_answers(path, "yn");
    // A file of another universe's size is refused like a file that does not load.
    const bool other_size = theirs.sector_count() != pristine.sector_count();
    if (loaded.status != LoadStatus::Loaded || other_size) {
        FUZZ_EXPECT(same_image(active_session().image(), pristine),
                    "a refused file (status %d) changed the database", int(loaded.status));
        for (size_t i = 0; i < active_session().notes().slot.size(); ++i)
            FUZZ_EXPECT(!active_session().notes().slot[i],
                        "a refused file (status %d) left a note for sector %zu", int(loaded.status),
                        i);
        FUZZ_EXPECT(!main_universe().modified(),
                    "a refused file (status %d) marked the database modified", int(loaded.status));
        return 0;
    }
    expect_merged(pristine, no_notes, theirs, their_notes, "first merge");

    // The same file again, every note declined: nothing is new.
    first = active_session().image();
    first_notes = active_session().notes();
    const ChangeCounts counts = main_universe().changes();
    merge_with_answers(path, "n");
    FUZZ_EXPECT(same_image(active_session().image(), first),
                "a second merge of the same file changed the database");
    FUZZ_EXPECT(main_universe().changes().warps == counts.warps &&
                    main_universe().changes().ports == counts.ports,
                "a second merge of the same file told of changes");

    // A file that disagrees with theirs, as the program writes it.
    auto variant = std::make_unique<Database>(theirs);
    make_variant(*variant, data, size);
    const std::string variant_path = fuzz::scratch_file("VARIANT.DAT");
    const WriteResult written = write_database(variant_path, *variant, their_notes);
    FUZZ_EXPECT(written.status == WriteStatus::Written, "the variant could not be written");
    main_universe().saved();
    merge_with_answers(variant_path, "ynn");
    expect_merged(first, first_notes, *variant, their_notes, "merge of the variant");

    fuzz::expect_round_trip(active_session().image(), active_session().notes());
    return 0;
}
