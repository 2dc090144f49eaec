// A player's day at each size the game allows: a generated universe of 100, 1,000, 5,000 or
// 30,000 sectors with a long corridor spliced in, its capture of today's layout extracted into a
// new database (which takes the size the status screen says), then what a trader asks of it: a
// route along the corridor, the paired ports, the dead ends; the database saved and read back in
// the format of its size, a stripped copy of it, and a merge of a database of another size
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "capgen/capture_writer.h"
#include "capgen/universe.h"
#include "capture/extract.h"
#include "capture/status_sink.h"
#include "database/dbfile.h"
#include "database/progress.h"
#include "editing/merge.h"
#include "editing/strip.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "navigation/route.h"
#include "ports/pairs.h"
#include "support/own_universe.h"
#include "support/test_dirs.h"

namespace {

class Listing final : public StatusSink {
public:
    std::string text_;
    void begin(const std::string&) override {}
    void reserve(int) override {}
    void text(std::string_view t) override { text_ += t; }
    bool stop_wanted() override { return false; }
    void end() override {}
};

bool contains(const std::vector<uint16_t>& list, uint16_t s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Splices a corridor of length sectors into the universe, a tunnel of two-way warps entered
// from one sector (the mouth): every other warp into its sectors goes. The corridor is made of
// sectors from the top down that are no special place of the universe. Returns the corridor,
// the mouth first.
std::vector<uint16_t> splice_corridor(GeneratedUniverse& g, unsigned length) {
    const uint16_t n = uint16_t(g.sectors.size() - 1);
    auto special = [&](uint16_t s) {
        if (s == g.stardock || s == g.class0[0] || s == g.class0[1] || s == g.class0[2])
            return true;
        for (const auto& t : g.tunnels)
            if (contains(t, s)) return true;
        return contains(g.avoids, s);
    };
    std::vector<uint16_t> corridor;
    for (uint16_t s = n; s >= 2 && corridor.size() <= length; --s)
        if (!special(s)) corridor.push_back(s);
    const uint16_t mouth = corridor.back();  // the lowest: it stays joined to the rest
    corridor.pop_back();
    corridor.insert(corridor.begin(), mouth);
    std::vector<bool> in(n + 1u, false);
    for (size_t i = 1; i < corridor.size(); ++i) in[corridor[i]] = true;
    for (uint16_t s = 1; s <= n; ++s) {
        if (in[s]) continue;
        auto& w = g.sectors[s].warps;
        w.erase(std::remove_if(w.begin(), w.end(), [&](uint16_t t) { return in[t]; }), w.end());
        if (w.empty() && s != 1) {  // keep every sector joined: through sector 1's neighbours
            w.push_back(s == g.sectors[1].warps.front() ? 1 : g.sectors[1].warps.front());
        }
    }
    // Every warp back that a sector lost is made good: the listing says both ends.
    for (uint16_t s = 1; s <= n; ++s)
        for (uint16_t t : g.sectors[s].warps) {
            if (in[s]) break;
            auto& back = g.sectors[t].warps;
            if (!in[t] && !contains(back, s) && back.size() < 6) {
                back.push_back(s);
                std::sort(back.begin(), back.end());
            }
        }
    for (size_t i = 1; i < corridor.size(); ++i) {
        UniverseSector& c = g.sectors[corridor[i]];
        c.warps = {corridor[i - 1]};
        if (i + 1 < corridor.size()) c.warps.push_back(corridor[i + 1]);
        std::sort(c.warps.begin(), c.warps.end());
        c.explored = true;
    }
    auto& mouth_warps = g.sectors[mouth].warps;
    if (mouth_warps.size() == 6) mouth_warps.pop_back();
    mouth_warps.push_back(corridor[1]);
    std::sort(mouth_warps.begin(), mouth_warps.end());
    g.sectors[mouth].explored = true;
    return corridor;
}

TEST(UniverseSizes, ATradersDayAtEverySize) {
    struct Case {
        uint16_t sectors;
        unsigned corridor;  // hops from the mouth to the far end
    };
    for (const Case c : {Case{100, 40}, Case{1000, 130}, Case{5000, 150}, Case{30000, 300}}) {
        SCOPED_TRACE(c.sectors);
        TempDir dir;
        GeneratedUniverse g = make_universe(7, c.sectors);
        const std::vector<uint16_t> corridor = splice_corridor(g, c.corridor);
        CaptureOptions options;
        options.modern = true;
        const std::string capture = dir.file("CAPTURE.TXT");
        std::FILE* f = std::fopen(capture.c_str(), "wb");
        ASSERT_TRUE(f);
        ASSERT_TRUE(write_capture(g, options, f));
        std::fclose(f);

        // A new database of the classic size takes the size of the capture's game.
        OwnUniverse own(allocate_database());
        Universe& u = own.u;
        Listing listing;
        const ExtractResult extracted = extract_file(capture, u, listing);
        ASSERT_EQ(extracted.ended, Ended::Done) << listing.text_;
        ASSERT_EQ(u.sector_count(), c.sectors) << listing.text_;
        for (const char* fault : {"Sector mismatch", "invalid warp", "Invalid sector"})
            EXPECT_EQ(listing.text_.find(fault), std::string::npos) << listing.text_;
        for (uint16_t s = 1; s <= c.sectors; ++s) {
            const UniverseSector& want = g.sectors[s];
            if (!want.explored) continue;
            const SectorRecord& got = u.sector(s);
            ASSERT_EQ(got.warp_count, want.warps.size()) << "sector " << s;
            for (size_t k = 0; k < want.warps.size(); ++k)
                ASSERT_EQ(got.warps[k], want.warps[k]) << "sector " << s;
        }

        // The route along the corridor, hop by hop, and the way back.
        DistanceEngine engine;
        const uint16_t far_end = corridor.back();
        const Route there = extract_route(engine.compute(u, corridor.front(), 0, false), far_end);
        ASSERT_EQ(there.status, RouteStatus::Found);
        EXPECT_EQ(there.sectors, corridor);
        const Route back = extract_route(engine.compute(u, far_end, 0, false), corridor.front());
        ASSERT_EQ(back.status, RouteStatus::Found);
        EXPECT_EQ(back.sectors.size(), corridor.size());

        // The dead ends: the corridor's far end is one, as deep as the corridor is long.
        QuietProgress quiet;
        const DeadEndSummary dead = determine_dead_ends(u, quiet);
        EXPECT_GT(dead.dead_ends, 0);
        EXPECT_TRUE(u.sector(far_end).flags & SF_DEAD_END);
        EXPECT_GE(u.sector(far_end).dead_end_depth, std::min<unsigned>(c.corridor, 255) - 1);

        // The paired ports: only the classic size keeps its limit of 133 pairs.
        PairCache cache;
        const PreparedPairs pairs = prepare_pairs(u, engine, cache, 1, PAIRS_BY_DISTANCE, quiet);
        ASSERT_EQ(pairs.ended, Ended::Done);
        EXPECT_GT(pairs.pairs.size(), 0u);
        if (c.sectors == CLASSIC_SECTORS) {
            EXPECT_LE(pairs.pairs.size(), 133u);
        } else if (c.sectors == MOST_SECTORS) {
            EXPECT_GT(pairs.pairs.size(), 133u);
        }

        // Saved and read back in the format of its size; 1,000 sectors in the 1.1 layout.
        const std::string path = dir.file("GAME.DAT");
        ASSERT_EQ(write_database(path, u.image(), u.notes()).status, WriteStatus::Written);
        const std::vector<uint8_t> file = read_file_bytes(path);
        EXPECT_EQ(file.size(), image_size(c.sectors) + 4);
        Database again;
        NoteTable again_notes;
        const LoadResult loaded = read_database(path, again, again_notes);
        ASSERT_EQ(loaded.status, LoadStatus::Loaded);
        EXPECT_FLOAT_EQ(loaded.file_version,
                        c.sectors == CLASSIC_SECTORS ? FORMAT_VERSION : SIZED_FORMAT_VERSION);
        EXPECT_TRUE(same_image(again, u.image()));

        // A stripped copy keeps the size: its ports' stock is gone, its warps are all there.
        Database copy;
        stripped_image(u, false, copy);
        EXPECT_EQ(copy.sector_count(), c.sectors);
        EXPECT_EQ(copy.sectors[far_end].warps[0], u.sector(far_end).warps[0]);
        EXPECT_EQ(copy.sectors[far_end].fuel_qty, 0);

        // Another trader's database of another size is refused whole.
        const uint16_t other = c.sectors == CLASSIC_SECTORS ? 5000 : CLASSIC_SECTORS;
        std::unique_ptr<Database> theirs(allocate_database(other));
        EXPECT_FALSE(same_size(u, *theirs));
        const std::string why = size_refusal(u, *theirs);
        EXPECT_NE(why.find(std::to_string(other)), std::string::npos) << why;
        EXPECT_NE(why.find(std::to_string(c.sectors)), std::string::npos) << why;
        const Database before = u.image();
        merge_sectors(u, *theirs);
        EXPECT_TRUE(same_image(u.image(), before));
    }
}

}  // namespace
