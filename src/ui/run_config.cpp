#include "ui/run_config.h"

namespace {

Configuration RunConfig;

}  // namespace

Configuration& run_config() { return RunConfig; }

void reset_run_config() { RunConfig = Configuration{}; }
