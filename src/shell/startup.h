// The run of the program: the greeting, the database file name dialogue, creating or loading the
// one Database, the top-level menu, and the saves at the end. run_program returns the exit
// code (0 after a normal end, 1 when the user declines to create a missing database, 3 after a
// fatal start-up error) and resets every module first, so one process can run many sessions.
#pragma once
#include <cstdint>
#include <string>

inline constexpr float PROGRAM_VERSION = 1.10f;
inline constexpr size_t PATH_EDIT_LIMIT = 79;  // characters the file name prompts accept

extern std::string DatabasePath;       // upper-case final part, extension ".DAT"
extern std::string LogPath;            // DatabasePath with ".LOG"
extern std::string CustomReportsPath;  // DatabasePath with ".CUS"
extern std::string ConfigDirectory;    // directory of the configuration file, ends in '/'
extern bool DesqviewPresent;           // never set on this platform
extern uint16_t ScreenRows;            // bottom row of the text window

int run_program(int argc, char** argv);
