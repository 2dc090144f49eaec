// The sector reports: nearest sectors and ports of a kind, unexplored clusters, unknown
// sectors, and the full report on one sector. Each command returns Pause when its report was
// completed and Menu when the user gave sector 0, quit at the report file dialogue or stopped
// the report.
#pragma once
#include <cstdint>

#include "database/outcome.h"
#include "navigation/sector_reports.h"

class Session;

// The report of the sectors of a kind nearest to origin (1..sector_count()), with its first line
// naming the origin, or "None were found.": Pause when completed, Menu when abandoned. Asks nothing.
AfterCommand print_nearest_report(Session& session, SectorKind kind, uint16_t origin);
// The title of that report, e.g. "Nearest Ports".
const char* nearest_report_title(SectorKind kind);

// The sectors with warps into unexplored sectors, from origin (or the remark that there are
// none, before the report): Pause when completed or remarked, Menu when abandoned. Asks nothing.
AfterCommand print_unexplored_clusters_report(Session& session, uint16_t origin);
// The full report on one sector: Pause when completed, Menu when abandoned. Asks nothing.
AfterCommand print_full_sector_report(Session& session, uint16_t sector);

AfterCommand nearest_sectors_command(Session& session);       // Sector Reports, N
AfterCommand unexplored_sectors_command(Session& session);    // Sector Reports, U
AfterCommand without_warps_command(Session& session);         // Sector Reports, W
AfterCommand nearest_ports_command(Session& session);         // Port Reports, N
AfterCommand unknown_status_ports_command(Session& session);  // Port Reports, U
AfterCommand unexplored_clusters_command(Session& session);   // Sector Reports, X
AfterCommand unknown_sectors_command(Session& session);       // Sector Reports, K (asks nothing)
AfterCommand full_sector_report_command(Session& session);    // Sector Reports, F
