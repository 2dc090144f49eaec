// The configuration as the user meets it: the messages of loading it at start-up (a missing or
// refused file leaves the defaults, with a message) and of putting it into effect, the
// configuration menu, and the question before saving a changed block when that menu is left
// and at the end of the run, with the first-save backup's messages.
#pragma once
#include <cstdint>

#include "database/config_file.h"
#include "database/outcome.h"
#include "ui/file_dialogue.h"

class Session;

// Reads the configuration file from c.directory, saying what it found; never stops the
// program.
void load_config(Configuration& c);
// Puts the console settings of the block into effect, saying so.
void apply_config(const Configuration& c);
// Offers the changed block for saving.
SaveOutcome save_config(Configuration& c);
// The configuration menu, on the run's configuration: Pause when leaving it attempted a save,
// else Menu.
AfterCommand config_menu(Session& session);
