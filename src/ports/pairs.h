// Paired ports: every two neighbouring ports that each buy something the other sells, what
// they can trade, an estimate of the profit of shuttling between them (the factor), their
// distance from the player's position and, for a ship with a transwarp drive, the best jump
// towards them. The list is built from the warps and ports alone and kept: it remembers the
// change counts (database.h) of warps, ports, fighters and avoids it was built from and is
// built again when one of them moved. The transwarp fields are kept for one start sector.
// Distances and factors are computed again, and the list sorted again, at every use.
#pragma once
#include <cstdint>

#include "database/database.h"
#include "navigation/distance.h"

// Pairs the list holds; a universe with more is reported and cut to the first ones.
inline constexpr int MAX_PAIRS = 133;

struct PortPair {
    uint16_t port_a;       // the lower-numbered sector of the pair
    uint16_t port_b;       // the higher-numbered sector
    uint16_t trades;       // products traded, as SF_SELLS_ bits: those exactly one port sells
    uint8_t trade_class;   // 1 no equipment, 2 equipment against fuel ore, 3 against organics
    uint8_t distance;      // fewer hops from the start sector to either port; 255 = neither
    uint16_t lock_sector;  // the better transwarp plan to the two ports: its lock, 0 = none
    uint8_t turns;         // its turns; 255 = none
    uint8_t jump_hops;     // its jump length; 255 = unknown
    uint16_t factor;       // profit estimate (65535 at most); 0 when a port's stock is unknown
};

// The orders of the list; any other value orders by port_a.
enum PairOrder : uint8_t {
    PAIRS_BY_PORT = 1,
    PAIRS_BY_DISTANCE = 2,  // nearest first; with a transwarp drive a jump may make a pair near
    PAIRS_BY_FACTOR = 3,    // highest factor first
};

struct PairList {
    PortPair pairs[MAX_PAIRS];
    int count = -1;                 // pairs in use; -1 = not built
    uint16_t transwarp_sector = 0;  // start sector of the transwarp fields; 0 = none
    uint8_t order = 0;              // the order the list was last sorted in; 0 = none
};

// The one pair list of the run.
extern PairList PairedPorts;

// The trade class of a pair from its trades and what port_a sells (SF_SELLS_ bits).
uint8_t pair_trade_class(uint16_t trades, uint16_t sells_a);
// The name of what a pair trades, e.g. "Equipment and Organics".
const char* pair_trade_name(uint16_t trades);
// The factor of port a paired with port b over the traded products.
uint16_t pair_factor(const SectorRecord& a, const SectorRecord& b, uint16_t trades);
// Negative when pair a stands before pair b in the order, positive when after; pairs of the
// same two ports compare 0. transwarp: the ship has a transwarp drive (its jumps count).
int compare_pairs(const PortPair& a, const PortPair& b, int order, bool transwarp);

// Brings the list up to date for a start sector and sorts it in the order: builds it when
// needed, sets distances, the transwarp fields (when the ship has a transwarp drive; with a
// progress bar, ESC stops) and factors. 0, or -1 when the user stopped it with ESC.
int prepare_pairs(DistanceEngine& engine, uint16_t start, int order);
// Writes pair index of the list as a report entry: 1, or 0 when the user abandoned the report.
int print_pair_entry(int index);
// Forgets the list (and its transwarp fields): the next use builds it again.
void invalidate_paired_ports();
// The "(P)aired ports" command.
uint16_t paired_ports_command(DistanceEngine& engine);
