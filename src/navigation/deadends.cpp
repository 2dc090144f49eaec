// Dead ends: the determination of one-way warps, back doors and dead-end tunnels from the known
// warps, and the two reports that read what it stored (the dead end sector analysis with its
// tunnel listing, and the cluster dead end analysis).
//
// Every tunnel is walked the same way: from the dead end outward, each step going on to the
// first of the sector's six warp slots that differs from the sector it came from, while that
// next sector is a corridor (exactly two distinct warps) and no back door. The walk stops before
// the opening, the first sector that is not such a corridor; the opening closes the listing.
// Depths are kept in 8 bits, so a walk never goes deeper than MAX_DEPTH sectors.
#include "navigation/deadends.h"

#include <algorithm>
#include <string>
#include <vector>

#include "database/database.h"
#include "navigation/distance.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ui/lines.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

constexpr int WARP_SLOTS = 6;
// The deepest tunnel a depth can tell: a longer one is counted this deep and walked no further.
constexpr int MAX_DEPTH = 255;
// The longest access corridor the cluster analysis follows (the steps are shown as 3 digits).
constexpr int MAX_CORRIDOR = 255;

bool is_sector(uint16_t s) { return s >= 1 && s <= SECTOR_COUNT; }

const SectorRecord& record(uint16_t s) { return MainDatabase->sectors[s]; }

bool has_flag(uint16_t s, uint16_t flag) { return is_sector(s) && (record(s).flags & flag); }

// The slots that hold a record's warps: its first warp_count, never more than six.
int counted_slots(const SectorRecord& r) { return std::min<int>(r.warp_count, WARP_SLOTS); }

// True when slot k of r repeats the warp of an earlier slot.
bool repeats_earlier_slot(const SectorRecord& r, int k) {
    for (int j = 0; j < k; ++j)
        if (r.warps[j] == r.warps[k]) return true;
    return false;
}

// True when sector `from` lists `to` among its warps.
bool lists(uint16_t from, uint16_t to) {
    const SectorRecord& r = record(from);
    for (int k = 0; k < counted_slots(r); ++k)
        if (r.warps[k] == to) return true;
    return false;
}

// The distinct warps of a sector, each counted once.
int distinct_warps(uint16_t s) {
    const SectorRecord& r = record(s);
    int count = 0;
    for (int k = 0; k < counted_slots(r); ++k)
        if (is_sector(r.warps[k]) && !repeats_earlier_slot(r, k)) ++count;
    return count;
}

// One step of a walk: the first of current's six warp slots that differs from previous; 0 when
// that slot is empty or holds no sector of the universe.
uint16_t step_from(uint16_t current, uint16_t previous) {
    const SectorRecord& r = record(current);
    for (int k = 0; k < WARP_SLOTS; ++k) {
        uint16_t w = r.warps[k];
        if (w != previous) return is_sector(w) ? w : 0;
    }
    return 0;
}

struct Tunnel {
    int depth = 0;  // sectors walked, the dead end included
    uint16_t path[MAX_DEPTH + 1] =
        {};                  // [0] the dead end .. [depth - 1], then the opening (0: none)
    bool cut_short = false;  // the walk stopped at its limit before the opening

    uint16_t opening() const { return path[depth]; }
    uint16_t last() const { return path[depth - 1]; }
};

// Walks the tunnel that ends in dead end `end`, at most `limit` (1 to MAX_DEPTH) sectors deep.
Tunnel walk_tunnel(uint16_t end, int limit) {
    Tunnel t;
    uint16_t previous = end, current = end, next = end;
    for (;;) {
        ++t.depth;
        previous = current;
        current = next;
        t.path[t.depth - 1] = current;
        next = step_from(current, previous);
        if (next == 0 || has_flag(next, SF_BACK_DOOR) || distinct_warps(next) != 2) break;
        if (t.depth >= limit) {
            t.cut_short = true;
            break;
        }
    }
    t.path[t.depth] = next;
    return t;
}

