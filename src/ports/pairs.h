// Paired ports: every two neighbouring ports that each buy something the other sells, what
// they can trade, an estimate of the profit of shuttling between them (the factor), their
// distance from the player's position and, for a ship with a transwarp drive, the best jump
// towards them. The list is built from the warps and ports alone and kept in a PairCache: it
// remembers the universe's change counts of warps, ports, fighters and avoids it was built from
// and is built again when one of them moved. The transwarp fields are kept for one start sector.
// Distances and factors are computed again, and the list sorted again, at every use.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "database/database.h"
#include "database/outcome.h"
#include "database/progress.h"
#include "database/universe.h"
#include "navigation/distance.h"

// Pairs the list of a universe of CLASSIC_SECTORS holds; such a universe with more is reported
// and cut to the first ones. The list of a universe of any other size holds every pair.
inline constexpr int MAX_PAIRS = 133;

struct PortPair {
    uint16_t port_a;       // the lower-numbered sector of the pair
    uint16_t port_b;       // the higher-numbered sector
    uint16_t trades;       // products traded, as SF_SELLS_ bits: those exactly one port sells
    uint8_t trade_class;   // 1 no equipment, 2 equipment against fuel ore, 3 against organics
    uint16_t distance;     // fewer hops from the start sector to either port; UNREACHABLE = neither
    uint16_t lock_sector;  // the better transwarp plan to the two ports: its lock, 0 = none
    uint16_t turns;        // its turns; UNREACHABLE = none
    uint16_t jump_hops;    // its jump length; UNREACHABLE = unknown
    uint16_t factor;       // profit estimate (65535 at most); 0 when a port's stock is unknown
};

// The orders of the list; any other value orders by port_a.
enum PairOrder : uint8_t {
    PAIRS_BY_PORT = 1,
    PAIRS_BY_DISTANCE = 2,  // nearest first; with a transwarp drive a jump may make a pair near
    PAIRS_BY_FACTOR = 3,    // highest factor first
};

// What prepare_pairs ended with: Done and the list in the order, or Stopped when the user
// stopped the transwarp plans (the list then holds the plans made until then, and no start
// sector is remembered for them).
struct PreparedPairs {
    Ended ended;
    std::span<const PortPair> pairs;  // empty unless Done
};

class PairCache;

// The pair list of a universe and what it was built from.
class PairCache {
public:
    // What bringing the list up to date did.
    struct Refresh {
        bool built;       // the list was built now
        bool over_limit;  // and it was cut at MAX_PAIRS (CLASSIC_SECTORS): the first are kept
    };

    // Builds the list again when the universe's counts of warps, ports, fighters or avoids moved
    // since it was built, or when it was forgotten.
    Refresh refresh(const Universe& u);
    // Forgets the list (and its transwarp fields): the next use builds it again.
    void forget();

    // The pairs as last prepared, in the order last sorted.
    std::span<const PortPair> pairs() const { return pairs_; }
    // True when the list was built and its transwarp fields hold the plans for start.
    bool plans_kept(uint16_t start) const { return built_from_ && start == transwarp_sector_; }
    // The start sector of the transwarp fields; 0 = none.
    uint16_t transwarp_sector() const { return transwarp_sector_; }
    // The order the list was last sorted in; 0 = none.
    uint8_t order() const { return order_; }

private:
    friend PreparedPairs prepare_pairs(const Universe& u, DistanceEngine& engine, PairCache& cache,
                                       uint16_t start, int order, Progress& progress);
    std::vector<PortPair> pairs_;
    std::optional<ChangeCounts> built_from_;
    uint16_t transwarp_sector_ = 0;
    uint8_t order_ = 0;
};

// The trade class of a pair from its trades and what port_a sells (SF_SELLS_ bits).
uint8_t pair_trade_class(uint16_t trades, uint16_t sells_a);
// The name of what a pair trades, e.g. "Equipment and Organics".
const char* pair_trade_name(uint16_t trades);
// The factor of port a paired with port b over the traded products.
uint16_t pair_factor(const SectorRecord& a, const SectorRecord& b, uint16_t trades);
// Negative when pair a stands before pair b in the order, positive when after; pairs of the
// same two ports compare 0. transwarp: the ship has a transwarp drive (its jumps count).
int compare_pairs(const PortPair& a, const PortPair& b, int order, bool transwarp);
// How many pairs of the list have a trade class of at least 1, 2 and 3 (index 0 unused).
struct TradeClassCounts {
    int at_least[4];
};
TradeClassCounts count_trade_classes(std::span<const PortPair> pairs);

// Brings the cache up to date for a start sector and sorts it in the order: builds it when
// needed (refresh), sets distances, the transwarp fields (when the ship has a transwarp drive
// and the fields do not hold the plans for start; the progress follows the pairs and may stop
// them) and factors.
PreparedPairs prepare_pairs(const Universe& u, DistanceEngine& engine, PairCache& cache,
                            uint16_t start, int order, Progress& progress);
