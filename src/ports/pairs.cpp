#include "ports/pairs.h"

#include <algorithm>
#include <vector>

#include "database/database.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"

namespace {

constexpr uint16_t PRODUCTS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;

// How many slots of the warp list hold the sector's warps (six at most).
int listed_warps(const SectorRecord& r) { return std::min<int>(r.warp_count, 6); }

// A port that trades: a port of any class but 0 (class 0 sells holds, fighters and shields).
bool trading_port(const SectorRecord& r) { return (r.flags & SF_PORT) && r.port_class != 0; }

// The counts the pairs rest on moved between two sets of counts (mines do not count).
bool counts_moved(const ChangeCounts& now, const ChangeCounts& then) {
    return now.warps != then.warps || now.ports != then.ports || now.fighters != then.fighters ||
           now.avoids != then.avoids;
}

// Every pair of neighbouring ports, in ascending order of port_a: port_a lists port_b, port_b
// lists port_a back, and each sells something the other buys. A pair is appended once for
// every way back port_b lists, so a warp listed twice gives the pair twice. False when a
// universe of CLASSIC_SECTORS holds more pairs than MAX_PAIRS: the first ones are kept. Any
// other size keeps every pair.
bool build_pairs(const Universe& u, std::vector<PortPair>& list) {
    list.clear();
    const bool limited = u.sector_count() == CLASSIC_SECTORS;
    if (limited) list.reserve(MAX_PAIRS);
    for (uint16_t j = 1; j <= u.sector_count(); ++j) {
        const SectorRecord& a = u.sector(j);
        if (!trading_port(a)) continue;
        const uint16_t sells_a = a.flags & PRODUCTS;
        for (int k = 0; k < listed_warps(a); ++k) {
            const uint16_t b = a.warps[k];
            if (b <= j || b > u.sector_count()) continue;
            const SectorRecord& other = u.sector(b);
            if (!trading_port(other)) continue;
            const uint16_t sells_b = other.flags & PRODUCTS;
            const uint16_t trades = sells_a ^ sells_b;
            if (!(trades & sells_a) || !(trades & sells_b)) continue;
            for (int m = 0; m < listed_warps(other); ++m) {
                if (other.warps[m] != j) continue;
                if (limited && int(list.size()) == MAX_PAIRS) return false;
                list.push_back({.port_a = j,
                                .port_b = b,
                                .trades = trades,
                                .trade_class = pair_trade_class(trades, sells_a),
                                .distance = UNREACHABLE,
                                .lock_sector = 0,
                                .turns = UNREACHABLE,
                                .jump_hops = UNREACHABLE,
                                .factor = 0});
            }
        }
    }
    return true;
}

// The better of two plans: fewer turns, then the shorter jump; a tie keeps the first.
const TranswarpPlan& better_plan(const TranswarpPlan& a, const TranswarpPlan& b) {
    if (b.turns < a.turns || (b.turns == a.turns && b.jump_hops < a.jump_hops)) return b;
    return a;
}

// The transwarp fields of every pair for the start sector; false when the progress asked to
// stop. While the fields are being rewritten no start sector is remembered, so a list left half
// done is computed again by its next use, whatever its start sector.
bool annotate_transwarp(DistanceEngine& engine, const Universe& u, uint16_t start,
                        std::vector<PortPair>& list, uint16_t& transwarp_sector,
                        Progress& progress) {
    if (start == transwarp_sector) return true;
    transwarp_sector = 0;
    const int count = int(list.size());
    std::vector<TranswarpPlan> plans;
    if (count > 0) plans = plan_transwarp_all(engine, u, start);
    auto plan_to = [&plans](uint16_t port) {
        return port < plans.size() ? plans[port] : TranswarpPlan{0, UNREACHABLE, UNREACHABLE};
    };
    for (int i = 0; i < count; ++i) {
        progress.show(i * 100 / count);
        PortPair& pair = list[size_t(i)];
        const TranswarpPlan to_a = plan_to(pair.port_a);
        const TranswarpPlan to_b = plan_to(pair.port_b);
        const TranswarpPlan& plan = better_plan(to_a, to_b);
        pair.lock_sector = plan.lock_sector;
        pair.turns = plan.turns;
        pair.jump_hops = plan.jump_hops;
        if (progress.stop_wanted()) return false;
    }
    progress.show(100);
    transwarp_sector = start;
    return true;
}

}  // namespace

uint8_t pair_trade_class(uint16_t trades, uint16_t sells_a) {
    if (!(trades & SF_SELLS_EQUIPMENT)) return 1;
    if (trades == (SF_SELLS_EQUIPMENT | SF_SELLS_FUEL)) return 2;
    if (trades == PRODUCTS) {
        // All three traded: equipment goes against fuel ore when port_a sells fuel ore alone,
        // or organics and equipment together.
        const uint16_t sold = sells_a & PRODUCTS;
        if (sold == SF_SELLS_FUEL || sold == (SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT)) return 2;
    }
    return 3;
}

const char* pair_trade_name(uint16_t trades) {
    switch (trades & PRODUCTS) {
    case SF_SELLS_FUEL | SF_SELLS_ORGANICS: return "Organics and Fuel Ore";
    case SF_SELLS_FUEL | SF_SELLS_EQUIPMENT: return "Equipment and Fuel Ore";
    case SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT: return "Equipment and Organics";
    case PRODUCTS: return "Equipment, Organics, and Fuel ore";
    default: return "";
    }
}

