// The port classes of the game: what a port of each class buys and sells of fuel ore, organics
// and equipment, as the type text the game's screens show ("BBS": buys fuel ore and organics,
// sells equipment). Class 0 (the Federation's ports) and 9 (the Stardock) trade everything;
// their texts say so in their own way.
#pragma once
#include <cstdint>

#include "database/database.h"

inline constexpr const char* PORT_TYPES[10] = {"HFS", "BBS", "BSB", "SBB", "SSB",
                                               "SBS", "BSS", "SSS", "BBB", "BBB"};

// The buy/sell pattern of a port class 0..9; "???" for any other.
constexpr const char* port_type_text(uint8_t port_class) {
    return port_class <= 9 ? PORT_TYPES[port_class] : "???";
}

// The sells bits (SF_SELLS_) of a port of the class: classes 1 to 8 as their type text spells
// them, none for class 0 and the Stardock.
constexpr uint16_t class_products(uint8_t port_class) {
    if (port_class < 1 || port_class > 8) return 0;
    const char* text = port_type_text(port_class);
    constexpr uint16_t BITS[3] = {SF_SELLS_FUEL, SF_SELLS_ORGANICS, SF_SELLS_EQUIPMENT};
    uint16_t products = 0;
    for (int k = 0; k < 3; ++k)
        if (text[k] == 'S') products = uint16_t(products | BITS[k]);
    return products;
}
