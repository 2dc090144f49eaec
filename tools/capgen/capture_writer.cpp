/*
 * Turns a generated universe into the text capture of a play session: chat, prompts and courses
 * between the game's status screen, listings, scans and avoid lists. write_all() fixes the
 * outline, and the screen functions append to the one Writer they share, which passes its text on
 * to a file at line ends or keeps it in memory. Every random choice comes from the Writer's single
 * Rng, so the same universe and options give the same bytes, and one added draw changes what
 * follows. The modern flag picks between two layouts of the screens.
 */
#include "capgen/capture_writer.h"

#include <algorithm>
#include <cstdarg>

namespace {

constexpr size_t FLUSH_AT = 1 << 20;

// Holds the universe by reference, so the universe must outlive the Writer. Text added without
// end_line() stays in the buffer until a later line end or the final flush().
struct Writer {
    const GeneratedUniverse& u;
    Rng rng;
    bool modern;
    // Today's ending resets the colour between the carriage return and the line feed, so paint()
    // can leave its colour on. With modern set, crlf has no effect.
    const char* eol;
    std::FILE* out;  // nullptr: everything stays in text
    std::string text;
    bool failed = false;

    // Mixing the seed with a constant keeps these draws apart from those of a generator seeded
    // with the plain universe seed.
    Writer(const GeneratedUniverse& universe, const CaptureOptions& options, std::FILE* file)
        : u(universe),
          rng(universe.seed ^ 0x5eed5eedu),
          modern(options.modern),
          eol(options.modern ? "\r\x1b[0m\n"
              : options.crlf ? "\r\n"
                             : "\n"),
          out(file) {}

    // The text is dropped even after a short write, so a full disk doesn't make the buffer grow;
    // the failure lives on in failed. Without a file nothing is cleared, since text is then the
    // result.
    void flush() {
        if (!out || text.empty()) return;
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) failed = true;
        text.clear();
    }
    void end_line() {
        text += eol;
        if (text.size() >= FLUSH_AT) flush();
    }
    void blank() { end_line(); }
    void line(const std::string& s) {
        text += s;
        end_line();
    }
    // The attribute counts the hidden this as argument 1, hence 2 for fmt and 3 for the first
    // value. Text beyond 511 characters is cut off; warp lists and courses, whose length depends
    // on the universe, go through line() instead.
    void linef(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[512];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        text += buffer;
        end_line();
    }
    // Index 0 of sectors is not a sector: 1001 entries are sectors 1 to 1000. At least one real
    // sector must exist, or any_sector() has an empty range.
    uint16_t sector_count() const { return uint16_t(u.sectors.size() - 1); }
    uint16_t any_sector() { return uint16_t(rng.range(1, sector_count())); }
    // The listings' columns: four digits for a sector, five with the blank before a warp; a
    // universe of five-digit sectors widens both, so that numbers never run together.
    int sector_width() const { return sector_count() > 9999 ? 5 : 4; }
    // A colour code before text, in today's layout.
    std::string paint(const char* colour, const std::string& text) const {
        return modern ? std::string("\x1b[") + colour + "m" + text : text;
    }
    // Blanks a terminal program padded the line with, now and then, in today's layout.
    void pad() {
        // The order of the test matters: the plain layout stops at modern and draws nothing. Call
        // this before end_line(), or the blanks would open the next line.
        if (modern && rng.percent(10)) text += std::string(rng.range(1, 3), ' ');
    }
};

const char* const PRODUCT_CODE[10] = {"SSS", "BBS", "BSB", "SBB", "SSB",
                                      "SBS", "BSS", "SSS", "BBB", "BBB"};

std::string with_thousands(unsigned n) {
    char text[16];
    if (n > 999) std::snprintf(text, sizeof text, "%u,%03u", n / 1000, n % 1000);
    else std::snprintf(text, sizeof text, "%u", n);
    return text;
}

// ---- the rest of a session ----

const char* const TRADERS[] = {"Vela Quin", "Captain Orr", "Marlo",     "Tess Varga",
                               "Old Brann", "Kestrel",     "Dax Homer", "Ivo the Quick"};
