// Space lanes: the shortest routes between the Stardock and the class 0 ports, and the sectors
// that lie on them.
#pragma once
#include <cstdint>

// With report set, the "(S)pace Lanes" command; with report clear, recomputes the lanes
// quietly and corrects the SF_SPACE_LANE flags (when the Modify Database menu is left).
uint16_t space_lanes(bool report);
uint16_t space_lanes_command();
// Brings the dead-end facts and the space lanes up to date after the database was changed, as
// leaving the Modify Database menu does.
void update_derived_facts();
