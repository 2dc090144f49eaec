#include "graphics/layout.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "navigation/distance.h"

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

bool inside(const MapLayout& layout, int column, int row) {
    return column >= 1 && column <= layout.metrics.columns && row >= 1 &&
           row <= layout.metrics.rows;
}

// Writes a cell; nothing outside the grid.
void set_cell(MapLayout& layout, int column, int row, int16_t value) {
    if (inside(layout, column, row)) layout.grid.cell[column][row] = value;
}

// The target of warp slot m, or 0 for an empty slot or a number no sector of db has.
uint16_t warp_target(const Database& db, const SectorRecord& record, int m) {
    const uint16_t target = record.warps[m];
    return db.is_sector(target) ? target : 0;
}

bool has_warp(const Database& db, const SectorRecord& record, uint16_t to) {
    for (int m = 0; m < MAX_LINKS; ++m)
        if (warp_target(db, record, m) == to && to != 0) return true;
    return false;
}

// A cell that holds a sector: a number of 1..MOST_SECTORS, never a mark.
bool holds_sector(int16_t cell) { return cell >= 1 && cell <= int16_t(MOST_SECTORS); }

// The sector numbers the layout's placements cover: 1..last_sector().
uint16_t last_sector(const MapLayout& layout) {
    return layout.placement.empty() ? 0 : uint16_t(layout.placement.size() - 1);
}

// Looks at a cell near a line being tested: a free one is marked for the line, a sector is
// in the line's way (true).
bool examine(MapLayout& layout, int column, int row, std::vector<std::pair<int, int>>& marked) {
    if (!inside(layout, column, row)) return false;
    int16_t& cell = layout.grid.cell[column][row];
    if (cell == CELL_FREE) {
        cell = CELL_LINE_MARK;
        marked.emplace_back(column, row);
        return false;
    }
    return holds_sector(cell);
}

// Marks the cells the straight line from the cell (c, r) to the cell (lc, lr) passes close
// to; true when a sector stands in its way.
bool line_conflicts(MapLayout& layout, int c, int r, int lc, int lr,
                    std::vector<std::pair<int, int>>& marked) {
    const MapMetrics& m = layout.metrics;
    const int dc = lc - c;
    const int dr = lr - r;
    // Across the columns strictly between the two cells: the row the line crosses there, and
    // how far from that row's centre it passes.
    if (std::abs(dc) > 1) {
        const int s = sign(dc);
        for (int o = dc - s; o != 0; o -= s) {
            const int q = dr * o;
            int y = r + q / dc;
            int t = std::abs(((q % dc) * m.spacing_y) / dc);
            if (t >= m.spacing_y / 2) {
                t = m.spacing_y - t;
                y += sign(o) == sign(dc * dr) ? 1 : -1;
            }
            if (t < m.radius_y + 3 && examine(layout, c + o, y, marked)) return true;
        }
    }
    // The same across the rows strictly between them.
    if (std::abs(dr) > 1) {
        const int s = sign(dr);
        for (int o = dr - s; o != 0; o -= s) {
            const int q = dc * o;
            int x = c + q / dr;
            int t = std::abs(((q % dr) * m.spacing_x) / dr);
            if (t >= m.spacing_x / 2) {
                t = m.spacing_x - t;
                x += sign(o) * sign(dc * dr);
            }
            if (t < m.radius_x + 3 && examine(layout, x, r + o, marked)) return true;
        }
    }
    return false;
}

bool has_link(const MapCandidate& candidate, uint16_t sector) {
    for (int k = 0; k < candidate.link_count(); ++k)
        if (candidate.links[k] == sector) return true;
    return false;
}

MapCandidate* find_candidate(MapLayout& layout, uint16_t sector) {
    for (int i = 0; i < layout.candidate_count; ++i)
        if (layout.candidates[i].sector == sector) return &layout.candidates[i];
    return nullptr;
}

