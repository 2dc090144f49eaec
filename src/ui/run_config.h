// The configuration of the run while no session object holds it: the screens load, change and
// save it here, and the kit reads its settings (hot keys, the log file mode, the lines under
// DESQview) from it.
#pragma once
#include "database/config_file.h"

// The run's configuration.
Configuration& run_config();
// Gives the run a new configuration: the defaults, no directory, no file, nothing to back up.
void reset_run_config();
