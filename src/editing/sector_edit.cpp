/*
 * Reads and changes one sector's avoid mark, busted date, fighters, mines, port and warps, with
 * each write made through the universe under its kind of change. The setters store what they are
 * given, so the limits hold only if the caller first asks in_federation_space, port_choices,
 * check_bust_date or parse_warp_line. Changes of fighters and mines also look at the other sectors
 * to keep the summary record in step.
 */
#include "editing/sector_edit.h"

#include <algorithm>

#include "database/calendar.h"
#include "database/port_classes.h"

namespace {

// What set_port_choice clears before it sets the new port's flags; the other flags, such as
// SF_AVOID and SF_EXPLORED, survive a change of port.
constexpr uint16_t PORT_BITS =
    SF_STARDOCK | SF_PORT_KNOWN | SF_PORT | SF_SELLS_EQUIPMENT | SF_SELLS_ORGANICS | SF_SELLS_FUEL;

// True when a sector other than except still holds fighters (mines: the mines).
bool others_hold(const Universe& u, uint16_t except, bool mines) {
    for (uint16_t s = 1; s <= u.sector_count(); ++s) {
        if (s == except) continue;
        if (mines ? u.sector(s).mines != 0 : u.sector(s).fighters != 0) return true;
    }
    return false;
}

}  // namespace

std::vector<uint16_t> avoided_sectors(const Universe& u) {
    std::vector<uint16_t> avoided;
    for (uint16_t s = 1; s <= u.sector_count(); ++s)
        if (u.sector(s).flags & SF_AVOID) avoided.push_back(s);
    return avoided;
}

void set_avoid(Universe& u, uint16_t s, bool avoid) {
    SectorRecord& r = u.edit(s, CHANGE_AVOIDS);
    r.flags = avoid ? uint16_t(r.flags | SF_AVOID) : uint16_t(r.flags & ~SF_AVOID);
}

BustWindow bust_window(const DatabaseHeader& h, GameDate today) {
    BustWindow w;
    const GameDate last_clear = h.last_clear;
    if (!date_is_set(last_clear)) {
        w.earliest = add_days(today, -CLEARING_CYCLE_DAYS);
        return w;
    }
    w.cycle_known = true;
    w.earliest = last_clear;
    // Every date would be refused, one way or the other: there is nothing to ask for.
    w.none_possible = compare_dates(last_clear, today) > 0;
    return w;
}

// Both ends of the window are accepted: with earliest 6 March and today 20 March, either date
// passes and 5 March is TooEarly.
BustDateCheck check_bust_date(GameDate date, GameDate today, GameDate earliest) {
    if (compare_dates(date, today) > 0) return BustDateCheck::InTheFuture;
    if (compare_dates(date, earliest) < 0) return BustDateCheck::TooEarly;
    return BustDateCheck::Accepted;
}

void set_busted_date(Universe& u, uint16_t s, GameDate date) {
    u.edit(s, CHANGE_PORTS).busted_date = date;
}

bool in_federation_space(const Universe& u, uint16_t s) {
    return s <= FEDERATION_LAST || (u.sector(s).flags & SF_STARDOCK);
}

void set_fighters(Universe& u, uint16_t s, uint16_t count, char mode) {
    // Sector s is left out because its new count speaks for itself: a count above 0 settles the
    // answer without a walk, and 0 leaves it to the other sectors.
    const bool known = count != 0 || others_hold(u, s, false);
    // One change, counted once: the sector and the summary record.
    Database& db = u.edit_image(CHANGE_FIGHTERS);
    db.sectors[s].fighters = count;
    db.sectors[s].fighter_mode = mode;
    summary_record(db).fighters = known ? 1 : 0;
}

void set_mines(Universe& u, uint16_t s, uint8_t count) {
    // With count 0 the summary stays 1 only while another sector still holds mines.
    const bool known = count != 0 || others_hold(u, s, true);
    Database& db = u.edit_image(CHANGE_MINES);
    db.sectors[s].mines = count;
    summary_record(db).mines = known ? 1 : 0;
}

PortChoices port_choices(const Universe& u, uint16_t s) {
    PortChoices c;
    const SectorRecord& r = u.sector(s);
    // A class above 9 has no single digit to stand for it, so such a port reads as 'N'.
    const bool has_port = (r.flags & SF_PORT) && r.port_class <= 9;
    c.current = has_port ? char('0' + r.port_class) : 'N';
    // The Stardock is counted wherever its flag stands: the game's status screen names its
    // sector before the port there is known.
    int class0_ports = 0;
    bool stardock_elsewhere = false;
    for (uint16_t o = 1; o <= u.sector_count(); ++o) {
        const SectorRecord& other = u.sector(o);
        if ((other.flags & SF_PORT) && other.port_class == 0) ++class0_ports;
        // The sector's own Stardock flag is passed over, so it does not close class 9 to itself.
        if (o != s && (other.flags & SF_STARDOCK)) stardock_elsewhere = true;
    }
    // The count includes sector s, so with three class 0 ports in the universe a sector that has
    // one of them is still offered '0'.
    c.class0_offered = class0_ports < CLASS0_PORT_LIMIT || c.current == '0';
    c.class9_offered = !stardock_elsewhere || c.current == '9';
    return c;
}