// The candidate for the sector, appended when new; nullptr when the list is full.
MapCandidate* find_or_add_candidate(MapLayout& layout, uint16_t sector) {
    if (MapCandidate* found = find_candidate(layout, sector)) return found;
    if (layout.candidate_count >= MAX_CANDIDATES) return nullptr;
    MapCandidate& added = layout.candidates[layout.candidate_count++];
    added = MapCandidate{};
    added.sector = sector;
    return &added;
}

// Appends a link counted as placed, while the candidate has room for it.
void add_placed_link(MapCandidate& candidate, uint16_t sector) {
    if (candidate.link_count() >= MAX_LINKS) return;
    candidate.links[candidate.link_count()] = sector;
    ++candidate.placed_links;
}

void clear_candidates(MapLayout& layout) {
    for (MapCandidate& candidate : layout.candidates) candidate = MapCandidate{};
    layout.candidate_count = 0;
}

// Keeps the sectors placed by the batch just finished, or removes them again.
void finish_batch(MapLayout& layout, bool keep) {
    for (uint16_t s = 1, last = last_sector(layout); s <= last; ++s) {
        MapPlacement& p = layout.placement[s];
        if (!(p.flags & PLACE_TENTATIVE)) continue;
        if (keep) {
            p.flags &= uint16_t(~PLACE_TENTATIVE);
            continue;
        }
        set_cell(layout, p.column, p.row, CELL_FREE);
        layout.grid.balance_x -= sign(p.column - layout.metrics.centre_column);
        layout.grid.balance_y -= sign(p.row - layout.metrics.centre_row);
        p = MapPlacement{};
    }
}

// The preferred cell coordinate (column or row) of a candidate from the sum of its placed
// links' coordinates, and the direction to search in first.
void preferred(int sum, int count, int centre, int balance, bool reverse, int& at, int& step) {
    at = sum / count;
    if (at == centre && sum % count != 0) ++at;
    if (at == centre) {
        step = balance < 0 ? 1 : -1;
    } else {
        step = at > centre ? 1 : -1;
        if (reverse) step = -step;
    }
}

// Places candidate i of the batch as near its placed links as it fits.
bool place_one(MapLayout& layout, const MapCandidate& candidate, bool reverse) {
    int k = 0, column_sum = 0, row_sum = 0;
    for (int n = 0; n < candidate.link_count(); ++n) {
        const uint16_t link = candidate.links[n];
        if (!is_placed(layout, link)) continue;
        ++k;
        column_sum += layout.placement[link].column;
        row_sum += layout.placement[link].row;
    }
    if (k == 0) return false;
    const MapMetrics& m = layout.metrics;
    int j, b, row, c;
    preferred(column_sum, k, m.centre_column, layout.grid.balance_x, reverse, j, b);
    preferred(row_sum, k, m.centre_row, layout.grid.balance_y, reverse, row, c);
    const int reach = std::max({std::max(j, 0), m.columns - j, row, m.rows - row});

    if (try_place(layout, candidate, j, row)) return true;
    // Square rings around the preferred cell, one cell further out each time.
    for (int l = 1; l <= reach; ++l) {
        const int d = b * l, e = c * l;
        for (int f = 0; f <= 2 * l; ++f) {
            if (try_place(layout, candidate, j + d - b * f, row + e)) return true;
            if (try_place(layout, candidate, j + d, row + e - c * f)) return true;
        }
        for (int f = 2 * l; f >= 0; --f) {
            if (try_place(layout, candidate, j - d, row + c * f - e)) return true;
            if (try_place(layout, candidate, j + b * f - d, row - e)) return true;
        }
    }
    return false;
}