const char* const CHAT[] = {
    "anyone selling equipment near the core?",
    "watch out, there is a nasty fighter wall past the nebula",
    "who took my planet?!",
    "the Feds are out in force today",
    "looking for a corp, I bring 3 ships and a good attitude",
    "prices at my port are fair, come and trade",
    "ha, nice try with those mines",
    "does anybody know where the cheap holds are?",
    "I will be back tomorrow, keep the lights on",
    "trading ore for organics, send me a message",
    "good luck out there",
    "my ship is faster than yours",
};

// Random values are drawn one statement at a time: the order in which a call's arguments are
// evaluated differs between compilers, and the capture must not.
void prompt(Writer& w) {
    static const char COMMANDS[] = "MDPICTLRSQ";
    unsigned hours = w.rng.range(0, 2);
    unsigned minutes = w.rng.range(0, 59);
    unsigned seconds = w.rng.range(0, 59);
    unsigned sector = w.any_sector();
    // sizeof counts the closing NUL and range() includes both ends, so with 10 letters the last
    // index is 11 - 2 = 9.
    char command = COMMANDS[w.rng.range(0, sizeof COMMANDS - 2)];
    w.linef("Command [TL=%02u:%02u:%02u]:[%u] (?=Help)? : %c", hours, minutes, seconds, sector,
            command);
}

void sector_display(Writer& w) {
    uint16_t s = w.any_sector();
    const UniverseSector& sector = w.u.sectors[s];
    w.blank();
    w.linef("Sector  : %u in %s.", s, sector.explored ? "the Frontier" : "uncharted space");
    if (sector.port_class > 0 && sector.port_class < 9)
        w.linef("Ports   : Outpost %u, Class %d (%s)", s, sector.port_class,
                PRODUCT_CODE[sector.port_class]);
    if (sector.fighters)
        w.linef("Fighters: %s (yours) [%s]", with_thousands(sector.fighters).c_str(),
                sector.fighter_mode == 'D'   ? "Defensive"
                : sector.fighter_mode == 'O' ? "Offensive"
                                             : "Toll");
    std::string warps = "Warps to Sector(s) : ";
    // Each warp brings its own leading blank, so two of them read " 5 - (17)", with the unexplored
    // one in brackets.
    for (size_t i = 0; i < sector.warps.size(); ++i) {
        if (i) warps += " -";
        uint16_t to = sector.warps[i];
        char one[16];
        std::snprintf(one, sizeof one, w.u.sectors[to].explored ? " %u" : " (%u)", unsigned(to));
        warps += one;
    }
    w.line(warps);
    w.blank();
}

// A course as the game plots it, wrapped so every line starts with a sector number.
void course(Writer& w) {
    // Two declarators are evaluated left to right, unlike a call's arguments, so from is drawn
    // first whatever the compiler.
    uint16_t from = w.any_sector(), to = w.any_sector();
    std::vector<uint16_t> path = shortest_course(w.u, from, to);
    // A path of fewer than two sectors has no hop to print, and an empty one would make size() - 1
    // wrap. Both draws are made by then.
    if (path.size() < 2) return;
    w.blank();
    w.linef("The shortest path (%zu hops, %zu turns) from sector %u to sector %u is:",
            path.size() - 1, (path.size() - 1) * 2, from, to);
    std::string text = std::to_string(path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        std::string next = std::to_string(path[i]);
        // The 3 is for " > ". A line that would pass 70 characters is closed with " >" and the
        // sector that did not fit opens the next, so no line begins with the arrow.
        if (text.size() + 3 + next.size() > 70) {
            w.line(text + " >");
            text = next;
        } else {
            text += " > " + next;
        }
    }
    w.line(text);
    w.blank();
}

void chat(Writer& w) {
    const char* who = TRADERS[w.rng.range(0, std::size(TRADERS) - 1)];
    std::string message = CHAT[w.rng.range(0, std::size(CHAT) - 1)];
    // Now and then a long one, longer than the capture reader's pieces.
    if (w.rng.percent(15))
        while (message.size() < 200)
            message += std::string(" ... and ") + CHAT[w.rng.range(0, std::size(CHAT) - 1)];
    if (w.rng.percent(50)) w.linef("'%s", message.c_str());
    else w.linef("%s: %s", who, message.c_str());
}

// Chat as today's servers show it: the radio and federation channels, or an incoming
// transmission with its message on the next line; now and then it quotes a screen title. The
// prompt line it interrupts is drawn over with a carriage return first.
const char* const TITLES[] = {"Deployed  Fighter  Scan", "Deployed  Mine  Scan",
                              "Game Configuration and Status", "<List Avoided Sectors>",
                              "Computer command (?=Help) ? :"};

