// A whole generated universe extracted end to end: every screen the extraction reads, twice,
// with the rest of a session between them and DOS line ends. The database must then say
// exactly what the universe holds, and the listing must carry no error and no warning.
#include "capture/capture_fixture.h"

#include <cstring>
#include <string>

#include "capgen/capture_writer.h"
#include "capgen/universe.h"
#include "session/session.h"
#include "support/fixed_clock.h"

namespace {

using GeneratedCapture = CaptureTest;

// A sector as the database holds it, in the words of the universe's description below.
std::string stored(const SectorRecord& r) {
    std::string text = (r.flags & SF_EXPLORED) ? "explored" : "unexplored";
    text += " warps";
    for (int k = 0; k < r.warp_count && k < 6; ++k) text += " " + std::to_string(r.warps[k]);
    for (int k = r.warp_count; k < 6; ++k)
        if (r.warps[k]) text += " stray " + std::to_string(r.warps[k]);
    if (r.flags & SF_PORT) {
        text += " port " + std::to_string(r.port_class);
        if (r.flags & SF_PORT_KNOWN) {
            const uint16_t sells[3] = {SF_SELLS_FUEL, SF_SELLS_ORGANICS, SF_SELLS_EQUIPMENT};
            const uint16_t quantity[3] = {r.fuel_qty, r.organics_qty, r.equipment_qty};
            const uint8_t percent[3] = {r.fuel_pct, r.organics_pct, r.equipment_pct};
            for (int p = 0; p < 3; ++p)
                text += std::string((r.flags & sells[p]) ? " S" : " B") +
                        std::to_string(quantity[p]) + "/" + std::to_string(percent[p]) + "%";
        }
    }
    if (r.flags & SF_STARDOCK) text += " stardock";
    if (r.fighters) text += " fighters " + std::to_string(r.fighters) + r.fighter_mode;
    if (r.mines) text += " mines " + std::to_string(r.mines);
    if (r.flags & SF_AVOID) text += " avoid";
    return text;
}

// What the database should hold for a sector of the universe after its capture. Class 0 ports
// are not in the game's port listing: only sector 1's is known, as in every new database.
// Today's scans give large fighter counts in whole thousands.
std::string expected(const GeneratedUniverse& u, uint16_t s, bool modern = false) {
    const UniverseSector& sector = u.sectors[s];
    std::string text = sector.explored ? "explored warps" : "unexplored warps";
    if (sector.explored)
        for (uint16_t w : sector.warps) text += " " + std::to_string(w);
    if (sector.port_class == 0 && s == 1) text += " port 0";
    if (sector.port_class > 0) {
        text += " port " + std::to_string(sector.port_class);
        for (int p = 0; p < 3; ++p)
            text += std::string(port_sells(sector.port_class, p) ? " S" : " B") +
                    std::to_string(sector.quantity[p]) + "/" + std::to_string(sector.percent[p]) +
                    "%";
    }
    if (s == u.stardock) text += " stardock";
    if (sector.fighters)
        text += " fighters " +
                std::to_string(modern ? todays_fighter_count(sector.fighters) : sector.fighters) +
                sector.fighter_mode;
    if (sector.mines) text += " mines " + std::to_string(sector.mines);
    if (sector.avoid) text += " avoid";
    return text;
}

// The citadels the status screen's planets and percentage stand for: the fewest whose share
// reaches the percentage.
unsigned citadels_for(unsigned planets, unsigned percent) {
    unsigned k = 0;
    while (k * 100 / planets < percent) ++k;
    return k;
}

// Seed 4 has an unregistered game, seed 5 a registered one; both have avoid lists longer than
// the reader's pieces.
TEST_F(GeneratedCapture, ExtractsToTheUniverseItDescribes) {
    for (uint32_t seed : {4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GeneratedUniverse u = make_universe(seed);
        std::string list;
        for (uint16_t s : u.avoids) list += " " + std::to_string(s);
        ASSERT_GT(list.size(), 128u) << "the avoid list should need joining across pieces";

        fresh();

        CaptureOptions options;
        options.repeat = 2;
        options.crlf = true;
        write_file_text(dir.file("CAPTURE.TXT"), capture_text(u, options));
        extract_capture(active_session(), dir.file("CAPTURE.TXT"));

        std::string listing = script::transcript_plain();
        EXPECT_EQ(listing.find("** ERROR **"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("WARNING"), std::string::npos) << listing;
        EXPECT_NE(listing.find("  END OF FILE\n"), std::string::npos) << listing;

        std::string differences;
        int shown = 0;
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            std::string want = expected(u, s), have = stored(active_session().image().sectors[s]);
            if (want != have && shown++ < 10)
                differences += "sector " + std::to_string(s) + "\n  universe: " + want +
                               "\n  database: " + have + "\n";
        }
        EXPECT_EQ(differences, "");

        const Database& db = active_session().image();
        EXPECT_EQ(fighters_known(db), 1);
        EXPECT_EQ(mines_known(db), 1);
        const StatusFacts& f = u.status;
        EXPECT_EQ(db.header.game_version, float(f.version_hundredths) / 100.0f);
        EXPECT_EQ(bool(db.header.game_flags & GF_REGISTERED), f.registered);
        EXPECT_EQ(db.header.game_days, f.days);
        EXPECT_EQ(db.header.planets, f.planets);
        EXPECT_EQ(db.header.citadel_pct, f.citadel_pct);
        EXPECT_EQ(db.header.citadels, citadels_for(f.planets, f.citadel_pct));
        EXPECT_EQ(std::string(db.header.stats_date), stats_date_text(f));
        EXPECT_TRUE(date_is_set(db.header.next_clear));
    }
}

// The same universes in today's layout: a raw capture with colour codes, listings of the
// known sectors and ports, chat inside listings and scans, scans in any order.
TEST_F(GeneratedCapture, TodaysLayoutExtractsToTheSameUniverse) {
    for (uint32_t seed : {4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GeneratedUniverse u = make_universe(seed);
        fresh();
        test_clock::set(2026, 12, 20);
        CaptureOptions options;
        options.repeat = 3;
        options.modern = true;
        const std::string capture = capture_text(u, options);
        ASSERT_NE(capture.find("\x1b["), std::string::npos);
        ASSERT_NE(capture.find("Incoming transmission from "), std::string::npos);
        write_file_text(dir.file("CAPTURE.TXT"), capture);
        extract_capture(active_session(), dir.file("CAPTURE.TXT"));

        std::string listing = script::transcript_plain();
        EXPECT_EQ(listing.find("** ERROR **"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("WARNING"), std::string::npos) << listing;
        EXPECT_EQ(listing.find("mismatch"), std::string::npos) << listing;
        EXPECT_NE(listing.find("sectors listed."), std::string::npos) << listing;

        std::string differences;
        int shown = 0;
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            std::string want = expected(u, s, true),
                        have = stored(active_session().image().sectors[s]);
            if (want != have && shown++ < 10)
                differences += "sector " + std::to_string(s) + "\n  universe: " + want +
                               "\n  database: " + have + "\n";
        }
        EXPECT_EQ(differences, "");
        const DatabaseHeader& h = active_session().image().header;
        EXPECT_EQ(bool(h.game_flags & GF_REGISTERED), u.status.registered);
        EXPECT_EQ(std::string(h.stats_date), stats_date_text(todays_status(u.status)));
        EXPECT_TRUE(date_is_set(h.next_clear));
    }
}

}  // namespace
