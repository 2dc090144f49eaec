#include "editing/merge_sector.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace {

constexpr uint16_t PRODUCT_BITS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;
constexpr int CLASS0_LIMIT = 3;  // class 0 ports a universe holds

// The second line of a warning about differing warps or port classes, and whether theirs is
// taken: only an explored sector of theirs replaces an unexplored one of mine.
bool explored_verdict(bool mine_explored, bool theirs_explored, std::string& text) {
    if (mine_explored && theirs_explored)
        text = "         Both marked explored. Keeping yours.\r\n";
    else if (mine_explored)
        text = "         Yours is explored. Theirs is unexplored. Keeping yours.\r\n";
    else if (theirs_explored)
        text = "         Yours is unexplored. Theirs is explored. Using theirs.\r\n";
    else text = "         Yours is unexplored. Theirs is unexplored. Keeping yours.\r\n";
    return !mine_explored && theirs_explored;
}

bool warps_differ(const SectorRecord& mine, const SectorRecord& theirs) {
    if (mine.warp_count != theirs.warp_count) return true;
    for (int k = 0; k < 6; ++k)
        if (mine.warps[k] != theirs.warps[k]) return true;
    return false;
}

bool merge_warps(Universe& u, const Database& theirs, uint16_t i,
                 std::vector<MergeWarning>& warnings, ExploredMark explored) {
    const SectorRecord& m = u.sector(i);
    const SectorRecord& t = theirs.sectors[i];
    if (t.warp_count == 0) return false;
    bool take = m.warp_count == 0;
    if (!take && warps_differ(m, t)) {
        std::string verdict;
        take = explored_verdict(m.flags & SF_EXPLORED, t.flags & SF_EXPLORED, verdict);
        warnings.push_back(
            {format_text("WARNING: Sector %u warp information differs.\r\n", unsigned(i)),
             verdict});
    }
    if (!take) return false;
    // The warps alone: whether the sector is explored is the user's own knowledge, unless an
    // exchange file tells when the game showed the sector (mine were unknown or unexplored).
    const bool seen = explored == ExploredMark::Taken && (t.flags & SF_EXPLORED);
    SectorRecord& changed = u.edit(i, CHANGE_WARPS);
    std::memcpy(changed.warps, t.warps, sizeof changed.warps);
    changed.warp_count = t.warp_count;
    if (seen) changed.flags |= SF_EXPLORED;
    return true;
}

// The sector of my Stardock, 0 when I know of none.
uint16_t my_stardock(const Database& mine) {
    for (uint16_t s = 1; s <= mine.sector_count(); ++s)
        if (mine.sectors[s].flags & SF_STARDOCK) return s;
    return 0;
}

int my_class0_ports(const Database& mine) {
    int count = 0;
    for (uint16_t s = 1; s <= mine.sector_count(); ++s) {
        const SectorRecord& r = mine.sectors[s];
        if ((r.flags & SF_PORT) && r.port_class == 0) ++count;
    }
    return count;
}

bool merge_port(Universe& u, const Database& theirs, uint16_t i,
                std::vector<MergeWarning>& warnings) {
    const Database& mine = u.image();
    const SectorRecord& m = mine.sectors[i];
    const SectorRecord& t = theirs.sectors[i];
    if (!(t.flags & SF_PORT)) return false;
    const bool their_stardock = t.flags & SF_STARDOCK;
    const bool my_port = m.flags & SF_PORT;
    // My class 8 port where they know the Stardock is the Stardock, unless theirs is of class
    // 8 as well: then there is nothing to learn from it.
    bool take = !my_port || (their_stardock && m.port_class == 8 && t.port_class != 8);
    if (!take && m.port_class != t.port_class) {
        std::string verdict;
        take = explored_verdict(m.flags & SF_EXPLORED, t.flags & SF_EXPLORED, verdict);
        warnings.push_back(
            {format_text("WARNING: Sector %u port class differs.\r\n", unsigned(i)), verdict});
    }
    if (take && their_stardock) {
        const uint16_t s = my_stardock(mine);
        if (s != 0 && s != i) {
            warnings.push_back(
                {format_text("WARNING: Your stardock is in sector %u, theirs is in sector %u.\r\n",
                             unsigned(s), unsigned(i)),
                 "         Can not define more than one stardock. Ignoring theirs.\r\n"});
            take = false;
        }
    }
    if (take && t.port_class == 0 && my_class0_ports(mine) >= CLASS0_LIMIT) {
        warnings.push_back(
            {"WARNING: You have the maximum class 0 ports defined.  Their database has one\r\n",
             format_text("         in sector %u that you don't have.  Can not define another "
                         "class 0.\r\n",
                         unsigned(i))});
        take = false;
    }
    if (!take) return false;
    // Their port with its products; its trading status is for the user to learn, except where
    // my class 8 port turns out to be the Stardock (which buys what it bought).
    uint16_t flags = uint16_t(m.flags & ~(SF_PORT_KNOWN | PRODUCT_BITS));
    flags = uint16_t(flags | (t.flags & PRODUCT_BITS) | SF_PORT);
    if (their_stardock) {
        flags |= SF_STARDOCK;
        if (my_port && m.port_class == 8 && (m.flags & SF_PORT_KNOWN)) flags |= SF_PORT_KNOWN;
    }
    const uint8_t port_class = t.port_class;
    SectorRecord& changed = u.edit(i, CHANGE_PORTS);
    changed.flags = flags;
    changed.port_class = port_class;
    return true;
}

}  // namespace

SectorTaken merge_sector(Universe& u, const Database& theirs, uint16_t i,
                         std::vector<MergeWarning>& warnings, ExploredMark explored) {
    SectorTaken taken;
    taken.warps = merge_warps(u, theirs, i, warnings, explored);
    taken.port = merge_port(u, theirs, i, warnings);
    return taken;
}

namespace {

// True when every warp of a is one of b's.
bool warps_within(const SectorRecord& a, const SectorRecord& b) {
    for (int k = 0; k < a.warp_count && k < 6; ++k) {
        bool found = false;
        for (int j = 0; j < b.warp_count && j < 6; ++j) found = found || a.warps[k] == b.warps[j];
        if (!found) return false;
    }
    return true;
}

}  // namespace

WarpComparison compare_warps(const Database& mine, const Database& theirs) {
    WarpComparison c;
    const uint16_t sectors = std::min(mine.sector_count(), theirs.sector_count());
    for (uint16_t i = 1; i <= sectors; ++i) {
        const SectorRecord& m = mine.sectors[i];
        const SectorRecord& t = theirs.sectors[i];
        if (m.warp_count == 0 || t.warp_count == 0) continue;
        ++c.both_known;
        // A list of a sector seen only in part (unexplored) may hold fewer warps than the
        // other; a warp that the other list lacks on both sides cannot be right for both.
        if (!warps_within(m, t) && !warps_within(t, m)) ++c.contradicting;
    }
    return c;
}

bool contradicts_widely(const WarpComparison& c) {
    return c.contradicting >= CONTRADICTION_MINIMUM &&
           c.contradicting * CONTRADICTION_SHARE >= c.both_known;
}