int stored_depth(uint16_t s) { return record(s).dead_end_depth; }

// ---- The dead end sector analysis -------------------------------------------------------

// A report stopped by the user at a file error ends its command at once.
enum ListingResult { LISTING_STOPPED = 0, LISTING_DONE = 1, LISTING_ABANDONED = 2 };

// The heading of the tunnel listing: one tunnel column for depth 2, two for depth 3, three
// from depth 4 on, none for depth 1.
std::string tunnel_heading(int depth) {
    int more = 0;
    for (int n = 1; n < 3 && n < depth - 1; ++n) ++more;
    std::string text = "\r\n  DEAD END ";
    if (depth > 1) text += "    TUNNEL    " + std::string(size_t(14 * more), ' ');
    text += "     OPENING   FLAGS\r\n";
    text += " ----------";
    if (depth > 1) {
        text += "    ----------";
        for (int n = 0; n < more; ++n) text += "--------------";
    }
    text += "    ---------- -----\r\n";
    return text;
}

void show_heading(const std::string& heading) {
    con_text_color(WHITE);
    con_write(heading.c_str());
    con_text_color(LIGHTGRAY);
}

// A sector of the listing: its number and its port type, or blanks without a port.
std::string tunnel_entry(uint16_t s) {
    std::string text = format_text("%4u ", unsigned(s));
    if (has_flag(s, SF_PORT)) text += format_text("(%s)", port_type_text(record(s).port_class));
    else text += "     ";
    return text;
}

// One tunnel: the dead end in light cyan, its tunnel sectors and the opening; the sectors from
// the fifth on continue on lines of their own.
int write_tunnel(uint16_t s, int depth) {
    const Tunnel t = walk_tunnel(s, depth);
    con_text_color(LIGHTCYAN);
    int r = report_write(" " + tunnel_entry(t.path[0]));
    con_text_color(LIGHTGRAY);
    if (r) return r;
    std::string line = " -> ";
    for (int k = 1; k <= t.depth; ++k) {
        if (k > 2 && k < depth && k % 2 == 0) {
            line += "\r\n";
            count_lines(1);
            if (int w = report_write(line)) return w;
            line = std::string(depth - k == 1 ? 29 : 15, ' ') + "  (continued) ";
        }
        line += tunnel_entry(t.path[k]);
        if (k < t.depth) line += " -> ";
    }
    if (has_flag(t.opening(), SF_BACK_DOOR)) line += " BD";
    line += "\r\n";
    count_lines(1);
    return report_write(line);
}

// Lists every tunnel of the given depth.
ListingResult list_tunnels(int depth) {
    const std::string heading = tunnel_heading(depth);
    con_clear_screen();
    if (report_printf("\nExamining tunnels of depth %d:\r\n", depth)) return LISTING_ABANDONED;
    if (report_write("FLAGS:  BD = Back Door.\r\n")) return LISTING_ABANDONED;
    con_text_color(WHITE);
    int r = report_write(heading);
    con_text_color(LIGHTGRAY);
    if (r) return LISTING_ABANDONED;
    restart_page(5);
    // The page margin of an entry: 2 for depth 2, 3 for odd depths, 4 for even depths from 4.
    const int margin = 3 + (depth - 3) % 2;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        if (stored_depth(s) != depth) continue;
        PageBreak page = page_break(margin);
        if (page == PageBreak::Stop) {
            if (report_file_write(format_text("\nPartial report for depth %d.\n", depth)))
                return LISTING_ABANDONED;
            return LISTING_STOPPED;
        }
        if (page == PageBreak::NewPage) {
            show_heading(heading);
            restart_page(2);
        }
        if (write_tunnel(s, depth)) return LISTING_ABANDONED;
    }
    pause_to_continue();
    return LISTING_DONE;
}

// ---- The cluster dead end analysis ------------------------------------------------------

