// The database summary: one screen of counts over all sectors, where the Stardock and the
// class 0 ports are, and the game and ship facts of the header.
#pragma once
#include <cstdint>

// The report command: 1 (the menu pauses), or 0 when the user abandoned the report.
uint16_t database_summary();