void todays_chat(Writer& w) {
    const char* who = TRADERS[w.rng.range(0, std::size(TRADERS) - 1)];
    std::string message =
        w.rng.percent(20) ? std::string("look: ") + TITLES[w.rng.range(0, std::size(TITLES) - 1)]
                          : CHAT[w.rng.range(0, std::size(CHAT) - 1)];
    // The carriage return and the erase code wipe the prompt on a terminal, but its bytes stay in
    // the capture ahead of the chat on the same line.
    if (w.rng.percent(10)) w.text += "Command [TL=00:00:00]:[1] (?=Help)? \r\x1b[K";
    switch (w.rng.range(0, 2)) {
    case 0: w.line(w.paint("1;33", "R ") + w.paint("0;32", who) + " " + message); break;
    case 1: w.line(w.paint("1;36", "F ") + w.paint("0;32", who) + " " + message); break;
    default:
        w.linef("%sIncoming transmission from %s on channel %u:", w.modern ? "\x1b[1;35m" : "", who,
                w.rng.range(1, 9));
        w.line(w.paint("0;37", message));
        break;
    }
}

// Chat inside a listing or a scan, now and then.
void chat_within(Writer& w) {
    // A plain capture stops at modern and draws nothing. In today's layout a listing or scan may
    // have one or two foreign lines between its rows.
    if (w.modern && w.rng.percent(1)) todays_chat(w);
}

void noise(Writer& w, unsigned pieces) {
    for (unsigned i = 0; i < pieces; ++i) {
        switch (w.rng.range(0, 6)) {
        case 0:
        case 1: prompt(w); break;
        case 2: sector_display(w); break;
        case 3: course(w); break;
        case 4:
            if (w.modern && w.rng.percent(50)) todays_chat(w);
            else chat(w);
            break;
        case 5: w.blank(); break;
        default: w.linef("Warping to Sector %u", w.any_sector()); break;
        }
    }
}

// ---- the game's screens ----

// The number right-aligned in a field of width characters.
std::string padded(unsigned value, int width) {
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width) digits.insert(0, size_t(width) - digits.size(), ' ');
    return digits;
}

