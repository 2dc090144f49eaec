#include "navigation/lanes.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "database/database.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "platform/console.h"
#include "ui/pager.h"
#include "ui/report.h"

namespace {

enum LaneEnd { STARDOCK, CLASS0_1, CLASS0_2, CLASS0_3 };

struct LaneRoute {
    LaneEnd from;
    LaneEnd to;
};

// Always in this order; there is no lane between the first class 0 port and the others.
const LaneRoute LANE_ROUTES[] = {
    {CLASS0_1, STARDOCK}, {STARDOCK, CLASS0_1}, {STARDOCK, CLASS0_2}, {CLASS0_2, STARDOCK},
    {STARDOCK, CLASS0_3}, {CLASS0_3, STARDOCK}, {CLASS0_2, CLASS0_3}, {CLASS0_3, CLASS0_2},
};

// Middle sectors shown on the first line of a lane; shorter lanes are padded to line up.
constexpr int FIRST_LINE_MIDDLES = 7;

struct LaneRun {
    bool report;
    uint16_t ends[4];               // by LaneEnd; 0 = not known
    uint8_t counter[SECTOR_SLOTS];  // routes through each sector; 0 = in no lane
    std::string buffer;
};

LaneRun Run;

bool known(uint16_t sector) { return sector >= 1 && sector <= SECTOR_COUNT; }

void count(uint16_t sector) {
    if (known(sector)) ++Run.counter[sector];
}

// The Stardock (the highest-numbered when several sectors claim it) and the first three
// class 0 ports.
void find_ends() {
    for (uint16_t& e : Run.ends) e = 0;
    int class0 = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& r = MainDatabase->sectors[s];
        if (r.flags & SF_STARDOCK) Run.ends[STARDOCK] = s;
        if ((r.flags & SF_PORT) && r.port_class == 0 && class0 < 3)
            Run.ends[CLASS0_1 + class0++] = s;
    }
}

int write(const std::string& text, int color = LIGHTGRAY) {
    if (!Run.report) return 0;
    con_text_color(color);
    int r = report_write(text);
    con_text_color(LIGHTGRAY);
    return r;
}

// The paging check before a piece of `lines` screen lines.
int page(int lines) { return Run.report && page_break(lines) == PageBreak::Stop; }

// Counts the line in the buffer and writes it, after the paging check.
int flush_line(int color = LIGHTGRAY) {
    if (page(3)) return 1;
    count_lines(1);
    int r = write(Run.buffer, color);
    Run.buffer.clear();
    return r;
}

std::string sector_text(const char* format, uint16_t sector) {
    char text[16];
    std::snprintf(text, sizeof text, format, unsigned(sector));
    return text;
}

// One lane: counts its ends and the sectors between them and, in the report, lists them.
// The path is read from the distance table itself, so a lane of any length is counted and
// shown whole; a lane with an unknown end has no path and shows as UNKNOWN.
int lane(const LaneRoute& route) {
    uint16_t from = Run.ends[route.from];
    uint16_t to = Run.ends[route.to];
    int hops = UNREACHABLE;
    if (known(from) && known(to)) {
        compute_distances(from, 0, false);
        sort_distances(BY_SECTOR);
        hops = DistanceTable[to].hops_from;
    }
    count(from);
    std::string head = route.from == STARDOCK ? "Stardock " : "Class 0  ";
    head += known(from) ? sector_text("%4u", from) : std::string(" ???");
    if (write(head, LIGHTCYAN)) return 1;
    Run.buffer = " > ";
    if (hops != UNREACHABLE) {
        uint16_t middle[UNREACHABLE];  // a known path has at most 254 hops
        uint16_t p = to;
        for (int i = hops; i >= 0; --i) {
            middle[i] = p;
            p = DistanceTable[p].prev;
        }
        int i = 1;
        for (; i <= hops - 1; ++i) {
            count(middle[i]);
            if (!Run.report) continue;
            Run.buffer += sector_text("%4u > ", middle[i]);
            if (i < hops - 1 && i > 5 && (i - 2) % 5 == 0) {
                Run.buffer += "\r\n";
                if (flush_line()) return 1;
                int indent = 7 * std::max(0, i - hops + 6) + 16;
                Run.buffer = std::string(size_t(indent), ' ') + " (continued)  ";
            }
        }
        if (Run.report)
            for (; i <= FIRST_LINE_MIDDLES; ++i) Run.buffer += " ...   ";
    } else if (Run.report) {
        char unknown[64];
        std::snprintf(unknown, sizeof unknown, "%19s UNKNOWN %18s > ", "", "");
        Run.buffer += unknown;
    }
    count(to);
    if (!Run.report) return 0;
    if (write(Run.buffer)) return 1;
    Run.buffer = known(to) ? sector_text("%4u ", to) : std::string(" ??? ");
    Run.buffer += route.to == STARDOCK ? "Stardock" : "Class 0 ";
    Run.buffer += "\r\n";
    return flush_line(LIGHTCYAN);
}

int list_lane_sectors() {
    if (page(6)) return 1;
    char title[64];
    std::snprintf(title, sizeof title, "\n%28s SECTORS IN SPACE LANES\r\n", "");
    if (write(title, LIGHTRED)) return 1;
    count_lines(2);
    Run.buffer.clear();
    int listed = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        if (Run.counter[s] == 0) continue;
        if (listed++ % 13 == 0) {
            Run.buffer += "\r\n";
            if (flush_line()) return 1;
        }
        Run.buffer += sector_text("%5u ", s);
    }
    Run.buffer += "\r\n";
    return write(Run.buffer);
}

// Sets SF_SPACE_LANE on the sectors of the lanes and clears it elsewhere: true when a flag
// changed.
bool correct_flags() {
    bool changed = false;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        SectorRecord& r = MainDatabase->sectors[s];
        bool in_lane = Run.counter[s] != 0;
        if (bool(r.flags & SF_SPACE_LANE) != in_lane) {
            r.flags ^= SF_SPACE_LANE;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

uint16_t space_lanes(bool report) {
    Run.report = report;
    if (report) {
        if (begin_report("Space lanes", 0)) return 0;
        if (report_file_write("\r\n")) return 0;
        char title[64];
        std::snprintf(title, sizeof title, "%30s SPACE LANE ROUTES\r\n\n", "");
        if (write(title, LIGHTRED)) return 0;
        restart_page(2);
    } else {
        con_write("Checking space lanes ...");
    }
    find_ends();
    for (uint8_t& c : Run.counter) c = 0;
    for (const LaneRoute& route : LANE_ROUTES)
        if (lane(route)) return 0;

    if (report) {
        if (list_lane_sectors()) return 0;
        end_report(false);
        return 1;
    }
    if (correct_flags()) {
        DatabaseModified = true;
        con_text_color(YELLOW);
        con_write(" CHANGES MADE.\r\n");
        con_text_color(LIGHTGRAY);
    } else {
        con_write(" no changes were made.\r\n");
    }
    return 1;
}

uint16_t space_lanes_command() { return space_lanes(true); }

void update_derived_facts() {
    determine_dead_ends();
    space_lanes(false);
}
