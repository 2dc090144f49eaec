// Every test starts from a new run: a new session (an empty main Database, unmodified, the
// default configuration, empty caches, no paths) made the run's, the kit's page and report file
// afresh (screen().rows 25), a clean scripted screen of the default size with no keys, and the
// clock at its default time. A fixture calls one of these in SetUp, and again where a test
// starts over inside itself.
#pragma once
#include <cstdint>

#include "database/outcome.h"

void fresh_run();
// A new session made the run's, the console and the clock left as they are.
void new_test_session();
// The same: a session always holds a main Database, as the program holds one after creating it.
void fresh_run_with_database();

// A command's ending as the tables of the tests write it: 1 when the menu pauses after it, 0 when
// it goes straight back.
inline uint16_t pause_flag(AfterCommand after) { return after == AfterCommand::Pause ? 1 : 0; }
