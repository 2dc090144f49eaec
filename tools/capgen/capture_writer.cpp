#include "capgen/capture_writer.h"

#include <cstdarg>

namespace {

constexpr size_t FLUSH_AT = 1 << 20;

struct Writer {
    const Universe& u;
    Rng rng;
    const char* eol;
    std::FILE* out;  // nullptr: everything stays in text
    std::string text;
    bool failed = false;

    Writer(const Universe& universe, const CaptureOptions& options, std::FILE* file)
        : u(universe),
          rng(universe.seed ^ 0x5eed5eedu),
          eol(options.crlf ? "\r\n" : "\n"),
          out(file) {}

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
    void linef(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buffer[512];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        text += buffer;
        end_line();
    }
    uint16_t any_sector() { return uint16_t(rng.range(1, SECTOR_COUNT)); }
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
    uint16_t from = w.any_sector(), to = w.any_sector();
    std::vector<uint16_t> path = shortest_course(w.u, from, to);
    if (path.size() < 2) return;
    w.blank();
    w.linef("The shortest path (%zu hops, %zu turns) from sector %u to sector %u is:",
            path.size() - 1, (path.size() - 1) * 2, from, to);
    std::string text = std::to_string(path[0]);
    for (size_t i = 1; i < path.size(); ++i) {
        std::string next = std::to_string(path[i]);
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

void noise(Writer& w, unsigned pieces) {
    for (unsigned i = 0; i < pieces; ++i) {
        switch (w.rng.range(0, 6)) {
        case 0:
        case 1: prompt(w); break;
        case 2: sector_display(w); break;
        case 3: course(w); break;
        case 4: chat(w); break;
        case 5: w.blank(); break;
        default: w.linef("Warping to Sector %u", w.any_sector()); break;
        }
    }
}

// ---- the game's screens ----

void sector_listing(Writer& w) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const UniverseSector& sector = w.u.sectors[s];
        char text[64];
        int n = std::snprintf(text, sizeof text, "%4u", s);
        if (sector.explored)
            for (uint16_t to : sector.warps)
                n += std::snprintf(text + n, sizeof text - size_t(n), "%5u", to);
        w.line(text);
    }
}

void port_listing(Writer& w) {
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const UniverseSector& sector = w.u.sectors[s];
        char text[80];
        int n = std::snprintf(text, sizeof text, "%4u", s);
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
    w.linef("Computer command (?=Help) ? :");
    between_requests(w);
    bool ports_first = w.rng.percent(50);
    if (ports && ports_first) port_listing(w);
    if (ports && ports_first && sectors) between_requests(w);
    if (sectors) sector_listing(w);
    if (ports && !ports_first && sectors) between_requests(w);
    if (ports && !ports_first) port_listing(w);
    w.linef(": ");
    w.linef(": ENDINTERROG");
}

void fighter_scan(Writer& w) {
    w.linef("                 Deployed  Fighter  Scan");
    w.blank();
    w.linef(" Sector    Fighters    Personal/Corp    Mode");
    w.linef("=============================================");
    unsigned total = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const UniverseSector& sector = w.u.sectors[s];
        if (!sector.fighters) continue;
        total += sector.fighters;
        // The extraction takes the mode from the first letter: 'C' is a toll.
        const char* mode = sector.fighter_mode == 'D'   ? "Defensive"
                           : sector.fighter_mode == 'O' ? "Offensive"
                                                        : "Charge";
        w.linef("%7u %11s    %-13s    %s", s, with_thousands(sector.fighters).c_str(),
                w.rng.percent(80) ? "Personal" : "Corp", mode);
    }
    w.linef("%19s Total", with_thousands(total).c_str());
}

void mine_scan(Writer& w) {
    w.linef("                  Deployed  Mine  Scan");
    w.blank();
    w.linef(" Sector    Mines    Personal/Corp");
    w.linef("==================================");
    unsigned total = 0;
    for (uint16_t s = 1; s <= SECTOR_COUNT; ++s) {
        const UniverseSector& sector = w.u.sectors[s];
        if (!sector.mines) continue;
        total += sector.mines;
        w.linef("%7u %8u    %s", s, unsigned(sector.mines),
                w.rng.percent(80) ? "Personal" : "Corp");
    }
    w.linef("%16s Total", with_thousands(total).c_str());
}

void status_screen(Writer& w) {
    const StatusFacts& f = w.u.status;
    w.linef("                    Game Configuration and Status");
    w.blank();
    w.linef("  Star Commerce Ver# %d.%02d, hosted on this bulletin board.",
            f.version_hundredths / 100, f.version_hundredths % 100);
    w.line(std::string(f.registered ? "  This is a registered copy of the game."
                                    : "  This is a trial, unregistered copy of the game."));
    w.linef("  This game has been running for %u days.", unsigned(f.days));
    w.blank();
    w.linef("  Initial turns per day 250, fighters 30, credits 300, holds 20.");
    w.linef("  Inactive traders are deleted after 30 days.");
    w.linef("  The StarDock is located in sector %u", w.u.stardock);
    w.linef("  Ports regenerate production every day.");
    w.linef("%u planets exist in the universe, %u%% of them with citadels.", unsigned(f.planets),
            unsigned(f.citadel_pct));
    w.linef("  Maximum of 200 traders and %u sectors.", unsigned(SECTOR_COUNT));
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
        if (!list.empty()) list += w.rng.percent(80) ? " " : "  ";
        list += std::to_string(s);
    }
    w.line(list);
}

void write_all(Writer& w, const CaptureOptions& options) {
    // The start of the player's first session: nothing avoided yet.
    w.linef("Welcome back, trader.");
    noise(w, 6);
    avoid_list(w, true);
    enum Screen { STATUS, SECTORS, PORTS, LISTINGS, FIGHTERS, MINES, AVOIDS };
    for (unsigned r = 0; r < options.repeat && !w.failed; ++r) {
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

bool write_capture(const Universe& universe, const CaptureOptions& options, std::FILE* out) {
    Writer w(universe, options, out);
    write_all(w, options);
    w.flush();
    return !w.failed && std::fflush(out) == 0;
}

std::string capture_text(const Universe& universe, const CaptureOptions& options) {
    Writer w(universe, options, nullptr);
    write_all(w, options);
    return std::move(w.text);
}
