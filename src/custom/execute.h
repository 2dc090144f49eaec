// The execution of custom reports: a stored report run from a start sector. A sector or
// single-port report tests every sector against the report's criteria (filter.h), takes its
// distance from the start sector and, when transwarp is considered (the ship has a transwarp
// drive and the report asks for it), its transwarp plan, with a progress that may stop the run;
// the sectors found are sorted in the report's order. A paired-ports report picks the pairs of
// the paired-ports list that meet it, in the report's order of pairs.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "custom/report_set.h"
#include "database/outcome.h"
#include "database/progress.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "ports/pairs.h"

// A sector found by a sector or single-port run.
struct CustomResultRow {
    uint16_t sector;       // 0 marks an empty row
    uint16_t lock_sector;  // from the transwarp plan; 0 = none
    uint16_t distance;     // hops from the start sector; UNREACHABLE = unreachable
    uint16_t turns;        // from the transwarp plan; UNREACHABLE = none
    uint16_t jump_hops;    // from the transwarp plan; UNREACHABLE = none
};

// True when row a is listed before row b in the order of sector_sort (1 sector number,
// 2 distance, 3 turns, transwarp counting when considered; any other value: sector number).
// Empty rows come after every filled one.
bool result_row_before(const CustomResultRow& a, const CustomResultRow& b, uint8_t sector_sort,
                       bool transwarp);

// True when a sector run of the report considers transwarp: the ship has a transwarp drive and
// the report asks for it.
bool report_considers_transwarp(const Universe& u, const CustomReport& report);

// The sectors of a sector or single-port run.
struct SectorRun {
    Ended ended;     // Done, or Stopped when the progress asked to stop the transwarp plans
    bool transwarp;  // transwarp was considered
    std::vector<CustomResultRow> rows;  // in the report's order; empty unless Done
};

// Every sector that passes the report's criteria and lies within its distances from start
// (its transwarp turns counting for the maximum when transwarp is considered), sorted in the
// report's order. With transwarp considered the progress follows the sectors from 0 to 100.
// A maximum of NO_MAXIMUM_TURNS lets every distance through, an unknown one included.
SectorRun find_report_sectors(const Universe& u, DistanceEngine& engine, const CustomReport& report,
                              uint16_t start, Progress& progress);

// The order of the pair list for a paired-ports report: its stored order, or by port for an
// order the list does not know (a file from elsewhere).
int report_pair_order(const CustomReport& report);
// The pairs of the list, prepared from the start sector, that meet the report, in the list's
// order.
std::vector<PortPair> report_pairs(const Universe& u, const CustomReport& report,
                                   std::span<const PortPair> pairs);
