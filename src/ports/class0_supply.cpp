#include "ports/class0_supply.h"

#include <string>

#include "database/database.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ui/prompts.h"
#include "ui/report.h"

namespace {

// A place to buy class 0 items and the ways to it from the chosen sector.
struct Candidate {
    uint16_t sector = 0;              // 0 = not known
    uint8_t to = UNREACHABLE;         // hops from the chosen sector
    uint8_t from = UNREACHABLE;       // hops back to the chosen sector
    uint16_t lock = 0;                // the transwarp plan to it: its lock,
    uint8_t turns = UNREACHABLE;      // its turns,
    uint8_t jump_hops = UNREACHABLE;  // its jump length
};

constexpr int STARDOCK_ROW = 0;
constexpr int CANDIDATES = 4;  // the Stardock and three class 0 ports
constexpr int CLASS0_PORTS = 3;

// Row 0 the Stardock (the highest-numbered sector that claims it), unless the game is not
// registered: an unregistered game cannot use it. Rows 1 to 3 the first three class 0 ports in
// ascending order. Returns how many class 0 ports were found.
int find_candidates(Candidate rows[CANDIDATES], bool stardock_usable) {
    int class0 = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const SectorRecord& r = MainDatabase->sectors[s];
        if (stardock_usable && (r.flags & SF_STARDOCK)) rows[STARDOCK_ROW].sector = s;
        if ((r.flags & SF_PORT) && r.port_class == 0 && class0 < CLASS0_PORTS)
            rows[1 + class0++].sector = s;
    }
    return class0;
}

std::string hops_column(uint8_t hops, const char* unknown, const char* format) {
    return hops == UNREACHABLE ? std::string(unknown) : format_text(format, int(hops));
}

int write_heading(bool transwarp) {
    std::string heading = "\r\n                       Distance";
    if (transwarp) heading += "    ----  Transwarp  ----";
    heading += "\r\n   Port     Sector     To  From";
    if (transwarp) heading += "    Fighter   Turns  Hops";
    heading += "\r\n --------   ------     --  ----";
    if (transwarp) heading += "    -------   -----  ----";
    heading += "\r\n";
    con_text_color(WHITE);
    int r = report_write(heading);
    con_text_color(LIGHTGRAY);
    return r;
}

int write_row(const Candidate& row, bool transwarp) {
    const bool stardock = MainDatabase->sectors[row.sector].flags & SF_STARDOCK;
    if (int r = report_write(stardock ? " Stardock" : " Class 0 ")) return r;
    std::string line = format_text("    %4u      ", unsigned(row.sector));
    line += hops_column(row.to, "??  ", "%2d  ");
    line += hops_column(row.from, " ?? ", " %2d ");
    line += "    ";
    if (transwarp) {
        if (row.turns == UNREACHABLE) {
            line += " ????";
        } else {
            line += format_text("%4u      ", unsigned(row.lock));
            line += format_text("%2d     ", int(row.turns));
            if (row.jump_hops == 1) line += "Adjacent";
            else line += hops_column(row.jump_hops, "??", "%2d");
        }
    }
    return report_write(line + "\r\n");
}

}  // namespace

uint16_t class0_supply_command(DistanceEngine& engine) {
    const uint16_t start = ask_sector();
    if (start == 0) return 0;
    if (begin_report("Closest place to buy class 0 items", start)) return 0;
    if (report_file_write("\r\n")) return 0;

    Candidate rows[CANDIDATES];
    const DatabaseHeader& header = MainDatabase->header;
    const bool registered = header.game_flags & GF_REGISTERED;
    const int class0 = find_candidates(rows, registered);
    const char* stardock_text = !registered                 ? "Stardock can NOT be used.\r\n"
                                : rows[STARDOCK_ROW].sector ? "Stardock can be used.\r\n"
                                                            : "Stardock location is unknown.\r\n";
    if (report_write(stardock_text)) return 0;
    if (report_printf("Locations for %d of %d class 0 ports are known.\r\n", class0, CLASS0_PORTS))
        return 0;
    if (rows[STARDOCK_ROW].sector == 0 && class0 == 0) {
        if (report_write("\nYou don't know where to buy holds/fighters/shields.\r\n")) return 0;
        end_report(false);
        return 1;
    }

    bool transwarp = header.ship_flags & SHIP_TRANSWARP;
    if (transwarp && fighters_known(*MainDatabase) == 0) {
        if (report_write("You don't have any deployed fighters to use for transwarp.\r\n"))
            return 0;
        transwarp = false;
    }

    // The hops there and back are read before any transwarp plan reuses the table.
    const Universe u = main_universe();
    const DistanceColumns& d = engine.compute(u, start, start, true);
    for (Candidate& row : rows) {
        if (row.sector == 0) continue;
        row.to = d[row.sector].hops_from;
        row.from = d[row.sector].hops_to;
    }
    // Earlier rows win the ties that remain.
    int nearest = STARDOCK_ROW;
    for (int i = 1; i < CANDIDATES; ++i) {
        const Candidate& a = rows[i];
        const Candidate& best = rows[nearest];
        if (a.to < best.to || (a.to == best.to && a.from < best.from)) nearest = i;
    }
    int best_jump = STARDOCK_ROW;
    if (transwarp) {
        for (Candidate& row : rows) {
            if (row.sector == 0) continue;
            const TranswarpPlan plan = plan_transwarp(engine, u, start, row.sector);
            row.lock = plan.lock_sector;
            row.turns = plan.turns;
            row.jump_hops = plan.jump_hops;
        }
        for (int i = 1; i < CANDIDATES; ++i) {
            const Candidate& a = rows[i];
            const Candidate& best = rows[best_jump];
            if (a.turns < best.turns || (a.turns == best.turns && a.jump_hops < best.jump_hops))
                best_jump = i;
        }
    }

    if (write_heading(transwarp)) return 0;
    for (const Candidate& row : rows)
        if (row.sector != 0 && write_row(row, transwarp)) return 0;

    // A jump is taken only when it needs fewer turns than the warps need hops.
    const bool by_jump = transwarp && rows[best_jump].turns < rows[nearest].to;
    const int answer = by_jump ? best_jump : nearest;
    const uint8_t turns = by_jump ? rows[best_jump].turns : rows[nearest].to;
    if (turns == UNREACHABLE) {
        if (report_write(
                "\nYou don't know how to get to any place to buy holds/fighters/shields.\r\n"))
            return 0;
        end_report(false);
        return 1;
    }
    if (report_write("\nThe closest place to buy holds/fighters/shields is the\r\n")) return 0;
    std::string text = answer == STARDOCK_ROW ? "Stardock" : "Class 0 port";
    text += format_text(" at sector %u", unsigned(rows[answer].sector));
    if (transwarp) {
        if (by_jump) text += format_text(" by transwarping to %u", unsigned(rows[answer].lock));
        else text += " using normal movement";
    }
    if (report_write(text + ".\r\n")) return 0;
    end_report(false);
    return 1;
}
