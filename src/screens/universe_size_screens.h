// Setting the size of the open database's universe, from the Modify Database menu: the sysop of
// a game chooses it (100 to 30,000 sectors), and the database follows.
#pragma once
#include "database/outcome.h"

class Session;

// Shows the size and the last sector known, asks for the new size and a confirmation, and
// changes it when no fact is lost; a refusal names both sizes.
AfterCommand universe_size_command(Session& session);
