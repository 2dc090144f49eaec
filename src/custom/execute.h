// The execution of custom reports: a stored report run from a start sector the user names. A
// sector or single-port report tests every sector against the report's criteria (filter.h),
// takes its distance from the start sector and, when transwarp is considered (the ship has a
// transwarp drive and the report asks for it), its transwarp plan, with a progress bar that
// ESC stops; the sectors found are sorted in the report's order and listed with the standard
// sector line. A paired-ports report lists the pairs of the paired-ports list that meet it.
// Output goes to the screen and, with "*" typed before the menu key, into a report file.
#pragma once
#include <cstdint>

#include "custom/report_set.h"
#include "navigation/distance.h"

// A sector found by a sector or single-port run.
struct CustomResultRow {
    uint16_t sector;       // 0 marks an empty row
    uint16_t lock_sector;  // from the transwarp plan; 0 = none
    uint8_t distance;      // hops from the start sector; 255 = unreachable
    uint8_t turns;         // from the transwarp plan; 255 = none
    uint8_t jump_hops;     // from the transwarp plan; 255 = none
};

// True when row a is listed before row b in the order of sector_sort (1 sector number,
// 2 distance, 3 turns, transwarp counting when considered; any other value: sector number).
// Empty rows come after every filled one.
bool result_row_before(const CustomResultRow& a, const CustomResultRow& b, uint8_t sector_sort,
                       bool transwarp);

// Runs a sector or single-port report from the start sector: 1 when it was listed or stopped
// with ESC, 0 when the user stopped it at a prompt or abandoned the report.
int run_sector_report(DistanceEngine& engine, const CustomReport& report, uint16_t start);
// Runs a paired-ports report from the start sector, with the same results.
int run_paired_report(DistanceEngine& engine, const CustomReport& report, uint16_t start);
