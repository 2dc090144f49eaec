// The closest place to buy cargo holds, fighters and shields: the Stardock and the first three
// class 0 ports compared from a chosen sector, by the hops there and back and, when the ship has
// a transwarp drive and fighters are deployed, by the best transwarp jump to each. An
// unregistered game cannot use the Stardock; then only the class 0 ports are compared.
#pragma once
#include <cstdint>

#include "navigation/distance.h"

// The "(0) Closest place to buy class 0 items." command: 1 when the report was completed, 0
// when the user gave sector 0, quit or abandoned it.
uint16_t class0_supply_command(DistanceEngine& engine);
