// The configuration of a run as the program changes it: the file found at start-up (a missing
// or refused one leaves the defaults), the settings switched or set (each change marks the
// configuration modified), what the settings put into effect on the console, and the write of
// a changed block; the first save of a run keeps the old file as ORBITEER.CFK. The block and
// its file are in database/config_file.h; the messages, the menu and the question before a save
// are the screens'. No setting depends on the size of a universe.
#pragma once
#include <cstdint>
#include <string>

#include "database/config_file.h"
#include "database/dbfile.h"

// The settings that are switched on and off.
enum class ConfigSwitch : uint8_t { HotKeys, DirectWrites, LogAppend };

// The configuration file's path in the directory: ORBITEER.CFG.
std::string config_file_path(const std::string& directory);
// Reads the configuration file of c.directory into c: its path, the block read (the defaults
// when the file is missing or refused), nothing modified. A file that could be opened, even a
// refused one, is backed up at the first save. Returns what the reading found.
ConfigReadResult load_configuration(Configuration& c);

// True when the switch is on: any byte other than 0 counts as on.
bool switch_on(const ConfigBlock& block, ConfigSwitch which);
// Turns the switch over (stored as 0 or 1) and marks the configuration modified.
void toggle_switch(Configuration& c, ConfigSwitch which);
// Sets the lines under DESQview (0 = Auto); true, with the configuration marked modified, when
// that changed them.
bool set_dv_lines(Configuration& c, uint8_t lines);
// Sets the video driver and mode and marks the configuration modified.
void set_video(Configuration& c, int16_t driver, int16_t mode);

// What the settings put into effect on the console when the run starts.
struct ConsoleEffect {
    uint8_t desqview_rows = 0;   // the window's rows under DESQview; 0 = as measured
    bool direct_writes = false;  // direct screen writes (never under DESQview)
};
ConsoleEffect console_effect(const ConfigBlock& block, bool desqview);

// Writes c's block to c.path, making the configuration directory first when it is missing.
WriteResult write_configuration(const Configuration& c);
