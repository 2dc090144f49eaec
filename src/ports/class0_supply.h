// The closest place to buy cargo holds, fighters and shields: the Stardock and the first three
// class 0 ports compared from a chosen sector, by the hops there and back and, when the ship has
// a transwarp drive and fighters are deployed, by the best transwarp jump to each. An
// unregistered game cannot use the Stardock; then only the class 0 ports are compared.
#pragma once
#include <cstdint>

#include "database/universe.h"
#include "navigation/distance.h"

// The place of the Stardock among the places compared; 1 to 3 hold the class 0 ports.
inline constexpr int STARDOCK_PLACE = 0;
inline constexpr int SUPPLY_PLACES = 4;  // the Stardock and three class 0 ports
inline constexpr int CLASS0_PORTS = 3;

// A place to buy class 0 items and the ways to it from the chosen sector.
struct SupplyPlace {
    uint16_t sector = 0;               // 0 = not known
    bool stardock = false;             // the sector claims the Stardock
    uint16_t to = UNREACHABLE;         // hops from the chosen sector
    uint16_t from = UNREACHABLE;       // hops back to the chosen sector
    uint16_t lock = 0;                 // the transwarp plan to it: its lock,
    uint16_t turns = UNREACHABLE;      // its turns,
    uint16_t jump_hops = UNREACHABLE;  // its jump length
};

// The comparison from one sector.
struct Class0Supply {
    bool registered = false;  // the game is registered: the Stardock can be used
    int class0_known = 0;     // class 0 ports whose location is known (three at most)
    // Place 0 the Stardock (the highest-numbered sector that claims it, unless the game is not
    // registered), places 1 to 3 the first three class 0 ports in ascending order.
    SupplyPlace places[SUPPLY_PLACES];
    bool no_fighters = false;      // the ship has a transwarp drive but no fighters are deployed
    bool transwarp = false;        // the places were compared by transwarp too
    int answer = STARDOCK_PLACE;   // the closest place
    bool by_jump = false;          // reached by a jump, which needs fewer turns than the warps
    uint16_t turns = UNREACHABLE;  // the turns to the closest place; UNREACHABLE = no way known

    // No place to buy the items is known at all.
    bool none_known() const { return places[STARDOCK_PLACE].sector == 0 && class0_known == 0; }
};

// Compares the places from the start sector (nothing is computed when none is known).
Class0Supply compare_class0_supply(const Universe& u, DistanceEngine& engine, uint16_t start);
