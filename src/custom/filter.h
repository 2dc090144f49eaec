// The criteria of a custom report: which sectors a stored report picks, and which pairs of the
// paired-ports list a paired-ports report lists. Pure tests over a universe and a CustomReport;
// the execution of the reports (execute.h) applies them.
#pragma once
#include <cstdint>

#include "custom/report_set.h"
#include "database/universe.h"
#include "ports/pairs.h"

// True when a distance or a number of turns lies within the report's maximum: every count does,
// an unknown one included, when the report has none (NO_MAXIMUM_TURNS).
bool within_max_turns(const CustomReport& report, uint16_t hops);
// True when the sector meets the report's attribute, fighter, mine and dead-end criteria, and,
// for a single-port report, its busted-date, port-status and product-limit criteria.
bool sector_passes(const Universe& u, const CustomReport& report, uint16_t sector);
// True when a pair of the paired-ports list meets a paired-ports report: its trade class, its
// factor, its distance within the report's bounds (its transwarp turns count for the maximum
// when the ship has a transwarp drive), and either of its two sectors passing the sector test.
bool pair_passes(const Universe& u, const CustomReport& report, const PortPair& pair,
                 bool ship_transwarp);
