// Every test starts from a new run: a new session (an empty main Database, unmodified, the
// default configuration, empty caches, no paths) made the run's, the kit's page and report file
// afresh (screen().rows 25), a clean scripted screen of the default size with no keys, and the
// clock at its default time. A fixture calls one of these in SetUp, and again where a test
// starts over inside itself.
#pragma once

void fresh_run();
// A new session made the run's, the console and the clock left as they are.
void new_test_session();
// The same: a session always holds a main Database, as the program holds one after creating it.
void fresh_run_with_database();