const char* const CLUSTER_HEADING =
    "\n  Cluster      Tunnel        Dead      Dead      Dead      Dead      Dead\r\n"
    " SCTR  DIS   SCTR  Depth    End #1    End #2    End #3    End #4    End #5\r\n"
    " ----  ---   ----  -----   --------  --------  --------  --------  --------\r\n";

// What leads into a sector from dead-end tunnels: how many tunnels open here, and per warp
// slot the dead end at the far end of the tunnel behind that warp (0: none).
struct Openings {
    int tunnels = 0;
    uint16_t dead_end[WARP_SLOTS] = {};
};

std::vector<Openings> find_openings() {
    std::vector<Openings> at(SECTOR_SLOTS);
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        if (!(record(i).flags & SF_DEAD_END) || stored_depth(i) == 0) continue;
        const Tunnel t = walk_tunnel(i, stored_depth(i));
        // A tunnel that leads nowhere known, or whose opening lies beyond the deepest walk, has
        // no sector to branch from.
        if (t.opening() == 0 || t.cut_short) continue;
        Openings& o = at[t.opening()];
        ++o.tunnels;
        const SectorRecord& r = record(t.opening());
        for (int j = 0; j < WARP_SLOTS; ++j)
            if (r.warps[j] == t.last()) o.dead_end[j] = i;
    }
    return at;
}

// Follows a cluster's exit to where its access corridor opens; returns that sector (0: none
// known) and the steps taken.
uint16_t follow_exit(uint16_t cluster, uint16_t exit, int& steps) {
    uint16_t previous = cluster, current = cluster, next = exit;
    steps = 0;
    for (;;) {
        previous = current;
        ++steps;
        current = next;
        if (current == 0 || has_flag(current, SF_BACK_DOOR) || distinct_warps(current) > 2) break;
        if (steps >= MAX_CORRIDOR) break;
        next = step_from(current, previous);
    }
    return current;
}

}  // namespace

void determine_dead_ends() {
    Database& db = *MainDatabase;
    if (dead_ends_valid(db)) {
        con_write("Deadend information is OK.\r\n");
        return;
    }
    con_write("Determining dead end sectors ");
    const int column = con_where_x(), row = con_where_y();
    draw_progress(column, row, 0);
    // Distinct warps out of and into each sector (16 bits: many sectors may lead into one).
    std::vector<uint16_t> out_degree(SECTOR_SLOTS, 0), in_degree(SECTOR_SLOTS, 0);
    DatabaseModified = true;
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i)
        db.sectors[i].flags &= uint16_t(~(SF_DEAD_END | SF_BACK_DOOR));

    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        SectorRecord& r = db.sectors[i];
        uint8_t mask = 0;
        for (int k = 0; k < counted_slots(r); ++k) {
            uint16_t w = r.warps[k];
            if (!is_sector(w)) continue;
            // A repeated warp counts once for the degrees, but its slot is as one-way as the
            // first: the distance engine reads the mask slot by slot.
            if (!repeats_earlier_slot(r, k)) {
                ++out_degree[i];
                ++in_degree[w];
            }
            if (!lists(w, i)) {
                db.sectors[w].flags |= SF_BACK_DOOR;
                mask = uint8_t(mask | 1u << k);
            }
        }
        r.one_way_mask = mask;
        if (i % 32 == 0) draw_progress(column, row, i * 100 / SECTOR_COUNT);
    }
    draw_progress(column, row, 100);

    uint16_t count = 0;
    uint8_t deepest = 0;
    for (uint16_t i = 1; i <= SECTOR_COUNT; ++i) {
        SectorRecord& r = db.sectors[i];
        int depth = 0;
        if (!(r.flags & SF_BACK_DOOR) && out_degree[i] == 1 && in_degree[i] == 1) {
            ++count;
            r.flags |= SF_DEAD_END;
            depth = walk_tunnel(i, MAX_DEPTH).depth;
        }
        r.dead_end_depth = uint8_t(depth);
        deepest = std::max(deepest, uint8_t(depth));
    }
    con_write("\r\n");
    SectorRecord& summary = summary_record(db);
    summary.warps[0] = count;
    summary.dead_end_depth = deepest;
    summary.flags |= SF_DEAD_END;
}

