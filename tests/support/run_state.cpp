/*
 * Keeps the current test's OwnRun in one file-wide optional; fresh_run replaces it, then resets
 * the scripted console and the clock.
 */
#include "support/run_state.h"

#include <optional>

#include "app/startup.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace {

// The run of the test in progress.
std::optional<OwnRun> TestRun;

}  // namespace

void new_test_session() {
    TestRun.reset();
    TestRun.emplace();
}

void fresh_run() {
    new_test_session();
    script::reset();
    test_clock::reset();
}

void fresh_run_with_database() { fresh_run(); }
