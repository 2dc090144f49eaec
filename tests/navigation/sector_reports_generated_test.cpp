// The sector reports on a whole generated universe, each checked against facts worked out here
// from the database without the report code: hop counts by a plain breadth-first search, the
// sectors nobody knows, the unexplored neighbours of every sector.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <deque>
#include <regex>
#include <set>
#include <vector>

#include "navigation/sector_reports_fixture.h"
#include "session/session.h"
#include "ui/lines.h"
#include "ui/screen.h"

namespace {

// Checks report output against expectations computed straight from the same sector records that
// the commands read, so an edit made before a run changes both sides alike. SetUp loads the
// universe, cuts sectors out of it and derives the one-way data again, because the removal moves
// warps between slots. The tests for nearest sectors and clusters take their start from origin and
// their distances from hops_from, sort the expected rows, and compare them with rows parsed out of
// the transcript. The tests for unknown sectors and the full report build the expected text
// itself.
constexpr uint32_t SEED = 11;
constexpr int UNKNOWN_HOPS = 255;

class GeneratedReports : public SectorReportTest {
protected:
    std::vector<uint16_t> isolated;  // sectors cut out of the universe: unknown by construction

    void SetUp() override {
        SectorReportTest::SetUp();
        load_universe(make_universe(SEED));
        // Cut some sectors out entirely: nothing of their own, and no warp leads to them.
        for (uint16_t s = 100; s <= CLASSIC_SECTORS; s += 75) isolated.push_back(s);
        // A zeroed record has neither SF_EXPLORED nor warps of its own. The loop after this
        // removes the warps of other sectors that lead here; both are needed for a sector to count
        // as unknown.
        for (uint16_t s : isolated) std::memset(&sector(s), 0, sizeof(SectorRecord));
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            SectorRecord& r = sector(s);
            // Starts as zeros because all six slots are copied back, so no stale warp stays behind
            // the new end. With 100 cut out, warps 99, 100, 101 become 99, 101, 0, 0, 0, 0 and the
            // count drops from 3 to 2.
            uint16_t kept[6] = {};
            int n = 0;
            for (int k = 0; k < r.warp_count; ++k) {
                uint16_t w = r.warps[k];
                if (std::find(isolated.begin(), isolated.end(), w) == isolated.end()) kept[n++] = w;
            }
            std::memcpy(r.warps, kept, sizeof kept);
            r.warp_count = uint8_t(n);
        }
        // Bit k of one_way_mask belongs to warps[k]. Closing the gaps has shifted slots, so the
        // masks that load_universe derived no longer fit and must be worked out again.
        derive_one_way();
    }

    // Fewest hops from origin to every sector; avoided sectors are reached but not passed.
    std::vector<int> hops_from(uint16_t origin) {
        std::vector<int> hops(size_t(CLASSIC_SECTORS + 1), UNKNOWN_HOPS);
        std::deque<uint16_t> queue{origin};
        hops[origin] = 0;
        while (!queue.empty()) {
            uint16_t s = queue.front();
            queue.pop_front();
            const SectorRecord& r = sector(s);
            // The sector keeps the distance it was given when queued, but its warps are not
            // followed. An avoided origin would therefore reach nothing except itself, which is
            // why origin skips such sectors.
            if (r.flags & SF_AVOID) continue;
            for (int k = 0; k < r.warp_count; ++k) {
                uint16_t w = r.warps[k];
                // The queue runs in order of distance, so the first value a sector gets is its
                // smallest. Later or repeated warps to it are ignored, which also ends the search
                // on loops.
                if (hops[w] != UNKNOWN_HOPS) continue;
                hops[w] = hops[s] + 1;
                queue.push_back(w);
            }
        }
        return hops;
    }
    // The origin for the reports: a sector that is not avoided.
    uint16_t origin() {
        uint16_t s = 1;
        while (sector(s).flags & SF_AVOID) ++s;
        return s;
    }
};

struct Row {
    int sector;
    int hops;  // UNKNOWN_HOPS for "???"
};

// The sector and distance of every sector line of a listing.
std::vector<Row> listed_rows(const std::string& text) {
    // A row is a sector right-aligned in four columns, a distance in three, then a flag column
    // that begins with "." or "U". Headings do not fit this. The newline is matched at the front
    // of a row, so it remains available to the next match.
    static const std::regex line(R"((^|\n) ([ \d]{3}\d) ([ \d]{2}\d|\?\?\?) [.U] )");
    std::vector<Row> rows;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        std::string dist = (*it)[3].str();
        rows.push_back({std::stoi((*it)[2].str()), dist == "???" ? UNKNOWN_HOPS : std::stoi(dist)});
    }
    return rows;
}

