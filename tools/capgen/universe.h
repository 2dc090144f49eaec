// A synthetic universe of the game, made from a seed: the warps of every sector (mostly two-way,
// some one-way, a few dead-end tunnels and back doors into them), the ports with their classes,
// stock and percentages, the Stardock and the three class 0 ports, the player's deployed
// fighters and mines, the avoid list and the facts of the game status screen. The same seed
// gives the same universe on every machine and library: the random numbers come from
// std::mt19937, whose sequence is fixed, through our own range and shuffle functions.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "database/database.h"

// Random numbers with a fixed algorithm on top of std::mt19937 (the standard's distributions
// differ between library versions).
struct Rng {
    std::mt19937 engine;

    explicit Rng(uint32_t seed) : engine(seed) {}
    uint32_t next() { return uint32_t(engine()); }
    // A number from lo to hi, both included, every value equally likely.
    uint32_t range(uint32_t lo, uint32_t hi);
    // True with the given chance in percent.
    bool percent(uint32_t chance) { return range(0, 99) < chance; }
    // Fisher-Yates over the whole vector.
    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i)
            std::swap(items[i - 1], items[range(0, uint32_t(i - 1))]);
    }
};

inline constexpr int NO_PORT = -1;

struct UniverseSector {
    std::vector<uint16_t> warps;  // ascending, as the game lists them; 1 to 6
    bool explored = true;         // the game's sector listing shows its warps
    int port_class = NO_PORT;     // NO_PORT, or 0 to 9 (9 the Stardock)
    uint16_t quantity[3] = {};    // fuel ore, organics, equipment on hand
    uint8_t percent[3] = {};      // percent of capacity
    uint16_t fighters = 0;        // deployed fighters; 0 = none
    char fighter_mode = 0;        // 'D', 'O' or 'T' with fighters
    uint8_t mines = 0;            // deployed mines; 0 = none
    bool avoid = false;           // on the player's avoid list
};

// What the game's status screen says.
struct StatusFacts {
    int version_hundredths = 103;  // 103 = version 1.03
    bool registered = true;
    uint16_t days = 0;      // days the game has been running
    int stats_year = 2010;  // the statistics date, 2002 to 2020
    int stats_month = 1;
    int stats_day = 1;
    int stats_hour = 0;
    int stats_minute = 0;
    int stats_second = 0;
    uint8_t planets = 2;
    uint8_t citadel_pct = 0;  // at most the highest the planets allow
};

struct GeneratedUniverse {
    uint32_t seed = 0;
    std::vector<UniverseSector> sectors;  // [0] unused, then sectors 1 to the universe's count
    uint16_t stardock = 0;
    uint16_t class0[3] = {};                     // ascending; the first is sector 1
    std::vector<std::vector<uint16_t>> tunnels;  // each from the sector at the mouth inwards
    std::vector<uint16_t> avoids;                // ascending
    StatusFacts status;
};

// The universe of the seed with the given number of sectors (FEWEST_SECTORS to MOST_SECTORS):
// its counts of tunnels, one-way warps, back doors, fighters, mines and avoids grow with it. A
// universe of CLASSIC_SECTORS is the same for a seed whatever the version of the generator.
GeneratedUniverse make_universe(uint32_t seed, uint16_t sectors = CLASSIC_SECTORS);

// True when a port of the class sells the product (0 fuel ore, 1 organics, 2 equipment); class
// 8 and the Stardock buy all three.
bool port_sells(int port_class, int product);
// The statistics date as the status screen prints it after "Stats for ": 28 characters, the
// month's abbreviation at offsets 16 to 18, the day at 20 and 21, the year at 24 to 27.
std::string stats_date_text(const StatusFacts& status);
// The fewest-hops course from one sector to another, both ends included; empty when there is
// none.
std::vector<uint16_t> shortest_course(const GeneratedUniverse& universe, uint16_t from,
                                      uint16_t to);
