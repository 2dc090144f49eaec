// The strip menu (editing/strip.h): the two choices, busted dates and which notes, and the
// creation of the stripped copy under a name the user gives.
#pragma once
#include <cstdint>

#include "database/outcome.h"

class Session;

// The strip menu: the two choices, and the creation of the copy; Menu when the user quits it.
AfterCommand strip_command(Session& session);
