// The configuration as the user meets it: loaded and applied at start-up (a missing or bad file
// leaves the defaults, with a message), changed through the configuration menu, and offered for
// saving when that menu is left and at the end of the run; the first save of a run keeps the
// old file as ORBITEER.CFK. The block itself and its file are in database/config_file.h.
#pragma once
#include <cstdint>

#include "database/config_file.h"
#include "ui/file_dialogue.h"

// Reads the configuration file from ConfigDirectory, saying what it found; never stops the
// program.
void load_config();
// Puts the console settings of the block into effect.
void apply_config();
// Offers the changed block for saving.
SaveOutcome save_config();
// The configuration menu: 1 when leaving it attempted a save, else 0.
uint16_t config_menu();
// Resets the block to the defaults and forgets the file state.
void reset_config_state();