// Takes the next rows of the distance table at distance ring as candidates, with their links
// to the sectors already placed. Returns how many were taken; position advances past them.
int collect_ring(MapLayout& layout, const Database& db, const std::vector<DistanceEntry>& nearer,
                 int ring, int& position) {
    clear_candidates(layout);
    while (position <= int(nearer.size()) && layout.candidate_count < MAX_CANDIDATES) {
        const DistanceEntry& row = nearer[size_t(position - 1)];
        if (row.hops_from != ring && row.hops_to != ring) break;
        const uint16_t x = row.sector;
        ++position;
        if (!db.is_sector(x) || is_placed(layout, x)) continue;
        MapCandidate& candidate = layout.candidates[layout.candidate_count++];
        candidate = MapCandidate{};
        candidate.sector = x;
        const SectorRecord& record = db.sectors[x];
        for (int m = 0; m < MAX_LINKS; ++m) {
            const uint16_t target = warp_target(db, record, m);
            if (target != 0 && is_placed(layout, target)) add_placed_link(candidate, target);
        }
        if (record.flags & SF_BACK_DOOR) {
            const uint16_t last = db.sector_count();
            for (uint16_t y = 1; y <= last && candidate.link_count() < MAX_LINKS; ++y)
                if (is_placed(layout, y) && has_warp(db, db.sectors[y], x) &&
                    !has_warp(db, record, y))
                    add_placed_link(candidate, y);
        }
    }
    return layout.candidate_count;
}

// The dead-end tunnel of the centre sector: the sectors at positions 2.. of the distance table
// placed one after the other on a walk around the centre. Returns the number of tunnel sectors
// placed plus one.
int place_tunnel(MapLayout& layout, const std::vector<DistanceEntry>& nearer, uint16_t sector,
                 int depth) {
    const MapMetrics& m = layout.metrics;
    int column = m.centre_column, row = m.centre_row;
    if (depth % 2 == 1) {
        --column;
        --row;
    }
    uint16_t previous = sector;
    int k = 1;
    for (; k <= depth && k < int(nearer.size()); ++k) {
        if (row < m.centre_row) {
            row += column >= m.centre_column ? 1 : -1;
            ++column;
        } else {
            row += column > m.centre_column ? 1 : -1;
            --column;
        }
        MapCandidate candidate{};
        candidate.sector = nearer[size_t(k)].sector;
        candidate.links[0] = previous;
        candidate.placed_links = 1;
        if (is_placed(layout, candidate.sector) || !try_place(layout, candidate, column, row))
            break;
        previous = candidate.sector;
    }
    finish_batch(layout, true);
    return k;
}

}  // namespace

void set_up_grid(MapLayout& layout, const MapMetrics& metrics, GridPattern pattern,
                 uint16_t sector_count) {
    layout.metrics = metrics;
    MapGrid& grid = layout.grid;
    grid = MapGrid{};
    for (auto& column : grid.cell)
        for (int16_t& cell : column) cell = CELL_BLOCKED;
    for (int c = 1; c <= metrics.columns; ++c) {
        for (int r = 1; r <= metrics.rows; ++r) {
            bool free = false;
            switch (pattern) {
            case GridPattern::Centre:
                free = (c + r + metrics.columns / 2 + metrics.rows / 2) % 2 == 0;
                break;
            case GridPattern::OddRowEven: free = (c + r) % 2 == 1; break;
            case GridPattern::OddRowOdd: free = (c + r) % 2 == 0; break;
            }
            if (!free) continue;
            grid.cell[c][r] = CELL_FREE;
            ++grid.free_cells;
        }
    }
    layout.placement.assign(size_t(sector_count) + 1, MapPlacement{});
    clear_candidates(layout);
}

int16_t cell_at(const MapLayout& layout, int column, int row) {
    return inside(layout, column, row) ? layout.grid.cell[column][row] : CELL_BLOCKED;
}

bool is_placed(const MapLayout& layout, uint16_t sector) {
    return sector >= 1 && sector <= last_sector(layout) && layout.placement[sector].column != 0;
}

