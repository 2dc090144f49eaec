// A scratch setting for navigation tests: a new run with a fresh main Database and no pauses,
// and builders for small universes whose answers can be checked by hand.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>

#include "app/startup.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/engine_table.h"
#include "session/session.h"
#include "support/run_state.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/pager.h"
#include "ui/report.h"
#include "ui/screen.h"

class NavigationTest : public ::testing::Test {
public:
    TempDir dir;
    void SetUp() override {
        fresh_run_with_database();
        screen().rows = UINT16_MAX;  // no pages unless a test wants them
        active_session().paths.database = dir.file("GAME.DAT");
    }
    void TearDown() override { fresh_run(); }
    // The record of sector s, to be changed in any way. The change is counted as one of every
    // kind, so that derived data (distances, paired ports) is computed again; a universe built
    // by hand stands as a loaded one would, neither modified nor with its dead-end facts out of
    // date.
    SectorRecord& sector(uint16_t s) {
        const bool modified = main_universe().modified();
        const bool dead_ends = dead_ends_valid(active_session().image());
        SectorRecord& r = main_universe().edit(s, CHANGE_ALL);
        if (!modified) main_universe().saved();
        if (dead_ends) summary_record(active_session().image()).flags |= SF_DEAD_END;
        return r;
    }
    // The record of sector s, to be read.
    const SectorRecord& record(uint16_t s) const { return active_session().image().sectors[s]; }
    // A warp from one sector to another, which makes the first explored.
    void add_warp(uint16_t from, uint16_t to) {
        SectorRecord& r = sector(from);
        r.warps[r.warp_count++] = to;
        r.flags |= SF_EXPLORED;
    }
    void link(uint16_t a, uint16_t b) {
        add_warp(a, b);
        add_warp(b, a);
    }
    // An explored sector with exactly these warps, in this order.
    void warps(uint16_t s, std::initializer_list<uint16_t> list) {
        SectorRecord& r = sector(s);
        for (uint16_t& w : r.warps) w = 0;
        uint8_t k = 0;
        for (uint16_t w : list) r.warps[k++] = w;
        r.warp_count = k;
        r.flags |= SF_EXPLORED;
    }
    // Two-way warps first - first+1 - ... - last.
    void chain(uint16_t first, uint16_t last) {
        for (uint16_t s = first; s < last; ++s) link(s, s + 1);
    }
    // The one-way facts the dead-end determination keeps: a warp whose target does not list
    // its sector back is one-way, and its target is a back door.
    void derive_one_way() {
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) sector(s).flags &= uint16_t(~SF_BACK_DOOR);
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            SectorRecord& r = sector(s);
            r.one_way_mask = 0;
            for (int m = 0; m < r.warp_count; ++m) {
                SectorRecord& w = sector(r.warps[m]);
                bool back = false;
                for (int k = 0; k < w.warp_count; ++k) back |= w.warps[k] == s;
                if (!back) {
                    r.one_way_mask |= uint8_t(1u << m);
                    w.flags |= SF_BACK_DOOR;
                }
            }
        }
    }
};
