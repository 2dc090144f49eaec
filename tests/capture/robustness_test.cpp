// No capture file can crash the extraction, hang it, or store what no record can hold: a few
// megabytes of random bytes, and of real-format lines in random order.
#include "capture/capture_fixture.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "capgen/capture_writer.h"
#include "capgen/universe.h"
#include "session/session.h"

namespace {

using Robustness = CaptureTest;

// Every record holds what a record can hold, and record 0 holds only the summary fields.
void expect_sound(const Database& db, const SectorRecord& summary_before) {
    const SectorRecord& summary = db.sectors[0];
    EXPECT_EQ(summary.flags & ~SF_DEAD_END, summary_before.flags & ~SF_DEAD_END);
    EXPECT_EQ(std::memcmp(summary.warps, summary_before.warps, sizeof summary.warps), 0);
    EXPECT_EQ(summary.port_class, 0);
    EXPECT_LE(summary.fighters, 1);
    EXPECT_LE(summary.mines, 1);
    for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i) {
        const SectorRecord& s = db.sectors[i];
        ASSERT_LE(s.warp_count, 6) << "sector " << i;
        for (int k = 0; k < 6; ++k) {
            ASSERT_LE(s.warps[k], CLASSIC_SECTORS) << "sector " << i;
            ASSERT_EQ(s.warps[k] != 0, k < s.warp_count) << "sector " << i << " slot " << k;
        }
        ASSERT_LE(s.port_class, 9) << "sector " << i;
        ASSERT_LE(s.fighters, 30000) << "sector " << i;
        ASSERT_EQ(s.fighters == 0, s.fighter_mode == 0) << "sector " << i;
        if (s.flags & SF_PORT_KNOWN) {
            ASSERT_TRUE(s.flags & SF_PORT) << "sector " << i;
        }
    }
    int stardocks = 0;
    for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i)
        stardocks += (db.sectors[i].flags & SF_STARDOCK) != 0;
    EXPECT_LE(stardocks, 1);
    EXPECT_EQ(db.header.stats_date[28], 0);
}

TEST_F(Robustness, RandomBytes) {
    std::mt19937 random(20261220);
    std::string text(3 << 20, '\0');
    for (char& c : text) {
        // Mostly printable text, digits and line ends, with every other byte now and then.
        uint32_t r = random();
        switch (r % 8) {
        case 0: c = '\n'; break;
        case 1:
        case 2: c = char('0' + (r >> 8) % 10); break;
        case 3: c = ' '; break;
        case 4: c = char((r >> 8) & 0xFF); break;
        default: c = char(32 + (r >> 8) % 95); break;
        }
    }
    // A Ctrl-Z ends a capture file: keep them out so all of the bytes are read.
    std::replace(text.begin(), text.end(), char(26), 'z');
    SectorRecord before = active_session().image().sectors[0];
    std::string listing = extract(text);
    EXPECT_NE(listing.find("END OF FILE"), std::string::npos);
    expect_sound(active_session().image(), before);
}

TEST_F(Robustness, ShuffledRealLines) {
    GeneratedUniverse universe = make_universe(7);
    CaptureOptions options;
    options.repeat = 3;
    std::string capture = capture_text(universe, options);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < capture.size()) {
        size_t end = capture.find('\n', start);
        if (end == std::string::npos) end = capture.size() - 1;
        lines.push_back(capture.substr(start, end + 1 - start));
        start = end + 1;
    }
    std::mt19937 random(99);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Whole lines shuffled, then runs of lines kept together so sections start and break.
        if (round == 0) {
            std::shuffle(lines.begin(), lines.end(), random);
        } else {
            for (size_t i = 0; i + 40 < lines.size(); i += 40)
                std::rotate(lines.begin() + long(i), lines.begin() + long(i + random() % 40),
                            lines.begin() + long(i + 40));
        }
        std::string text;
        for (const std::string& l : lines) text += l;
        fresh();
        SectorRecord before = active_session().image().sectors[0];
        std::string listing = extract(text);
        EXPECT_NE(listing.find("END OF FILE"), std::string::npos);
        expect_sound(active_session().image(), before);
    }
}

}  // namespace