void set_port_choice(Universe& u, uint16_t s, char choice) {
    SectorRecord& r = u.edit(s, CHANGE_PORTS);
    // The old class and status are read now because r refers to the record itself, and the steps
    // below overwrite its class.
    const char current = (r.flags & SF_PORT) && r.port_class <= 9 ? char('0' + r.port_class) : 'N';
    const bool was_known = (r.flags & SF_PORT_KNOWN) != 0;
    uint16_t flags = uint16_t(r.flags & ~PORT_BITS);
    if (choice == 'N') {
        r.port_class = 0;
        // A bust belongs to its port: without the port there is nothing to be busted at.
        r.busted_date = GameDate{};
    } else {
        const int port_class = choice - '0';
        r.port_class = uint8_t(port_class);
        flags |= SF_PORT | class_products(uint8_t(port_class));
        if (port_class == 9) flags |= SF_STARDOCK;
        // The Stardock buys what a class 8 port buys: a known status stays known between them.
        const bool swap_8_9 =
            (port_class == 8 && current == '9') || (port_class == 9 && current == '8');
        // Any other choice, the present class included, leaves the trading status unknown.
        if (swap_8_9 && was_known) flags |= SF_PORT_KNOWN;
    }
    r.flags = flags;
}

// Works in three steps: the whole line is checked for characters, up to six numbers are read and
// checked for range, and those before the first 0 become the warps. With last_sector 5000, "5 0 7"
// gives the single warp 5, but "5 0 9000" is OUT_OF_RANGE, since the range is tested before the 0
// cuts the list.
WarpLine parse_warp_line(const std::string& line, uint16_t last_sector) {
    WarpLine result;
    for (char c : line)
        if (c != ' ' && (c < '0' || c > '9')) {
            result.status = WarpLine::INVALID_CHARACTERS;
            return result;
        }
    // Slots the line does not fill stay 0, which is what ends the packing below.
    uint16_t numbers[WARP_SLOTS] = {};
    size_t pos = 0;
    for (size_t n = 0; n < WARP_SLOTS; ++n) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos == line.size()) break;
        size_t end = pos;
        while (end < line.size() && line[end] != ' ') ++end;
        // The digits without their leading zeros, compared as text first so that no length of
        // number can wrap around.
        size_t first = pos;
        while (first + 1 < end && line[first] == '0') ++first;
        // The loop above leaves the last digit standing, so "000" becomes "0" and not an empty
        // text, on which std::stoul would throw.
        const std::string digits = line.substr(first, end - first);
        pos = end;
        // At most five digits reach std::stoul, and a number that passes is no larger than
        // last_sector, so the cast to uint16_t below loses nothing.
        if (digits.size() > 5 || std::stoul(digits) > last_sector) {
            result.status = WarpLine::OUT_OF_RANGE;
            result.bad_number = digits;
            return result;
        }
        numbers[n] = uint16_t(std::stoul(digits));
    }
    while (result.count < WARP_SLOTS && numbers[result.count] != 0) {
        result.warps[result.count] = numbers[result.count];
        ++result.count;
    }
    return result;
}

StoredWarps stored_warps(const SectorRecord& r) {
    StoredWarps w{};
    for (size_t k = 0; k < WARP_SLOTS; ++k) w.warps[k] = r.warps[k];
    // Held to the size of the array, so that a larger count in the record cannot lead a reader
    // past the last slot.
    w.count = std::min<int>(r.warp_count, int(WARP_SLOTS));
    return w;
}

bool same_warps(const StoredWarps& old, const WarpLine& line) {
    bool same = old.count == line.count;
    // For two warps on each side, slots 0, 1 and 2 are compared: the line has 0 in slot 2, so a
    // number left there in the record counts as a difference. With six warps there is no empty
    // slot, and WARP_SLOTS ends the loop.
    for (size_t k = 0; same && k < WARP_SLOTS && k <= line.count; ++k)
        same = old.warps[k] == line.warps[k];
    return same;
}

void change_warps(Universe& u, uint16_t s, const WarpLine& line) {
    SectorRecord& r = u.edit(s, CHANGE_WARPS);
    // All six slots are written, the unused ones as 0, so no old warp remains behind the new
    // count.
    for (size_t k = 0; k < WARP_SLOTS; ++k) r.warps[k] = line.warps[k];
    r.warp_count = line.count;
    // Being unexplored, these warps can later give way in a merge to a differing list from a
    // sector that the other trader has explored.
    r.flags &= uint16_t(~SF_EXPLORED);
}
