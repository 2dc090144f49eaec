#include "capgen/universe.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

constexpr size_t MAX_WARPS = 6;

// A count of the classic universe of CLASSIC_SECTORS sectors, scaled to a universe of n sectors
// and never below least: with CLASSIC_SECTORS it is the count itself, so that a classic universe
// draws the very same numbers.
uint32_t scaled(uint32_t count, size_t n, uint32_t least) {
    return std::max(least, uint32_t(uint64_t(count) * n / CLASSIC_SECTORS));
}

// The warp graph while it is built: out[s] are the sectors s leads to.
struct Graph {
    std::vector<std::vector<uint16_t>> out;

    explicit Graph(size_t sectors) : out(sectors + 1) {}
    bool leads(uint16_t a, uint16_t b) const {
        return std::find(out[a].begin(), out[a].end(), b) != out[a].end();
    }
    // Counts outgoing warps only; one-way warps arriving at s take up no room.
    bool full(uint16_t s) const { return out[s].size() >= MAX_WARPS; }
    // Looks both ways, so that a pair is never linked twice and a one-way warp never runs
    // alongside an existing link.
    bool joined(uint16_t a, uint16_t b) const { return leads(a, b) || leads(b, a); }
    // Checks nothing itself: the caller makes sure that both sectors have room and are not joined
    // yet.
    void two_way(uint16_t a, uint16_t b) {
        out[a].push_back(b);
        out[b].push_back(a);
    }
};

// How many warps a sector of the open universe gets, in percent: most have three or four.
uint32_t wanted_warps(Rng& rng) {
    // The shares add up to 100, so every roll falls into one of them. A roll of 45 becomes 43, 33
    // and then 5, which is below the fourth share of 28: four warps.
    static const uint32_t SHARE[MAX_WARPS] = {2, 10, 28, 28, 18, 14};
    uint32_t roll = rng.range(0, 99);
    for (uint32_t n = 0; n < MAX_WARPS; ++n) {
        if (roll < SHARE[n]) return n + 1;
        roll -= SHARE[n];
    }
    return MAX_WARPS;
}

// A random sector of pool that still has room for a warp; 0 when none has.
uint16_t open_sector(Rng& rng, const std::vector<uint16_t>& pool, const Graph& graph) {
    // Random picks come first; the scan below takes over when they keep hitting full sectors, so 0
    // really means that the pool is full. The pool must not be empty.
    for (int tries = 0; tries < 1000; ++tries) {
        uint16_t s = pool[rng.range(0, uint32_t(pool.size() - 1))];
        if (!graph.full(s)) return s;
    }
    for (uint16_t s : pool)
        if (!graph.full(s)) return s;
    return 0;
}

// The warps: a random spanning tree over the open universe (so every sector reaches every
// other), dead-end tunnels hanging off it, further two-way warps up to each sector's wanted
// count, then one-way warps, some of them back doors into the tunnels.
void make_warps(Rng& rng, GeneratedUniverse& u, std::vector<uint16_t>& open) {
    const size_t n = u.sectors.size() - 1;
    Graph graph(n);
    std::vector<uint16_t> order;
    for (uint16_t s = 2; s <= n; ++s) order.push_back(s);
    rng.shuffle(order);

    // Tunnels first take their sectors out of the open universe.
    uint32_t tunnel_count = rng.range(scaled(6, n, 4), scaled(10, n, 6));
    size_t taken = 0;
    for (uint32_t t = 0; t < tunnel_count; ++t) {
        uint32_t length = t < 4 ? rng.range(2, 5) : rng.range(1, 5);
        u.tunnels.emplace_back(order.begin() + long(taken), order.begin() + long(taken + length));
        taken += length;
    }
    open.assign(order.begin() + long(taken), order.end());
    open.push_back(1);
    rng.shuffle(open);

    for (size_t i = 1; i < open.size(); ++i) {
        uint16_t parent;
        do parent = open[rng.range(0, uint32_t(i - 1))];
        while (graph.full(parent));
        graph.two_way(open[i], parent);
    }
    for (const auto& tunnel : u.tunnels) {
        graph.two_way(open_sector(rng, open, graph), tunnel[0]);
        for (size_t k = 1; k < tunnel.size(); ++k) graph.two_way(tunnel[k - 1], tunnel[k]);
    }

    std::vector<uint32_t> wanted(n + 1, 0);
    for (uint16_t s : open) wanted[s] = wanted_warps(rng);
    for (uint16_t a : open) {
        for (int tries = 0; graph.out[a].size() < wanted[a] && tries < 60; ++tries) {
            uint16_t b = open[rng.range(0, uint32_t(open.size() - 1))];
            if (b == a || graph.joined(a, b) || graph.out[b].size() >= wanted[b]) continue;
            graph.two_way(a, b);
        }
    }

    uint32_t one_way = rng.range(scaled(25, n, 5), scaled(45, n, 9));
    for (uint32_t n = 0; n < one_way; ++n) {
        uint16_t a = open_sector(rng, open, graph);
        uint16_t b = open[rng.range(0, uint32_t(open.size() - 1))];
        if (a && b != a && !graph.joined(a, b)) graph.out[a].push_back(b);
    }
    uint32_t back_doors = rng.range(scaled(2, n, 2), scaled(4, n, 4));
    for (uint32_t n = 0; n < back_doors; ++n) {
        const auto& tunnel = u.tunnels[rng.range(0, uint32_t(u.tunnels.size() - 1))];
        uint16_t a = open_sector(rng, open, graph);
        uint16_t b = tunnel.back();
        if (a && !graph.joined(a, b)) graph.out[a].push_back(b);
    }

    for (uint16_t s = 1; s <= n; ++s) {
        std::sort(graph.out[s].begin(), graph.out[s].end());
        u.sectors[s].warps = graph.out[s];
    }
}

