/*
 * Resets the program state, then the scripted console, then the clock; the database variant
 * allocates only after that.
 */
#include "support/run_state.h"

#include "app/startup.h"
#include "database/dbfile.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

void fresh_run() {
    reset_run_state();
    script::reset();
    test_clock::reset();
}

void fresh_run_with_database() {
    fresh_run();
    MainDatabase = allocate_database();
    DatabaseModified = false;
}