class NearestReportsGenerated : public GeneratedReports {};

TEST_F(NearestReportsGenerated, EveryKindInBreadthFirstOrder) {
    struct Kind {
        const char* what;
        AfterCommand (*command)(Session&);
        bool (*listed)(const SectorRecord&);
    };
    // The conditions repeat in terms of raw record fields what each command should select, and
    // they are evaluated only after the flags have been edited below.
    const Kind kinds[] = {
        {"nearest sectors", nearest_sectors_command, [](const SectorRecord&) { return true; }},
        {"unexplored sectors", unexplored_sectors_command,
         [](const SectorRecord& r) { return !(r.flags & SF_EXPLORED); }},
        {"nearest ports", nearest_ports_command,
         [](const SectorRecord& r) { return (r.flags & SF_PORT) != 0; }},
        {"unknown status ports", unknown_status_ports_command,
         [](const SectorRecord& r) {
             // load_universe gives class 0 ports no SF_PORT_KNOWN, so without the test on
             // port_class they would be expected here.
             return (r.flags & SF_PORT) && !(r.flags & SF_PORT_KNOWN) && r.port_class;
         }},
        {"without warps", without_warps_command,
         [](const SectorRecord& r) { return r.warp_count == 0; }},
    };
    const uint16_t from = origin();
    // Can be computed once for all kinds, since clearing SF_PORT_KNOWN below touches neither warps
    // nor avoids.
    const std::vector<int> hops = hops_from(from);
    // The generated universe knows every port's status but the class 0 ones; make some unknown.
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; s += 9) sector(s).flags &= uint16_t(~SF_PORT_KNOWN);
    screen().rows = 25;
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        script::reset();
        // Continuous output from the first "More?" on, if the report is that long.
        std::string keys = std::to_string(from) + ENTER;
        std::vector<Row> expected;
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s)
            if (k.listed(sector(s))) expected.push_back({s, hops[s]});
        // Sectors at the same distance are expected in ascending number, which also fixes the
        // order of the unreachable ones at the end.
        std::sort(expected.begin(), expected.end(), [](const Row& a, const Row& b) {
            return a.hops != b.hops ? a.hops < b.hops : a.sector < b.sector;
        });
        ASSERT_GT(expected.size(), 1u);
        // A page of 25 rows holds 20 entries without notes, so the 21st brings the prompt. The
        // keys must match this exactly, because run fails when any are left over.
        if (expected.size() > 20) keys += "c" + ENTER;
        EXPECT_EQ(run(k.command, keys), 1);
        std::vector<Row> rows = listed_rows(after_prompt());
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_EQ(rows[i].sector, expected[i].sector);
            EXPECT_EQ(rows[i].hops, expected[i].hops);
        }
    }
}

class UnknownSectorsGenerated : public GeneratedReports {};

TEST_F(UnknownSectorsGenerated, ExactlyTheSectorsCutOut) {
    EXPECT_EQ(run(unknown_sectors_command, ""), 1);
    std::string t = script::transcript_plain();
    std::string expected;
    for (size_t i = 0; i < isolated.size(); ++i) {
        char cell[8];
        std::snprintf(cell, sizeof cell, "%6u", unsigned(isolated[i]));
        expected += cell;
        // Twelve numbers to a line, with a line end after the last one as well. Sectors 100 to
        // 1000 in steps of 75 are 13, so 1000 stands alone on the second line.
        if (i % 12 == 11 || i + 1 == isolated.size()) expected += "\n";
    }
    EXPECT_EQ(t, "Listing sectors whose location is unknown.\n\n" + expected + "\nFound " +
                     std::to_string(isolated.size()) + " sectors with unknown location.\n");
}

class ClusterReportGenerated : public GeneratedReports {};

