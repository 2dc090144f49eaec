// The database summary: one screen of counts over all sectors, where the Stardock and the
// class 0 ports are, and the game and ship facts of the header.
#pragma once
#include <cstdint>

#include "database/outcome.h"

class Session;

// The report command: Pause, or Menu when the user abandoned the report.
AfterCommand database_summary(Session& session);
