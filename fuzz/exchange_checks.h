// What the fuzz targets of the players' exchange files expect of an import into a new main
// Database: a refused file changes nothing; an imported one leaves every record within what a
// record can hold, with one Stardock and three class 0 ports at most, every sector with its own
// warps or the file's and its own port or the file's (with the trading status unknown),
// explored where its warps were taken from a sector the file says was seen, and nothing else
// that is the user's own changed (the header, the summary record, the other explored marks,
// avoids, fighters, mines, busts, amounts); main_universe().modified() and the change counts
// tell whether anything was taken. Importing the same file again takes nothing.
#pragma once
#include <cstring>
#include <string>

#include "database/database.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "editing/exchange.h"
#include "harness.h"
#include "session/session.h"

namespace fuzz {

inline constexpr uint16_t PORT_BITS =
    SF_PORT | SF_STARDOCK | SF_PORT_KNOWN | SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;

inline bool same_warps(const SectorRecord& a, const SectorRecord& b) {
    return a.warp_count == b.warp_count && std::memcmp(a.warps, b.warps, sizeof a.warps) == 0;
}

inline bool same_port(const SectorRecord& a, const SectorRecord& b) {
    return (a.flags & PORT_BITS) == (b.flags & PORT_BITS) && a.port_class == b.port_class;
}

using Importer = ExchangeResult (*)(Universe& u, const std::string& path,
                                    const ContradictionQuestion& go_on);

// Imports the file into a new main Database, which theirs (the file as its reader took it, or
// nullptr for a refused file) must explain, then imports it once more. A file of another size
// than the new database's gives the database its size (it knows no sector yet): the records
// are then compared with a new database of that size. Releases the Database.
inline void expect_import(Importer import, const std::string& path, const Database* theirs) {
    summary_record(active_session().image()).flags |= SF_DEAD_END;
    static Database before;
    before = active_session().image();
    main_universe().saved();
    const ChangeCounts counts = main_universe().changes();
    Universe u = main_universe();
    const ExchangeResult r = import(u, path, {});
    const Database& now = active_session().image();
    if (!theirs) {
        FUZZ_EXPECT(r.status != ExchangeStatus::Done, "a refused file was imported");
        FUZZ_EXPECT(same_image(now, before), "a refused file changed things");
        FUZZ_EXPECT(!main_universe().modified(), "a refused file marked the database modified");
        return;
    }
    FUZZ_EXPECT(r.status == ExchangeStatus::Done, "a sound file was refused: %s", r.reason.c_str());
    FUZZ_EXPECT(now.sector_count() == theirs->sector_count(),
                "a file of %u sectors imported into a universe of %u",
                unsigned(theirs->sector_count()), unsigned(now.sector_count()));
    const bool resized = before.sector_count() != now.sector_count();
    if (resized) {
        // The new database as the universe makes it of the file's size.
        static NoteTable scratch_notes;
        ChangeCounts scratch_counts;
        bool scratch_modified = false;
        scratch_notes = NoteTable(before.sector_count());
        Universe(before, scratch_notes, scratch_counts, scratch_modified)
            .resize(now.sector_count());
    }
    uint16_t sector = 0;
    const char* fault = record_fault(now, sector);
    FUZZ_EXPECT(fault == nullptr, "the imported image has %s in sector %u", fault,
                unsigned(sector));
    // The summary record but its dead-end mark, which new warps clear.
    const SectorRecord& s0 = now.sectors[0];
    const SectorRecord& b0 = before.sectors[0];
    FUZZ_EXPECT(std::memcmp(&now.header, &before.header, sizeof now.header) == 0 &&
                    std::memcmp(reinterpret_cast<const char*>(&s0) + 2,
                                reinterpret_cast<const char*>(&b0) + 2, sizeof s0 - 2) == 0 &&
                    (s0.flags | SF_DEAD_END) == (b0.flags | SF_DEAD_END),
                "the import changed the header or the summary record");
    int stardocks = 0, class0 = 0, sectors = 0, ports = 0;
    for (uint16_t i = 1; i <= now.sector_count(); ++i) {
        const SectorRecord& n = now.sectors[i];
        const SectorRecord& b = before.sectors[i];
        const SectorRecord& t = theirs->sectors[i];
        FUZZ_EXPECT(same_warps(n, b) || same_warps(n, t), "sector %u has warps of nobody",
                    unsigned(i));
        const bool their_port = n.port_class == t.port_class && (t.flags & SF_PORT) &&
                                (n.flags & PORT_BITS) == (t.flags & PORT_BITS & ~SF_PORT_KNOWN);
        FUZZ_EXPECT(same_port(n, b) || their_port, "sector %u has a port of nobody", unsigned(i));
        FUZZ_EXPECT((n.flags & ~PORT_BITS & ~SF_EXPLORED) == (b.flags & ~PORT_BITS & ~SF_EXPLORED),
                    "sector %u flags %04x were %04x beyond the port", unsigned(i),
                    unsigned(n.flags), unsigned(b.flags));
        // Explored as before, or made so by warps taken from a sector the file says was seen.
        const bool seen_warps = !same_warps(n, b) && (t.flags & SF_EXPLORED);
        FUZZ_EXPECT((n.flags & SF_EXPLORED) ==
                        ((b.flags | (seen_warps ? SF_EXPLORED : 0)) & SF_EXPLORED),
                    "sector %u is %s explored", unsigned(i),
                    (n.flags & SF_EXPLORED) ? "wrongly" : "not");
        FUZZ_EXPECT(std::memcmp(reinterpret_cast<const char*>(&n) + 17,
                                reinterpret_cast<const char*>(&b) + 17, sizeof n - 17) == 0 &&
                        n.dead_end_depth == b.dead_end_depth,
                    "sector %u changed beyond its warps and port", unsigned(i));
        stardocks += (n.flags & SF_STARDOCK) != 0;
        class0 += (n.flags & SF_PORT) && n.port_class == 0;
        sectors += !same_warps(n, b);
        ports += !same_port(n, b);
    }
    FUZZ_EXPECT(stardocks <= 1 && class0 <= 3, "%d Stardocks and %d class 0 ports", stardocks,
                class0);
    FUZZ_EXPECT(r.sectors == sectors && r.ports == ports,
                "the result counts %d sectors and %d ports, %d and %d changed", r.sectors, r.ports,
                sectors, ports);
    FUZZ_EXPECT(main_universe().modified() == (resized || sectors + ports > 0),
                "main_universe().modified() %d for %d changes", int(main_universe().modified()),
                sectors + ports);
    FUZZ_EXPECT((main_universe().changes().warps != counts.warps) == (resized || sectors > 0) &&
                    (main_universe().changes().ports != counts.ports) == (resized || ports > 0),
                "the change counts do not tell what changed");

    static Database first;
    first = active_session().image();
    const ExchangeResult again = import(u, path, {});
    FUZZ_EXPECT(again.status == ExchangeStatus::Done && again.sectors == 0 && again.ports == 0 &&
                    same_image(active_session().image(), first),
                "a second import of the same file took something");
}

}  // namespace fuzz