TEST_F(ClusterReportGenerated, RowsInRankOrderWithTheirCounts) {
    const uint16_t from = origin();
    const std::vector<int> hops = hops_from(from);
    struct Counts {
        int sector, unexplored, without, hops;
    };
    std::vector<Counts> expected;
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        Counts c{s, 0, 0, hops[s]};
        const SectorRecord& r = sector(s);
        // Counts slots and not distinct neighbours: two warps to the same unexplored sector add
        // two. The second count is a part of the first, so it can never exceed it.
        for (int k = 0; k < r.warp_count; ++k) {
            const SectorRecord& w = sector(r.warps[k]);
            if (w.flags & SF_EXPLORED) continue;
            ++c.unexplored;
            if (w.warp_count == 0) ++c.without;
        }
        if (c.unexplored) expected.push_back(c);
    }
    // More unexplored neighbours come first, then more of them without warps, then the shorter
    // distance, then the lower number. A sector with 3 and 0 at 9 hops thus precedes one with 2
    // and 2 at 1 hop.
    std::sort(expected.begin(), expected.end(), [](const Counts& a, const Counts& b) {
        if (a.unexplored != b.unexplored) return a.unexplored > b.unexplored;
        if (a.without != b.without) return a.without > b.without;
        if (a.hops != b.hops) return a.hops < b.hops;
        return a.sector < b.sector;
    });
    // The script below always answers one "More?", so the listing has to run past its first page.
    ASSERT_GT(expected.size(), 20u);
    screen().rows = 25;
    EXPECT_EQ(run(unexplored_clusters_command, std::to_string(from) + ENTER + "c" + ENTER), 1);
    std::string t = after_prompt();
    static const std::regex line(
        R"(\n  ([ \d]{3}\d)    (...) ([ \d]{6}\d) ([ \d]{7}\d)        ([ \d]{2}\d|\?\?\?))");
    std::vector<Counts> rows;
    for (std::sregex_iterator it(t.begin(), t.end(), line), end; it != end; ++it) {
        std::string dist = (*it)[5].str();
        rows.push_back({std::stoi((*it)[1].str()), std::stoi((*it)[3].str()),
                        std::stoi((*it)[4].str()), dist == "???" ? UNKNOWN_HOPS : std::stoi(dist)});
        const SectorRecord& r = sector(uint16_t(rows.back().sector));
        // The port column is compared at once with the record of the sector just parsed; a sector
        // without a port must show three blanks.
        EXPECT_EQ((*it)[2].str(), (r.flags & SF_PORT) ? port_type_text(r.port_class) : "   ");
    }
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(rows[i].sector, expected[i].sector);
        EXPECT_EQ(rows[i].unexplored, expected[i].unexplored);
        EXPECT_EQ(rows[i].without, expected[i].without);
        EXPECT_EQ(rows[i].hops, expected[i].hops);
    }
    // The heading once at the top, once more for every later page.
    EXPECT_EQ(occurrences(t, "Adjacent Unexplored"), 2);
}

class FullReportGenerated : public GeneratedReports {};

TEST_F(FullReportGenerated, OneWayMarksAndBackDoors) {
    // Every sector that one-way warps lead into lists exactly those warps' sectors, once per
    // slot, and every sector marks exactly its one-way warps.
    int back_doors = 0;
    for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
        const SectorRecord& r = sector(s);
        // Only sectors with something to check are reported: back doors, one-way warps of their
        // own, or the stardock.
        if (!(r.flags & SF_BACK_DOOR) && !r.one_way_mask && !(r.flags & SF_STARDOCK)) continue;
        SCOPED_TRACE(s);
        script::reset();
        EXPECT_EQ(run(full_sector_report_command, std::to_string(s) + ENTER), 1);
        std::string t = after_prompt();
        int marks = std::popcount(unsigned(r.one_way_mask));
        // The legend at the end of the line contains the mark too. A mask with two bits gives 3
        // occurrences, while an empty mask gives no legend and so 0.
        EXPECT_EQ(occurrences(t, "\xC2\xBB"), marks ? marks + 1 : 0);
        if (r.flags & SF_STARDOCK) {
            EXPECT_NE(t.find("   Port class: 9  STARDOCK\n"), std::string::npos);
        }
        if (!(r.flags & SF_BACK_DOOR)) continue;
        ++back_doors;
        std::string expected = "Back doors in: ";
        for (uint16_t i = 1; i <= CLASSIC_SECTORS; ++i)
            for (int k = 0; k < sector(i).warp_count; ++k)
                if (sector(i).warps[k] == s && (sector(i).one_way_mask & (1u << k))) {
                    char cell[16];
                    std::snprintf(cell, sizeof cell, "   %4u", unsigned(i));
                    expected += cell;
                }
        // The empty line that must follow directly makes the list exact, since an additional
        // sector number at its end would break the match.
        EXPECT_NE(t.find(expected + "\n\n"), std::string::npos) << t;
    }
    // Keeps the test from passing on a universe in which hardly any back door was compared.
    EXPECT_GT(back_doors, 5);
}

}  // namespace
