// Every test starts from a new run: the whole run state reset as the program does at its start
// (no Database, no files open, the default configuration, empty caches, ScreenRows 25), a
// clean scripted screen of the default size with no keys, and the clock at its default time.
// A fixture calls one of these in SetUp, and again where a test starts over inside itself.
#pragma once

// A new run with no Database allocated.
void fresh_run();
// A new run with a new main Database, unmodified, as the program holds one after creating it.
void fresh_run_with_database();