uint16_t dead_end_command() {
    const Database& db = *MainDatabase;
    const int deepest = max_dead_end_depth(db);
    if (begin_report("Dead end sector analysis", 0)) return 0;
    int per_depth[MAX_DEPTH + 1] = {};
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) ++per_depth[stored_depth(s)];
    for (bool first = true;; first = false) {
        con_clear_screen();
        // The counts go into the report file once; the screen shows them before every choice.
        std::string text = format_text("\nThere are %u dead end sectors.  Maximum depth is %u.\r\n",
                                       unsigned(dead_end_count(db)), unsigned(deepest));
        con_write(text.c_str());
        if (first && report_file_write(text)) return 0;
        for (int d = 1; d <= deepest; ++d) {
            text = format_text("    %3d dead end sectors with depth of %u.\r\n", per_depth[d],
                               unsigned(d));
            con_write(text.c_str());
            if (first && report_file_write(text)) return 0;
        }
        con_write("\r\n");
        uint16_t depth =
            ask_number("Enter the depth to examine or 0 to quit", 0, uint16_t(deepest), 0);
        if (depth == 0) break;
        if (list_tunnels(depth) == LISTING_ABANDONED) return 0;
    }
    end_report(false);
    return 0;
}

uint16_t cluster_dead_end_command() {
    const uint16_t chosen = ask_sector();
    if (chosen == 0) return 0;
    const std::vector<Openings> at = find_openings();
    compute_distances(chosen, 0, true);
    sort_distances(BY_HOPS_FROM);
    if (begin_report("Cluster dead end analysis", chosen)) return 0;
    con_text_color(WHITE);
    int r = report_write(CLUSTER_HEADING);
    con_text_color(LIGHTGRAY);
    if (r) return 0;
    count_lines(3);

    int found = 0;
    for (uint16_t row = 1; row <= SECTOR_COUNT; ++row) {
        const uint16_t c = DistanceTable[row].sector;
        const uint8_t hops = DistanceTable[row].hops_from;
        if (!is_sector(c)) continue;
        const SectorRecord& rc = record(c);
        const Openings& o = at[c];
        // A cluster: no back door, and all its warps but one lead into dead-end tunnels.
        if ((rc.flags & SF_BACK_DOOR) || o.tunnels == 0 || rc.warp_count != o.tunnels + 1) continue;
        std::string dead_ends;
        int exit_slot = -1;
        for (int j = 0; j < counted_slots(rc); ++j) {
            if (uint16_t f = o.dead_end[j])
                dead_ends += format_text("  %4u DE%d", unsigned(f), stored_depth(f));
            else exit_slot = j;
        }
        // Without a way out (repeated warps into one tunnel) there is no corridor to follow.
        if (exit_slot < 0) continue;
        ++found;
        PageBreak page = page_break(2);
        if (page == PageBreak::Stop) return 0;
        if (page == PageBreak::NewPage) {
            con_text_color(WHITE);
            con_write(CLUSTER_HEADING);
            con_text_color(LIGHTGRAY);
            restart_page(3);
        }
        count_lines(1);
        std::string line = format_text("%5u  ", unsigned(c));
        line += hops == UNREACHABLE ? std::string("???") : format_text("%3u", unsigned(hops));
        uint16_t exit = rc.warps[exit_slot];
        int steps = 0;
        uint16_t mouth = follow_exit(c, is_sector(exit) ? exit : 0, steps);
        line += format_text("   %4u  %3u   %s\r\n", unsigned(mouth), unsigned(steps),
                            dead_ends.c_str());
        if (report_write(line)) return 0;
    }
    pause_when_full(4);
    if (report_printf("\nFound %d dead end clusters.\r\n", found)) return 0;
    end_report(false);
    return 1;
}