bool try_place(MapLayout& layout, const MapCandidate& candidate, int column, int row) {
    if (!inside(layout, column, row) || layout.grid.cell[column][row] != CELL_FREE) return false;
    if (candidate.sector < 1 || candidate.sector > last_sector(layout)) return false;
    std::vector<std::pair<int, int>> marked;
    bool conflict = false;
    for (int k = 0; k < candidate.link_count() && !conflict; ++k) {
        const uint16_t link = candidate.links[k];
        if (!is_placed(layout, link)) continue;
        const MapPlacement& p = layout.placement[link];
        conflict = line_conflicts(layout, column, row, p.column, p.row, marked);
    }
    for (const auto& [c, r] : marked) layout.grid.cell[c][r] = conflict ? CELL_FREE : CELL_BLOCKED;
    if (conflict) return false;

    layout.grid.cell[column][row] = int16_t(candidate.sector);
    MapPlacement& placed = layout.placement[candidate.sector];
    placed.column = int16_t(column);
    placed.row = int16_t(row);
    placed.flags |= PLACE_TENTATIVE;
    layout.grid.balance_x += sign(column - layout.metrics.centre_column);
    layout.grid.balance_y += sign(row - layout.metrics.centre_row);
    return true;
}

void sort_candidates(MapCandidate* first, MapCandidate* last) {
    std::sort(first, last, [](const MapCandidate& a, const MapCandidate& b) {
        if (a.placed_links != b.placed_links) return a.placed_links > b.placed_links;
        if (a.batch_links != b.batch_links) return a.batch_links > b.batch_links;
        return a.sector < b.sector;
    });
}

void complete_links(MapLayout& layout, const Database& db, int n) {
    MapCandidate* batch = layout.candidates;
    auto in_batch = [&](uint16_t sector) {
        for (int i = 0; i < n; ++i)
            if (batch[i].sector == sector) return true;
        return false;
    };
    for (int i = 0; i < n; ++i) {
        MapCandidate& d = batch[i];
        // A tunnel's closed end is drawn linked to what it was collected with only.
        const SectorRecord& record = db.sectors[d.sector];
        int held = d.link_count();
        if (!(record.flags & SF_DEAD_END)) {
            for (int m = 0; m < MAX_LINKS && held < MAX_LINKS; ++m) {
                const uint16_t target = warp_target(db, record, m);
                if (target != 0 && in_batch(target)) d.links[held++] = target;
            }
            if (record.flags & SF_BACK_DOOR) {
                for (int f = 0; f < n && held < MAX_LINKS; ++f) {
                    if (has_warp(db, db.sectors[batch[f].sector], d.sector) &&
                        !has_warp(db, record, batch[f].sector))
                        d.links[held++] = batch[f].sector;
                }
            }
        }
        d.batch_links = uint8_t(held - d.placed_links);
    }
}

bool place_batch(MapLayout& layout, int n, bool reverse) {
    MapCandidate* batch = layout.candidates;
    bool placed_all = true;
    for (int i = 0; i < n; ++i) {
        if (!place_one(layout, batch[i], reverse)) {
            placed_all = false;
            break;
        }
        // Later candidates linked to this one now have that link placed.
        bool changed = false;
        for (int later = i + 1; later < n; ++later) {
            MapCandidate& other = batch[later];
            if (other.batch_links == 0 || !has_link(other, batch[i].sector)) continue;
            ++other.placed_links;
            --other.batch_links;
            changed = true;
        }
        if (changed) sort_candidates(batch + i + 1, batch + n);
    }
    finish_batch(layout, placed_all);
    return placed_all;
}

