// The port report screens: the paired ports (the pair list of the run, its transwarp plans with
// the progress bar and ESC, the choice of trades and the entries), the busted ports and the
// closest place to buy class 0 items. Each command is its dialogue (the start sector, the
// trades) and a print function that writes the report for given answers.
#pragma once
#include <cstdint>

#include "database/outcome.h"
#include "navigation/distance.h"
#include "ports/pairs.h"
#include "session/session.h"

// Brings the run's pair list up to date for the start sector in the order, on the screen: the
// message of a universe with more pairs than the list holds, then, for a ship with a transwarp
// drive, "Transwarp information is OK." or the transwarp plans under a progress bar that ESC
// stops ("Detected ESC, aborting."). Done, or Stopped by ESC.
Ended prepare_run_pairs(Session& session, DistanceEngine& engine, uint16_t start, int order);
// Writes a pair as a report entry (a page of 7 lines): Stop when the user abandoned the report.
Flow print_pair_entry(Session& session, const PortPair& pair);
// The choice of trades with the number of pairs of each (the prompt is the dialogue's).
void show_pair_trade_choices(std::span<const PortPair> pairs);
// The paired ports report from start for the pairs of trade class `level` (1 to 3) and more,
// from the run's pair list as last prepared: Pause when completed, Menu when abandoned.
AfterCommand print_paired_ports_report(Session& session, uint16_t start, int level);
// The title of that report for the level, e.g. "Paired Ports, Match all trades".
const char* paired_ports_title(int level);
// The "(P)aired ports" command: the start sector, the list, the choice of trades, the report.
AfterCommand paired_ports_command(Session& session);

// The closest place to buy class 0 items from start: Pause when completed, Menu when abandoned.
AfterCommand print_class0_supply_report(Session& session, uint16_t start);
// The "(0) Closest place to buy class 0 items." command: Pause when the report was completed, Menu
// when the user gave sector 0, quit or abandoned it.
AfterCommand class0_supply_command(Session& session);

// The busted ports report (it asks nothing): Pause when completed, Menu when abandoned.
AfterCommand print_busted_ports_report(Session& session);
// The "(B)usted ports" command.
AfterCommand busted_ports_command(Session& session);
