// The sector reports: nearest sectors and ports of a kind, unexplored clusters, unknown
// sectors, and the full report on one sector. Each command returns 1 when its report was
// completed (the menu pauses) and 0 when the user gave sector 0, quit at the report file
// dialogue or stopped the report.
#pragma once
#include <cstdint>

#include "navigation/sector_reports.h"

// The report of the sectors of a kind nearest to origin (1..SECTOR_COUNT), with its first line
// naming the origin, or "None were found.": 1 when completed, 0 when abandoned. Asks nothing.
uint16_t print_nearest_report(SectorKind kind, uint16_t origin);

uint16_t nearest_sectors_command();       // Sector Reports, N
uint16_t unexplored_sectors_command();    // Sector Reports, U
uint16_t without_warps_command();         // Sector Reports, W
uint16_t nearest_ports_command();         // Port Reports, N
uint16_t unknown_status_ports_command();  // Port Reports, U
uint16_t unexplored_clusters_command();   // Sector Reports, X
uint16_t unknown_sectors_command();       // Sector Reports, K
uint16_t full_sector_report_command();    // Sector Reports, F
