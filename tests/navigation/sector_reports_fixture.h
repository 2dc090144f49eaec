// A scratch setting for the sector reports: an empty universe (every sector unexplored, without
// warps, ports or notes) that a test fills by hand or from a generated universe, the report
// file beside a scratch database path, and helpers that run a command with a key script.
#pragma once
#include "navigation/navigation_fixture.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "app/startup.h"
#include "capgen/universe.h"
#include "config/config.h"
#include "database/dbfile.h"
#include "navigation/distance.h"
#include "platform/files.h"
#include "screens/sector_report_screens.h"
#include "support/scripted_console.h"
#include "support/test_dirs.h"
#include "ui/menu.h"
#include "ui/report.h"
#include "ui/screen.h"

inline const std::string ENTER = "\r";

// The reports as the menus offer them, so that "*", the partial mark and the pause work as
// they do for the user.
inline const MenuEntry SECTOR_REPORTS_MENU[] = {
    {'F', full_sector_report_command, "* (F)ull report on a sector"},
    {'N', nearest_sectors_command, "* (N)earest sectors"},
    {'U', unexplored_sectors_command, "* (U)nexplored sectors"},
    {'X', unexplored_clusters_command, "* Une(x)plored clusters"},
    {'K', unknown_sectors_command, "* Un(k)nown sectors"},
    {'W', without_warps_command, "* (W)ithout warps"},
    {'P', nearest_ports_command, "* Nearest (p)orts"},
    {'S', unknown_status_ports_command, "* Unknown (s)tatus ports"},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

class SectorReportTest : public NavigationTest {
protected:
    void SetUp() override {
        NavigationTest::SetUp();
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s)
            std::memset(&sector(s), 0, sizeof(SectorRecord));
        active_session().paths.log = dir.file("GAME.LOG");
    }

    void note(uint16_t s, const std::string& text) { active_session().notes().slot[s] = text; }

    // The universe as a database that saw all of it: explored sectors with their warps, every
    // port but the class 0 ones with its trading status, the fighters, mines and avoids.
    void load_universe(const GeneratedUniverse& u) {
        for (uint16_t s = 1; s <= CLASSIC_SECTORS; ++s) {
            const UniverseSector& g = u.sectors[s];
            SectorRecord& r = sector(s);
            std::memset(&r, 0, sizeof r);
            if (g.explored) {
                for (size_t k = 0; k < g.warps.size(); ++k) r.warps[k] = g.warps[k];
                r.warp_count = uint8_t(g.warps.size());
                r.flags |= SF_EXPLORED;
            }
            if (g.port_class != NO_PORT) {
                r.flags |= SF_PORT;
                r.port_class = uint8_t(g.port_class);
                if (g.port_class != 0) {
                    r.flags |= SF_PORT_KNOWN;
                    const uint16_t sells[3] = {SF_SELLS_FUEL, SF_SELLS_ORGANICS,
                                               SF_SELLS_EQUIPMENT};
                    for (int p = 0; p < 3; ++p)
                        if (port_sells(g.port_class, p)) r.flags |= sells[p];
                    r.fuel_qty = g.quantity[0];
                    r.organics_qty = g.quantity[1];
                    r.equipment_qty = g.quantity[2];
                    r.fuel_pct = g.percent[0];
                    r.organics_pct = g.percent[1];
                    r.equipment_pct = g.percent[2];
                }
            }
            if (s == u.stardock) r.flags |= SF_STARDOCK;
            r.fighters = g.fighters;
            r.fighter_mode = g.fighter_mode;
            r.mines = g.mines;
            if (g.avoid) r.flags |= SF_AVOID;
        }
        derive_one_way();
    }

    // Runs one command with the keys and returns its result.
    uint16_t run(AfterCommand (*command)(Session&), const std::string& keys) {
        script::keys(keys);
        screen().continuous = false;
        uint16_t result = pause_flag(command(active_session()));
        end_report(true);
        EXPECT_EQ(script::pending(), 0) << "keys left over";
        return result;
    }
    // Runs the keys in the test menu; the script must end by leaving it.
    void run_menu_keys(const std::string& keys) {
        script::keys(keys);
        run_menu(active_session(), "Sector Reports Menu:", SECTOR_REPORTS_MENU);
        EXPECT_EQ(script::pending(), 0) << "keys left over";
    }
    // The screen's transcript from the line after the sector prompt, without "\r".
    static std::string after_prompt() {
        std::string t = script::transcript_plain();
        size_t at = t.find("Enter sector number or 0 to abort [0]: ");
        if (at == std::string::npos) return t;
        return t.substr(t.find('\n', at) + 1);
    }
    // The report file's header as written for a report with this title and sector (0: none).
    std::string file_header(const std::string& title, uint16_t s) const {
        std::string h = "DATABASE:  " + active_session().paths.database + "\n  REPORT:  " + title +
                        "\n    TIME:  Mon Mar 15 1993 02:05 PM\n";
        if (s) h += "  SECTOR:  " + std::to_string(s) + "\n";
        return h;
    }
    std::string report_file() const { return read_file_text(dir.file("GAME.RPT")); }
    bool report_file_exists() const { return file_exists(dir.file("GAME.RPT")); }
};

// How often text occurs in within.
inline int occurrences(const std::string& within, const std::string& text) {
    int n = 0;
    for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + 1))
        ++n;
    return n;
}
