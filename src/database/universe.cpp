/*
 * Keeps the change counts and the modified mark by which derived data and saving notice a change.
 */
#include "database/universe.h"

void Universe::changed(unsigned kinds) {
    if (kinds == CHANGE_NONE) return;
    *modified_ = true;
    if (kinds & CHANGE_WARPS) {
        invalidate_dead_ends();
        ++counts_->warps;
    }
    if (kinds & CHANGE_PORTS) ++counts_->ports;
    if (kinds & CHANGE_FIGHTERS) ++counts_->fighters;
    if (kinds & CHANGE_MINES) ++counts_->mines;
    if (kinds & CHANGE_AVOIDS) ++counts_->avoids;
}

void Universe::replaced() {
    ++counts_->warps;
    ++counts_->ports;
    ++counts_->fighters;
    ++counts_->mines;
    ++counts_->avoids;
}

void Universe::resize(uint16_t sectors) {
    // One element more than there are sectors: numbers start at 1, and the flags of record 0 hold
    // the dead-end mark.
    image_->sectors.resize(sectors + size_t(1));
    notes_->slot.resize(sectors + size_t(1));
    image_->header.sector_count = sectors;
    image_->header.format_version =
        sectors == CLASSIC_SECTORS ? FORMAT_VERSION : SIZED_FORMAT_VERSION;
    // Includes the warp kind, so the dead-end facts go out of date too.
    changed(CHANGE_ALL);
}
