// A scratch setting for the port reports: the empty universe of the sector reports (no warps,
// ports or notes), builders for ports of a class with their stock, the ship's transwarp drive
// and deployed fighters, and the Port Reports menu to run the commands in.
#pragma once
#include "navigation/sector_reports_fixture.h"

#include <initializer_list>
#include <string>

#include "ports/pairs.h"
#include "screens/port_screens.h"
#include "session/session.h"
#include "ui/menu.h"

inline const MenuEntry PORT_REPORTS_MENU[] = {
    {'P', paired_ports_command, "* (P)aired ports"},
    {'B', busted_ports_command, "* (B)usted ports"},
    {'0', class0_supply_command, "* (0) Closest place to buy class 0 items."},
    {'Q', nullptr, "  (Q)uit this menu"},
    {0, nullptr, nullptr},
};

// What a port of each class sells (SF_SELLS_ bits): class 1 "BBS" sells equipment, class 7
// "SSS" everything, classes 0, 8 and 9 nothing.
inline uint16_t class_sells(uint8_t port_class) {
    const uint16_t table[10] = {0, 4, 2, 1, 3, 5, 6, 7, 0, 0};
    return port_class <= 9 ? table[port_class] : 0;
}

struct Stock {
    uint16_t fuel, organics, equipment;
};

class PortsTest : public SectorReportTest {
public:
    // A port of the class whose stock is known (all quantities 1000 unless given).
    void port(uint16_t s, uint8_t port_class, Stock stock = {1000, 1000, 1000}) {
        SectorRecord& r = sector(s);
        r.flags = uint16_t((r.flags & ~0x1F) | SF_PORT | SF_PORT_KNOWN | class_sells(port_class));
        r.port_class = port_class;
        r.fuel_qty = stock.fuel;
        r.organics_qty = stock.organics;
        r.equipment_qty = stock.equipment;
    }
    // Fighters deployed in the sectors (defensive), and the summary's note that there are some.
    void deploy(std::initializer_list<uint16_t> sectors) {
        for (uint16_t s : sectors) {
            sector(s).fighters = 10;
            sector(s).fighter_mode = 'D';
        }
        summary_record(active_session().image()).fighters = sectors.size() ? 1 : 0;
    }
    void transwarp_drive(bool on) {
        uint16_t& flags = active_session().image().header.ship_flags;
        flags = on ? uint16_t(flags | SHIP_TRANSWARP) : uint16_t(flags & ~SHIP_TRANSWARP);
    }
    // The universe was changed by hand: what a writer of the database would tell its users.
    void changed() {
        derive_one_way();
        main_universe().changed(CHANGE_ALL);
        main_universe().saved();
    }
    // Runs the keys in the Port Reports menu, which the script must leave with Q. Each part
    // after the first is typed only once the program waits for a key (the transwarp
    // computation reads the keys waiting while it works).
    void run_port_menu(std::initializer_list<std::string> parts) {
        bool first = true;
        for (const std::string& part : parts) {
            if (!first) script::hold();
            script::keys(part);
            first = false;
        }
        run_menu(active_session(), "Port Reports Menu:", PORT_REPORTS_MENU);
        EXPECT_EQ(script::pending(), 0) << "keys left over";
    }
};