void stock_port(Rng& rng, UniverseSector& sector, int port_class) {
    sector.port_class = port_class;
    for (int p = 0; p < 3; ++p) {
        uint32_t capacity = rng.range(400, 32000);
        uint32_t pct = port_sells(port_class, p) ? rng.range(20, 100) : rng.range(0, 100);
        sector.percent[p] = uint8_t(pct);
        // Rounded down: a capacity of 2500 at 37 percent gives 925. The capacity itself is not
        // kept, and the largest result, 32000, fits the 16 bits.
        sector.quantity[p] = uint16_t(capacity * pct / 100);
    }
}

// Takes a random sector of candidates that satisfies ok, removing it; 0 when none does.
template <typename Ok>
uint16_t take(Rng& rng, std::vector<uint16_t>& candidates, Ok ok) {
    for (int tries = 0; tries < 10000 && !candidates.empty(); ++tries) {
        size_t i = rng.range(0, uint32_t(candidates.size() - 1));
        uint16_t s = candidates[i];
        if (!ok(s)) continue;
        // Removing the pick is what keeps the results of successive calls distinct.
        candidates.erase(candidates.begin() + long(i));
        return s;
    }
    return 0;
}

void make_ports(Rng& rng, GeneratedUniverse& u, std::vector<uint16_t> open) {
    auto explored = [&](uint16_t s) { return s != 1 && u.sectors[s].explored; };
    u.sectors[1].port_class = 0;  // where every new database has its first class 0 port
    u.class0[0] = 1;
    u.class0[1] = take(rng, open, explored);
    u.class0[2] = take(rng, open, explored);
    std::sort(u.class0, u.class0 + 3);
    u.sectors[u.class0[1]].port_class = 0;
    u.sectors[u.class0[2]].port_class = 0;
    u.stardock = take(rng, open, explored);
    stock_port(rng, u.sectors[u.stardock], 9);

    std::vector<uint16_t> rest;
    for (uint16_t s = 2; s < u.sectors.size(); ++s)
        if (u.sectors[s].port_class == NO_PORT && u.sectors[s].explored) rest.push_back(s);
    rng.shuffle(rest);
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i < 8) stock_port(rng, u.sectors[rest[i]], int(i) + 1);  // every class at least once
        else if (rng.percent(38)) stock_port(rng, u.sectors[rest[i]], int(rng.range(1, 8)));
    }
}

void make_deployments(Rng& rng, GeneratedUniverse& u) {
    const size_t n = u.sectors.size() - 1;
    std::vector<uint16_t> places;
    for (uint16_t s = 2; s <= n; ++s)
        if (u.sectors[s].explored && s != u.stardock) places.push_back(s);
    rng.shuffle(places);
    size_t fighters = rng.range(scaled(40, n, 8), scaled(80, n, 16));
    for (size_t i = 0; i < fighters; ++i) {
        UniverseSector& s = u.sectors[places[i]];
        // The first few are sure to cover every mode and the thousands separator.
        bool large = i < 3 || rng.percent(30);
        s.fighters = uint16_t(large ? rng.range(1000, 30000) : rng.range(1, 999));
        uint32_t roll = rng.range(0, 99);
        s.fighter_mode = i < 3 ? "DOT"[i] : roll < 60 ? 'D' : roll < 85 ? 'O' : 'T';
    }
    rng.shuffle(places);
    size_t mines = rng.range(scaled(15, n, 3), scaled(40, n, 8));
    for (size_t i = 0; i < mines; ++i) u.sectors[places[i]].mines = uint8_t(rng.range(1, 99));

    std::vector<uint16_t> avoidable;
    for (uint16_t s = 2; s <= n; ++s)
        if (u.sectors[s].port_class != 0 && s != u.stardock) avoidable.push_back(s);
    rng.shuffle(avoidable);
    size_t avoids = rng.range(scaled(30, n, 6), scaled(70, n, 14));
    u.avoids.assign(avoidable.begin(), avoidable.begin() + long(avoids));
    std::sort(u.avoids.begin(), u.avoids.end());
    for (uint16_t s : u.avoids) u.sectors[s].avoid = true;
}

