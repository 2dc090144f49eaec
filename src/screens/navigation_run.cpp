/*
 * Creates one distance engine on first use and shares it by reference.
 */
#include "screens/navigation_run.h"

DistanceEngine& run_distances() {
    static DistanceEngine engine;
    return engine;
}

void reset_run_distances() { run_distances().forget(); }
