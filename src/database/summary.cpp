/*
 * Tallies the whole database in one pass over the sector records. The pass starts at 1 because
 * record 0 stands for no sector.
 */
#include "database/summary.h"

SummaryCounts count_summary(const Database& db, const NoteTable& notes) {
    SummaryCounts c;
    for (uint16_t i = 1; i <= db.sector_count(); ++i) {
        const SectorRecord& s = db.sectors[i];
        if (s.flags & SF_EXPLORED) ++c.explored;
        else if (s.warps[0] != 0) ++c.unexplored_with_warps;
        if (s.flags & SF_AVOID) ++c.avoids;
        if (s.fighters) {
            ++c.fighter_sectors;
            c.fighters += s.fighters;
        }
        if (s.mines) {
            ++c.mine_sectors;
            c.mines += s.mines;
        }
        // Should several records carry the flag, the highest sector number wins.
        if (s.flags & SF_STARDOCK) c.stardock = i;
        if (s.flags & SF_PORT) {
            ++c.ports;
            if (s.port_class == 0) {
                // Only three numbers fit, but class0_found goes on counting, so a reader must cap
                // it at 3 before using it as an index.
                if (c.class0_found < 3) c.class0[c.class0_found] = i;
                ++c.class0_found;
            } else if (!(s.flags & SF_PORT_KNOWN)) {
                ++c.unknown_status;
            }
        }
        if (date_is_set(s.busted_date)) ++c.busted;
        if (notes.slot[i]) ++c.notes;
    }
    return c;
}