void make_status(Rng& rng, GeneratedUniverse& u) {
    StatusFacts& f = u.status;
    f.version_hundredths = int(rng.range(100, 103));
    f.registered = rng.percent(80);
    f.days = uint16_t(rng.range(1, 1500));
    f.stats_year = int(rng.range(2002, 2020));
    f.stats_month = int(rng.range(1, 12));
    static const int LENGTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    f.stats_day = int(rng.range(1, uint32_t(LENGTH[f.stats_month - 1])));
    f.stats_hour = int(rng.range(0, 23));
    f.stats_minute = int(rng.range(0, 59));
    f.stats_second = int(rng.range(0, 59));
    f.planets = uint8_t(rng.range(2, 150));
    f.citadel_pct = uint8_t(rng.range(0, uint32_t((f.planets - 1) * 100 / f.planets)));
}

}  // namespace

uint32_t Rng::range(uint32_t lo, uint32_t hi) {
    // In 64 bits, because the full range from 0 to 0xFFFFFFFF has a span of 2^32. For a span of
    // 100 the limit is 4294967200, and the 96 values from there up are drawn again. lo must not
    // exceed hi.
    uint64_t span = uint64_t(hi) - lo + 1;
    // Rejects the top values that would make the low remainders likelier.
    uint64_t limit = (uint64_t(1) << 32) / span * span;
    uint64_t v;
    do v = next();
    while (v >= limit);
    return lo + uint32_t(v % span);
}

bool port_sells(int port_class, int product) {
    // Fuel ore, organics, equipment: S = sells, B = buys.
    static const char* const PATTERN[10] = {"SSS", "BBS", "BSB", "SBB", "SSB",
                                            "SBS", "BSS", "SSS", "BBB", "BBB"};
    // NO_PORT ends here too, as a port that sells nothing.
    if (port_class < 0 || port_class > 9 || product < 0 || product > 2) return false;
    return PATTERN[port_class][product] == 'S';
}

std::string stats_date_text(const StatusFacts& f) {
    static const char* const WEEKDAY[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const MONTH[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const int SHIFT[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, which puts the leap day at the end of the
    // year. For 1 January 2010, y is 2009 and the sum 2009 + 502 - 20 + 5 + 0 + 1 = 2497 leaves 5:
    // Fri.
    int y = f.stats_year - (f.stats_month < 3 ? 1 : 0);
    int weekday = (y + y / 4 - y / 100 + y / 400 + SHIFT[f.stats_month - 1] + f.stats_day) % 7;
    char text[64];
    std::snprintf(text, sizeof text, "%s,   %02d:%02d:%02d %s %02d, %04d", WEEKDAY[weekday],
                  f.stats_hour, f.stats_minute, f.stats_second, MONTH[f.stats_month - 1],
                  f.stats_day, f.stats_year);
    return text;
}

std::vector<uint16_t> shortest_course(const GeneratedUniverse& u, uint16_t from, uint16_t to) {
    std::vector<uint16_t> previous(u.sectors.size(), 0);
    std::deque<uint16_t> queue{from};
    previous[from] = from;
    while (!queue.empty() && previous[to] == 0) {
        uint16_t s = queue.front();
        queue.pop_front();
        for (uint16_t w : u.sectors[s].warps) {
            if (previous[w]) continue;
            previous[w] = s;
            queue.push_back(w);
        }
    }
    if (previous[to] == 0) return {};
    std::vector<uint16_t> course{to};
    while (course.back() != from) course.push_back(previous[course.back()]);
    std::reverse(course.begin(), course.end());
    return course;
}

GeneratedUniverse make_universe(uint32_t seed, uint16_t sectors) {
    GeneratedUniverse u;
    u.seed = seed;
    u.sectors.resize(size_t(sectors) + 1);
    Rng rng(seed);
    std::vector<uint16_t> open;
    make_warps(rng, u, open);
    // A few sectors of the open universe were never visited: the game lists them without warps.
    for (uint16_t s : open)
        if (s != 1 && rng.percent(3)) u.sectors[s].explored = false;
    make_ports(rng, u, open);
    make_deployments(rng, u);
    make_status(rng, u);
    return u;
}