int layout_around_sector(MapLayout& layout, const MapMetrics& metrics, const Database& db,
                         const std::vector<DistanceEntry>& nearer, uint16_t sector) {
    set_up_grid(layout, metrics, GridPattern::Centre, db.sector_count());
    if (!db.is_sector(sector)) return 0;
    MapCandidate centre{};
    centre.sector = sector;
    try_place(layout, centre, layout.metrics.centre_column, layout.metrics.centre_row);
    layout.placement[sector].flags = PLACE_HIGHLIGHT;

    const SectorRecord& record = db.sectors[sector];
    const int depth = record.dead_end_depth;
    int ring = place_tunnel(layout, nearer, sector, depth);
    int position = ring + 1;

    for (;;) {
        bool reverse = (record.flags & SF_DEAD_END) && position < 2 * depth + 6;
        const int n = collect_ring(layout, db, nearer, ring, position);
        if (n == 0 || n > layout.grid.free_cells) break;
        layout.grid.free_cells -= n;
        complete_links(layout, db, n);
        sort_candidates(layout.candidates, layout.candidates + n);
        if (n <= 3) reverse = true;
        if (!place_batch(layout, n, reverse)) break;
        ++ring;
    }
    return ring - 1;
}

int route_capacity(const MapMetrics& m) { return (m.columns / 2) * (m.rows / 2) - 1; }

bool layout_route(MapLayout& layout, const MapMetrics& metrics, const Database& db,
                  const uint16_t* route, int length) {
    const MapMetrics& m = metrics;
    // A longer route has no room on the grid: nothing is placed.
    if (length < 1 || length > route_capacity(m)) {
        set_up_grid(layout, m, GridPattern::OddRowEven, db.sector_count());
        return false;
    }
    const int per_row = m.columns / 2;
    const int route_rows = (length + 1 + per_row - 1) / per_row;
    // Every fourth column while all route sectors fit one row that way, else every second.
    int step = length > (m.columns - 2) / 4 ? 2 : 4;
    const int gap = (m.rows / route_rows) & ~1;
    const int top = (m.rows - gap * route_rows) / 2;
    const int first_row = top + gap / 2 + 1;
    set_up_grid(layout, m, first_row % 2 == 1 ? GridPattern::OddRowEven : GridPattern::OddRowOdd,
                db.sector_count());

    int column = 2, row = first_row;
    for (int i = 0; i <= length; ++i) {
        const uint16_t s = route[i];
        if (!db.is_sector(s) || !inside(layout, column, row)) break;
        layout.grid.cell[column][row] = int16_t(s);
        layout.placement[s] = MapPlacement{int16_t(column), int16_t(row), PLACE_HIGHLIGHT};
        --layout.grid.free_cells;
        if (i == length) break;
        const int next = column + step;
        if (next >= 1 && next <= m.columns) {
            for (int c = std::min(column, next) + 1; c < std::max(column, next); ++c)
                set_cell(layout, c, row, CELL_BLOCKED);
            column = next;
        } else {
            // The route turns and runs back one route row further down.
            for (int r = row + 1; r < row + gap; ++r) set_cell(layout, column, r, CELL_BLOCKED);
            row += gap;
            step = -step;
        }
    }

    // The neighbours: every sector a route sector has a warp to, or (for a back door) one
    // that has a one-way warp into it.
    clear_candidates(layout);
    for (int i = 0; i <= length; ++i) {
        const uint16_t r = route[i];
        if (!db.is_sector(r)) continue;
        const SectorRecord& record = db.sectors[r];
        for (int w = 0; w < MAX_LINKS; ++w) {
            const uint16_t x = warp_target(db, record, w);
            if (x == 0 || is_placed(layout, x)) continue;
            if (MapCandidate* candidate = find_or_add_candidate(layout, x))
                add_placed_link(*candidate, r);
        }
        if (!(record.flags & SF_BACK_DOOR)) continue;
        for (uint16_t y = 1, last = db.sector_count(); y <= last; ++y) {
            if (is_placed(layout, y) || !has_warp(db, db.sectors[y], r) || has_warp(db, record, y))
                continue;
            if (MapCandidate* candidate = find_or_add_candidate(layout, y))
                add_placed_link(*candidate, r);
        }
    }
    const int n = layout.candidate_count;
    if (n == 0) return true;
    if (n > layout.grid.free_cells) return false;
    complete_links(layout, db, n);
    sort_candidates(layout.candidates, layout.candidates + n);
    return place_batch(layout, n, false);
}