// The number with a comma before every three digits from the right: "30,000".
std::string thousands(unsigned n) {
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions still to come valid: 1234567 gets its first comma
    // at 4 and the next at 1. The index is signed so that the loop can end below zero.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

// The plain layout lists every sector, an unexplored one as a bare number without warps; today's
// leaves it out and marks the end of the listing with a blank line.
void sector_listing(Writer& w) {
    for (uint16_t s = 1; s <= w.sector_count(); ++s) {
        const UniverseSector& sector = w.u.sectors[s];
        if (w.modern) {
            // Today's servers list the sectors the player knows: the explored ones.
            if (!sector.explored) continue;
            std::string text = w.paint("1;36", padded(s, w.sector_width()));
            for (uint16_t to : sector.warps)
                text += w.paint("0;32", padded(to, w.sector_width() + 1));
            // Not line(): the padding has to come between the text and the line ending.
            w.text += text;
            w.pad();
            w.end_line();
            chat_within(w);
            continue;
        }
        std::string text = padded(s, w.sector_width());
        if (sector.explored)
            for (uint16_t to : sector.warps) text += padded(to, w.sector_width() + 1);
        w.line(text);
    }
    if (w.modern) w.blank();
}

void port_listing(Writer& w) {
    for (uint16_t s = 1; s <= w.sector_count(); ++s) {
        const UniverseSector& sector = w.u.sectors[s];
        if (w.modern) {
            // Today's servers list the ports the player knows.
            if (sector.port_class <= 0) continue;
            char number[32];
            std::string text = w.paint("1;36", padded(s, w.sector_width()));
            for (int p = 0; p < 3; ++p) {
                // The quantity and the percent are formatted apart to give them separate colours;
                // without the codes they read the same as the plain layout's " %c%6u %3u%%".
                std::snprintf(number, sizeof number, " %c%6u",
                              port_sells(sector.port_class, p) ? ' ' : '-',
                              unsigned(sector.quantity[p]));
                text += w.paint("0;32", number);
                std::snprintf(number, sizeof number, " %3u", unsigned(sector.percent[p]));
                text += w.paint("1;33", number) + w.paint("0;33", "%");
            }
            w.text += text;
            w.pad();
            w.end_line();
            chat_within(w);
            continue;
        }
        char text[80];
        int n = std::snprintf(text, sizeof text, "%s", padded(s, w.sector_width()).c_str());
        // A sector without port data keeps its row here: a bare number, or in about one of ten
        // cases a number and a lone zero.
        if (sector.port_class > 0) {
            // Per product: a filler, the trade mark ('-' buys, blank sells), quantity, percent.
            for (int p = 0; p < 3; ++p)
                n += std::snprintf(text + n, sizeof text - size_t(n), " %c%6u %3u%%",
                                   port_sells(sector.port_class, p) ? ' ' : '-',
                                   unsigned(sector.quantity[p]), unsigned(sector.percent[p]));
        } else if (w.rng.percent(10)) {
            std::snprintf(text + n, sizeof text - size_t(n),
                          "    0");  // the other form of "no data"
        }
        w.line(text);
    }
    if (w.modern) w.blank();
}

// Lines the interrogation mode passes over between listings.
void between_requests(Writer& w) {
    w.linef(": ");
    if (w.rng.percent(20)) w.linef(": Invalid interrogation mode");
    if (w.rng.percent(20)) w.blank();
    if (w.rng.percent(20)) {
        uint16_t from = w.any_sector();
        uint16_t to = w.any_sector();
        std::vector<uint16_t> path = shortest_course(w.u, from, to);
        if (path.size() >= 2) {
            std::string text = std::to_string(path[0]);
            for (size_t i = 1; i < path.size() && i < 12; ++i)
                text += " > " + std::to_string(path[i]);
            w.line(text);
            w.linef(": ");
        }
    }
}

void interrogation(Writer& w, bool sectors, bool ports) {
    if (w.modern) {
        unsigned sector = w.any_sector();
        w.line(w.paint("1;35", "Computer command ") + w.paint("1;33", "[TL=00:00:00]") +
               w.paint("0;35", ":[" + std::to_string(sector) + "] (?=Help)? ^"));
    } else {
        w.linef("Computer command (?=Help) ? :");
    }
    between_requests(w);
    // Drawn even if one listing alone is wanted. With both, the ports come either before or after
    // the sectors, and between_requests() runs between the two; a single listing gets just the
    // call ahead of it.
    bool ports_first = w.rng.percent(50);
    if (ports && ports_first) port_listing(w);
    if (ports && ports_first && sectors) between_requests(w);
    if (sectors) sector_listing(w);
    if (ports && !ports_first && sectors) between_requests(w);
    if (ports && !ports_first) port_listing(w);
    w.linef(": ");
    w.linef(": ENDINTERROG");
}

// The sectors holding fighters (or mines) in the order the scan lists them: ascending, and in
// today's layout in any order.
std::vector<uint16_t> scan_order(Writer& w, bool fighters) {
    // Sectors with a count of zero are left out, so a universe with no fighters gives the scan's
    // headings and a total of 0.
    std::vector<uint16_t> order;
    for (uint16_t s = 1; s <= w.sector_count(); ++s)
        if (fighters ? w.u.sectors[s].fighters != 0 : w.u.sectors[s].mines != 0) order.push_back(s);
    if (w.modern) w.rng.shuffle(order);
    return order;
}

// A count as today's scans write it: whole thousands as "12T".
std::string todays_count(unsigned n) {
    // The rest is cut off, not rounded: 12999 gives "12T", and 9999 is still "9,999".
    // todays_fighter_count() gives the number that this form stands for.
    if (n >= 10000) return std::to_string(n / 1000) + "T";
    return with_thousands(n);
}

void scan_title(Writer& w, const char* title) {
    // Clears the screen, homes the cursor and sets the title's colour, so in the capture these
    // codes stand before the title on its line.
    if (w.modern) w.text += "\x1b[2J\x1b[H\x1b[1;33m";
    w.line(title);
}

void fighter_scan(Writer& w) {
    scan_title(w, "                 Deployed  Fighter  Scan");
    w.blank();
    w.linef(" Sector    Fighters    Personal/Corp    Mode");
    w.linef("=============================================");
    // Summed from the exact counts: two sectors of 10,900 each show "10T", and the total shows
    // "21T".
    unsigned total = 0;
    for (uint16_t s : scan_order(w, true)) {
        const UniverseSector& sector = w.u.sectors[s];
        total += sector.fighters;
        // The extraction takes the mode from the first letter: 'C' (or today's "Toll") is a
        // toll.
        const char* mode = sector.fighter_mode == 'D'   ? "Defensive"
                           : sector.fighter_mode == 'O' ? "Offensive"
                           : w.modern                   ? "Toll"
                                                        : "Charge";
        std::string count =
            w.modern ? todays_count(sector.fighters) : with_thousands(sector.fighters);
        std::string owner = w.rng.percent(80) ? "Personal" : "Corp";
        char number[16];
        std::snprintf(number, sizeof number, "%7u", unsigned(s));
        char rest[64];
        // The count ends at column 19 (7 + 1 + 11), where the total below ends too in the plain
        // layout.
        std::snprintf(rest, sizeof rest, " %11s    %-13s    ", count.c_str(), owner.c_str());
        w.text += w.paint("1;36", number) + w.paint("0;32", rest) + w.paint("1;33", mode);
        w.pad();
        w.end_line();
        chat_within(w);
    }
    // The indent comes from the full number even if "T" shortens it: 12,345 leaves 19 - 6 = 13
    // blanks, then "12T". min() keeps the unsigned subtraction from wrapping at more than 19
    // characters.
    w.text +=
        w.paint("1;32", std::string(19 - std::min<size_t>(19, with_thousands(total).size()), ' ') +
                            (w.modern ? todays_count(total) : with_thousands(total)) + " Total");
    if (w.modern) w.text += " ";  // a padded total line
    w.end_line();
}

void mine_scan(Writer& w) {
    scan_title(w, "                  Deployed  Mine  Scan");
    w.blank();
    w.linef(" Sector    Mines    Personal/Corp");
    w.linef("==================================");
    unsigned total = 0;
    for (uint16_t s : scan_order(w, false)) {
        const UniverseSector& sector = w.u.sectors[s];
        total += sector.mines;
        char number[16];
        std::snprintf(number, sizeof number, "%7u", unsigned(s));
        char rest[64];
        std::snprintf(rest, sizeof rest, " %8u    %s", unsigned(sector.mines),
                      w.rng.percent(80) ? "Personal" : "Corp");
        w.text += w.paint("1;36", number) + w.paint("0;32", rest);
        w.pad();
        w.end_line();
        chat_within(w);
    }
    // 16 is the right edge of the mines column, 7 + 1 + 8.
    w.linef("%16s Total", with_thousands(total).c_str());
}

void status_screen(Writer& w) {
    // A copy, so that the shifted year of today's layout does not reach the universe's own facts.
    const StatusFacts f = w.modern ? todays_status(w.u.status) : w.u.status;
    if (w.modern) w.text += "\x1b[2J\x1b[H\x1b[1;33m";
    w.linef("                    Game Configuration and Status");
    w.blank();
    // The version is kept in hundredths: 305 gives "3.05".
    w.linef("  Star Commerce Ver# %d.%02d, hosted on this bulletin board.",
            f.version_hundredths / 100, f.version_hundredths % 100);
    w.line(std::string(f.registered ? "  This is a registered copy of the game."
                       : w.modern   ? "  This is an unregistered copy of the game."
                                    : "  This is a trial, unregistered copy of the game."));
    w.linef("  This game has been running for %u days.", unsigned(f.days));
    w.blank();
    w.linef("  Initial turns per day 250, fighters 30, credits 300, holds 20.");
    w.linef("  Inactive traders are deleted after 30 days.");
    w.linef("  The StarDock is located in sector %u", w.u.stardock);
    w.linef("  Ports regenerate production every day.");
    w.linef("%u planets exist in the universe, %u%% of them with citadels.", unsigned(f.planets),
            unsigned(f.citadel_pct));
    // Today's servers say the universe's size with thousands commas; a universe of 1,000 sectors
    // keeps the line every capture of it has had.
    const unsigned sectors = w.sector_count();
    // The port number is two fifths of the sectors in whole numbers: 20,000 sectors give 8,000
    // ports.
    if (w.modern && sectors != CLASSIC_SECTORS)
        w.linef("  Maximum players 200, sectors %s, ports %s, planets %u.",
                thousands(sectors).c_str(), thousands(sectors * 2 / 5).c_str(),
                unsigned(f.planets));
    else w.linef("  Maximum of 200 traders and %u sectors.", sectors);
    w.blank();
    w.linef("  Stats for %s", stats_date_text(f).c_str());
    w.blank();
    w.linef("Command [TL=00:00:00]:[%u] (?=Help)? : ", w.any_sector());
}

void avoid_list(Writer& w, bool empty) {
    w.line(std::string(w.rng.percent(50) ? "<List Avoided Sectors>"
                                         : "Sectors you have marked to Avoid>"));
    for (uint32_t n = w.rng.range(0, 2); n > 0; --n) w.blank();
    if (empty || w.u.avoids.empty()) {
        w.linef("No Sectors are currently being avoided.");
        return;
    }
    std::string list;
    for (uint16_t s : w.u.avoids) {
        std::string number = std::to_string(s);
        // Today's layout wraps the list before the 80th column, padding the line it ends.
        if (w.modern && list.size() + number.size() + 2 > 78) {
            w.line(list + "  ");
            list.clear();
        }
        // After a wrap the list is empty again, so no separator opens the new line. The 2 in the
        // width test above allows for the wider separator.
        if (!list.empty()) list += w.rng.percent(80) ? " " : "  ";
        list += number;
    }
    w.line(list);
}

void write_all(Writer& w, const CaptureOptions& options) {
    // The start of the player's first session: nothing avoided yet.
    w.line(w.paint("1;32", "Welcome back, trader."));
    noise(w, 6);
    avoid_list(w, true);
    enum Screen { STATUS, SECTORS, PORTS, LISTINGS, FIGHTERS, MINES, AVOIDS };
    // A failure is looked at once per round, so the current round still runs to its end. With
    // repeat at 0 the capture is the opening and the goodbye.
    for (unsigned r = 0; r < options.repeat && !w.failed; ++r) {
        // A round has each of these four screens once, and sectors and ports either in one
        // interrogation or in two, which makes 5 or 6 screens; the shuffle may put any of them
        // first.
        std::vector<Screen> order{STATUS, FIGHTERS, MINES, AVOIDS};
        if (w.rng.percent(50)) {
            order.push_back(LISTINGS);
        } else {
            order.push_back(SECTORS);
            order.push_back(PORTS);
        }
        w.rng.shuffle(order);
        for (Screen screen : order) {
            noise(w, w.rng.range(2, 12));
            switch (screen) {
            case STATUS: status_screen(w); break;
            case SECTORS: interrogation(w, true, false); break;
            case PORTS: interrogation(w, false, true); break;
            case LISTINGS: interrogation(w, true, true); break;
            case FIGHTERS: fighter_scan(w); break;
            case MINES: mine_scan(w); break;
            case AVOIDS: avoid_list(w, false); break;
            }
        }
    }
    noise(w, 4);
    w.linef("Goodbye.");
}

}  // namespace

// What a reader of today's scan gets back: 12345 is shown as "12T" and so becomes 12000, while
// 9999 and less come through exact.
uint16_t todays_fighter_count(uint16_t fighters) {
    return fighters >= 10000 ? uint16_t(fighters / 1000 * 1000) : fighters;
}

StatusFacts todays_status(const StatusFacts& status) {
    StatusFacts today = status;
    today.stats_year += TODAYS_YEARS;
    return today;
}

// The stream must be open and stays open for the caller. The flush() after write_all() is needed
// for the last text, which has not reached FLUSH_AT.
bool write_capture(const GeneratedUniverse& universe, const CaptureOptions& options,
                   std::FILE* out) {
    Writer w(universe, options, out);
    write_all(w, options);
    w.flush();
    // fwrite() may leave bytes in the stream's buffer, so an error such as a full disk can first
    // show at fflush(). After an earlier failure it is not called.
    return !w.failed && std::fflush(out) == 0;
}

std::string capture_text(const GeneratedUniverse& universe, const CaptureOptions& options) {
    Writer w(universe, options, nullptr);
    write_all(w, options);
    // A member is not moved on return by itself; without std::move the whole capture would be
    // copied.
    return std::move(w.text);
}
