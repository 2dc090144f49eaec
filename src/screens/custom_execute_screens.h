// The "(E)xecute a report" command of the custom reports menu: the report choice of the run's
// book and the start sector (the dialogue), and the listing of the report's sectors or pairs
// for given answers (custom/execute.h computes them). Output goes to the screen and, with "*"
// typed before the menu key, into a report file.
#pragma once
#include <cstdint>

#include "custom/report_set.h"
#include "database/outcome.h"
#include "navigation/distance.h"

class Session;

// Runs a sector or single-port report from the start sector and lists its sectors, after the
// transwarp plans under a progress bar that ESC stops when transwarp is considered: Pause when it
// was listed or stopped with ESC, Menu when the user stopped it at a prompt or abandoned the
// report.
AfterCommand print_custom_sector_report(Session& session, DistanceEngine& engine,
                                        const CustomReport& report, uint16_t start);
// Runs a paired-ports report from the start sector with the run's pair list, with the same
// results.
AfterCommand print_custom_paired_report(Session& session, DistanceEngine& engine,
                                        const CustomReport& report, uint16_t start);
// Runs the report of whichever type from the start sector with the run's engine: the results
// above, Menu for a report of no known type.
AfterCommand print_custom_report(Session& session, const CustomReport& report, uint16_t start);

// Pause when the menu is to pause, Menu otherwise.
AfterCommand execute_custom_report(Session& session);