// The volume that can be carried both ways limits what each product adds; the products are
// taken from the most valuable down, each using up its part of the volume. Stocks are 16-bit
// but their sums are not: everything is counted in 32 bits (the largest product, 32767 times
// 2671, fits), and the factor is held at 65535 at most.
uint16_t pair_factor(const SectorRecord& a, const SectorRecord& b, uint16_t trades) {
    if (!(a.flags & SF_PORT_KNOWN) || !(b.flags & SF_PORT_KNOWN)) return 0;
    struct Product {
        uint16_t bit;
        uint32_t qa, qb;  // the two ports' quantities
        uint32_t divisor, weight;
    };
    const Product products[3] = {
        {SF_SELLS_EQUIPMENT, a.equipment_qty, b.equipment_qty, 50, 50},
        {SF_SELLS_ORGANICS, a.organics_qty, b.organics_qty, 100, 30},
        {SF_SELLS_FUEL, a.fuel_qty, b.fuel_qty, 200, 15},
    };
    uint32_t a_sells = 0, a_buys = 0, b_sells = 0, b_buys = 0;
    for (const Product& p : products) {
        if (!(trades & p.bit)) continue;
        if (a.flags & p.bit) {
            a_sells += p.qa;
            b_buys += p.qb;
        } else {
            a_buys += p.qa;
            b_sells += p.qb;
        }
    }
    uint32_t limit = std::min({uint32_t(32767), a_buys, a_sells, b_buys, b_sells});
    uint32_t factor = 0;
    for (const Product& p : products) {
        if (!(trades & p.bit)) continue;
        const uint32_t g = std::min({p.qa, p.qb, limit});
        if (g == 0) continue;
        const uint32_t m = (p.qa + p.qb - g) / p.divisor + p.weight;
        factor += g * m / 100;
        limit -= g;
    }
    return uint16_t(std::min<uint32_t>(factor, 65535));
}

// By distance the cost of a pair is its distance, or its transwarp turns when a jump is
// shorter; at equal cost a pair reached by warps comes before one that needs a jump, and of
// two that need one the shorter jump first. Every order then goes by port_a and port_b, so
// only a pair listed twice compares equal with its copy.
int compare_pairs(const PortPair& a, const PortPair& b, int order, bool transwarp) {
    int32_t result = 0;
    if (order == PAIRS_BY_FACTOR) {
        result = int32_t(b.factor) - int32_t(a.factor);
    } else if (order == PAIRS_BY_DISTANCE) {
        int32_t da = a.distance, db = b.distance;
        int jumped = 0;  // 1: a is nearer by transwarp, 2: b is, 3: both
        if (transwarp) {
            if (a.turns < da) {
                da = a.turns;
                jumped += 1;
            }
            if (b.turns < db) {
                db = b.turns;
                jumped += 2;
            }
        }
        if (da != db) result = da - db;
        else if (jumped == 1) result = 1;
        else if (jumped == 2) result = -1;
        else if (jumped == 3) result = int32_t(a.jump_hops) - int32_t(b.jump_hops);
    }
    if (result == 0) result = int32_t(a.port_a) - int32_t(b.port_a);
    if (result == 0) result = int32_t(a.port_b) - int32_t(b.port_b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

TradeClassCounts count_trade_classes(std::span<const PortPair> pairs) {
    TradeClassCounts counts{};
    for (const PortPair& pair : pairs)
        for (int level = 1; level <= 3; ++level)
            if (pair.trade_class >= level) ++counts.at_least[level];
    return counts;
}

PairCache::Refresh PairCache::refresh(const Universe& u) {
    if (built_from_ && !counts_moved(u.changes(), *built_from_)) return {false, false};
    built_from_ = u.changes();
    order_ = PAIRS_BY_PORT;
    transwarp_sector_ = 0;
    const bool whole = build_pairs(u, pairs_);
    return {true, !whole};
}

void PairCache::forget() {
    pairs_.clear();
    built_from_.reset();
    transwarp_sector_ = 0;
    order_ = 0;
}

PreparedPairs prepare_pairs(const Universe& u, DistanceEngine& engine, PairCache& cache,
                            uint16_t start, int order, Progress& progress) {
    cache.refresh(u);
    std::vector<PortPair>& list = cache.pairs_;
    const DistanceColumns& d = engine.compute(u, start, 0, true);
    for (PortPair& pair : list)
        pair.distance = std::min(d[pair.port_a].hops_from, d[pair.port_b].hops_from);
    const bool transwarp = u.header().ship_flags & SHIP_TRANSWARP;
    if (transwarp && !annotate_transwarp(engine, u, start, list, cache.transwarp_sector_, progress))
        return {Ended::Stopped, {}};

    for (PortPair& pair : list)
        pair.factor = pair_factor(u.sector(pair.port_a), u.sector(pair.port_b), pair.trades);
    // Stable, so that a pair listed twice keeps its copies in the order they stand.
    std::stable_sort(list.begin(), list.end(), [&](const PortPair& a, const PortPair& b) {
        return compare_pairs(a, b, order, transwarp) < 0;
    });
    cache.order_ = uint8_t(order);
    return {Ended::Done, cache.pairs()};
}
