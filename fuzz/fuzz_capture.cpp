// fuzz_capture: the input is a capture file, extracted into a new main Database by the
// program's own extraction (the E command of the Modify Database menu after its question).
// Whatever the file holds, the extraction must end, and the image must hold only what its
// records can hold and save into a file the program loads again unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "capture/source.h"
#include "database/dbfile.h"
#include "harness.h"
#include "screens/extract_screens.h"
#include "session/session.h"
#include "ui/pager.h"
#include "ui/screen.h"

namespace {

// What the extraction may leave in a new database's records beyond the checks of any image: the
// summary record keeps its facts apart from the dead-end bit and the scans' "known" marks, the
// scans store what the game can deploy, a fighter count always comes with its mode, a known
// port is a port, there is at most one Stardock, and the status screen's header facts stay in
// their ranges. Nothing of the dead-end determination or the busts comes from a capture.
void expect_extracted(const Database& db, const SectorRecord& summary_before) {
    uint16_t sector = 0;
    const char* fault = fuzz::record_fault(db, sector);
    FUZZ_EXPECT(fault == nullptr, "%s in sector %u", fault, unsigned(sector));

    const SectorRecord& summary = db.sectors[0];
    FUZZ_EXPECT((summary.flags & ~SF_DEAD_END) == (summary_before.flags & ~SF_DEAD_END),
                "summary flags %04x, were %04x", unsigned(summary.flags),
                unsigned(summary_before.flags));
    FUZZ_EXPECT(std::memcmp(summary.warps, summary_before.warps, sizeof summary.warps) == 0,
                "the summary record's counts changed");
    FUZZ_EXPECT(summary.fighters <= 1 && summary.mines <= 1, "summary marks %u, %u",
                unsigned(summary.fighters), unsigned(summary.mines));
    FUZZ_EXPECT(summary.port_class == 0, "summary port class %u", unsigned(summary.port_class));

    const uint16_t SECTOR_BITS = SF_EXPLORED | SF_AVOID | SF_STARDOCK | SF_SPACE_LANE |
                                 SF_PORT_KNOWN | SF_PORT | SF_SELLS_EQUIPMENT | SF_SELLS_ORGANICS |
                                 SF_SELLS_FUEL;
    int stardocks = 0;
    for (uint16_t i = 1; i <= db.sector_count(); ++i) {
        const SectorRecord& s = db.sectors[i];
        FUZZ_EXPECT((s.flags & ~SECTOR_BITS) == 0, "sector %u flags %04x", unsigned(i),
                    unsigned(s.flags));
        FUZZ_EXPECT(!(s.flags & SF_PORT_KNOWN) || (s.flags & SF_PORT),
                    "sector %u has a known port that is no port", unsigned(i));
        FUZZ_EXPECT(s.fighters <= 30000, "sector %u fighters %u", unsigned(i),
                    unsigned(s.fighters));
        FUZZ_EXPECT((s.fighters == 0) == (s.fighter_mode == 0), "sector %u fighters %u mode %d",
                    unsigned(i), unsigned(s.fighters), int(s.fighter_mode));
        FUZZ_EXPECT(s.fighter_mode == 0 || std::strchr("DOT?", s.fighter_mode) != nullptr,
                    "sector %u fighter mode %d", unsigned(i), int(s.fighter_mode));
        FUZZ_EXPECT(s.one_way_mask == 0 && s.dead_end_depth == 0, "sector %u has dead-end facts",
                    unsigned(i));
        FUZZ_EXPECT(!date_is_set(s.busted_date), "sector %u is busted", unsigned(i));
        stardocks += (s.flags & SF_STARDOCK) != 0;
    }
    FUZZ_EXPECT(stardocks <= 1, "%d sectors hold the Stardock", stardocks);

    const DatabaseHeader& h = db.header;
    FUZZ_EXPECT(h.planets >= 1 && h.planets <= 150, "planets %u", unsigned(h.planets));
    FUZZ_EXPECT(h.citadel_pct <= 99 && h.citadels <= h.planets, "citadels %u%% (%u)",
                unsigned(h.citadel_pct), unsigned(h.citadels));
    FUZZ_EXPECT(std::isfinite(h.game_version) && h.game_version >= 0, "game version %g",
                double(h.game_version));
    FUZZ_EXPECT((h.game_flags & ~GF_REGISTERED) == 0, "game flags %04x", unsigned(h.game_flags));
    FUZZ_EXPECT(h.ship_flags == 0, "ship flags %04x", unsigned(h.ship_flags));
}

// Hands every piece out in a heap block of its own, the NUL after its text the block's last
// byte, so that a read past the end of a line is caught by the address sanitizer (the line
// source's own pieces stand in a large block, where such a read goes unseen).
class ExactPieces final : public PieceFilter {
public:
    PieceRead read_piece(LineSource& source, std::string_view& piece) override {
        const PieceRead read = source.read_piece(piece);
        if (read != PieceRead::Text) return read;
        held_.reset(new char[piece.size() + 1]);
        std::memcpy(held_.get(), piece.data(), piece.size());
        held_[piece.size()] = '\0';
        piece = std::string_view(held_.get(), piece.size());
        return read;
    }

private:
    std::unique_ptr<char[]> held_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::new_run();
    main_universe().saved();
    // A listing that never fills the window never pauses for a key.
    screen().rows = UINT16_MAX;

    const std::string capture = fuzz::scratch_file("CAPTURE.TXT");
    fuzz::write_file(capture, data, size);
    const SectorRecord summary_before = active_session().image().sectors[0];
    extract_capture(active_session(), capture);

    expect_extracted(active_session().image(), summary_before);
    fuzz::expect_round_trip(active_session().image(), active_session().notes());

    // The same capture once more, line by line through pieces of their own size.
    fuzz::new_run();
    screen().rows = UINT16_MAX;
    ExactPieces pieces;
    extract_capture(active_session(), capture, &pieces);
    expect_extracted(active_session().image(), summary_before);
    return 0;
}
