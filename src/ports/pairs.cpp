#include "ports/pairs.h"

#include <algorithm>
#include <string>

#include "database/database.h"
#include "database/universe.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"
#include "platform/console.h"
#include "platform/text.h"
#include "ui/lines.h"
#include "ui/messages.h"
#include "ui/pager.h"
#include "ui/prompts.h"
#include "ui/report.h"

PairList PairedPorts;

namespace {

// The change counts the list was built from.
ChangeCounts BuiltFrom{0, 0, 0, 0};

constexpr uint16_t PRODUCTS = SF_SELLS_FUEL | SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT;

const SectorRecord& record(uint16_t sector) { return MainDatabase->sectors[sector]; }

bool ship_has_transwarp() { return MainDatabase->header.ship_flags & SHIP_TRANSWARP; }

// How many slots of the warp list hold the sector's warps (six at most).
int listed_warps(const SectorRecord& r) { return std::min<int>(r.warp_count, 6); }

// A port that trades: a port of any class but 0 (class 0 sells holds, fighters and shields).
bool trading_port(const SectorRecord& r) { return (r.flags & SF_PORT) && r.port_class != 0; }

bool counts_moved() {
    return MainChanges->warps != BuiltFrom.warps || MainChanges->ports != BuiltFrom.ports ||
           MainChanges->fighters != BuiltFrom.fighters || MainChanges->avoids != BuiltFrom.avoids;
}

void too_many_pairs() {
    show_message("** ERROR ** Number of pairs exceeds program limit.\r\n");
    show_message("            Notify author to compile with larger MAX_PAIRS value.\r\n");
    show_message(format_text("            Using only %d pairs.\r\n", MAX_PAIRS));
}

// Every pair of neighbouring ports, in ascending order of port_a: port_a lists port_b, port_b
// lists port_a back, and each sells something the other buys. A pair is appended once for
// every way back port_b lists, so a warp listed twice gives the pair twice.
void build_pairs() {
    PairList& list = PairedPorts;
    list.count = 0;
    list.order = PAIRS_BY_PORT;
    list.transwarp_sector = 0;
    for (uint16_t j = 1; j <= SECTOR_COUNT; ++j) {
        const SectorRecord& a = record(j);
        if (!trading_port(a)) continue;
        const uint16_t sells_a = a.flags & PRODUCTS;
        for (int k = 0; k < listed_warps(a); ++k) {
            const uint16_t b = a.warps[k];
            if (b <= j || b > SECTOR_COUNT) continue;
            const SectorRecord& other = record(b);
            if (!trading_port(other)) continue;
            const uint16_t sells_b = other.flags & PRODUCTS;
            const uint16_t trades = sells_a ^ sells_b;
            if (!(trades & sells_a) || !(trades & sells_b)) continue;
            for (int m = 0; m < listed_warps(other); ++m) {
                if (other.warps[m] != j) continue;
                if (list.count == MAX_PAIRS) {
                    too_many_pairs();
                    return;
                }
                list.pairs[list.count++] = {.port_a = j,
                                            .port_b = b,
                                            .trades = trades,
                                            .trade_class = pair_trade_class(trades, sells_a),
                                            .distance = UNREACHABLE,
                                            .lock_sector = 0,
                                            .turns = UNREACHABLE,
                                            .jump_hops = UNREACHABLE,
                                            .factor = 0};
            }
        }
    }
}

// The better of two plans: fewer turns, then the shorter jump; a tie keeps the first.
const TranswarpPlan& better_plan(const TranswarpPlan& a, const TranswarpPlan& b) {
    if (b.turns < a.turns || (b.turns == a.turns && b.jump_hops < a.jump_hops)) return b;
    return a;
}

// The transwarp fields of every pair for the start sector, with a progress bar; false when the
// user typed ESC. While the fields are being rewritten no start sector is remembered, so a list
// left half done is computed again by its next use, whatever its start sector.
bool annotate_transwarp(DistanceEngine& engine, const Universe& u, uint16_t start) {
    PairList& list = PairedPorts;
    if (start == list.transwarp_sector) {
        con_write("Transwarp information is OK.\r\n");
        return true;
    }
    list.transwarp_sector = 0;
    con_printf("%32s Press ESC to abort\r\n", "");
    con_write("Computing transwarp information ");
    const int column = con_where_x();
    const int row = con_where_y();
    for (int i = 0; i < list.count; ++i) {
        draw_progress(column, row, i * 100 / list.count);
        PortPair& pair = list.pairs[i];
        const TranswarpPlan to_a = plan_transwarp(engine, u, start, pair.port_a);
        const TranswarpPlan to_b = plan_transwarp(engine, u, start, pair.port_b);
        const TranswarpPlan& plan = better_plan(to_a, to_b);
        pair.lock_sector = plan.lock_sector;
        pair.turns = plan.turns;
        pair.jump_hops = plan.jump_hops;
        if (escape_typed()) {
            con_write("\r\nDetected ESC, aborting.");
            return false;
        }
    }
    draw_progress(column, row, 100);
    con_write("\r\n");
    list.transwarp_sector = start;
    return true;
}

const char* const PAIR_TITLES[4] = {
    "",
    "Paired Ports, Match all trades",
    "Paired Ports, Match Equipment and Organics or Fuel",
    "Paired Ports, Match Equipment with Organics only",
};

}  // namespace

uint8_t pair_trade_class(uint16_t trades, uint16_t sells_a) {
    if (!(trades & SF_SELLS_EQUIPMENT)) return 1;
    if (trades == (SF_SELLS_EQUIPMENT | SF_SELLS_FUEL)) return 2;
    if (trades == PRODUCTS) {
        // All three traded: equipment goes against fuel ore when port_a sells fuel ore alone,
        // or organics and equipment together.
        const uint16_t sold = sells_a & PRODUCTS;
        if (sold == SF_SELLS_FUEL || sold == (SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT)) return 2;
    }
    return 3;
}

const char* pair_trade_name(uint16_t trades) {
    switch (trades & PRODUCTS) {
    case SF_SELLS_FUEL | SF_SELLS_ORGANICS: return "Organics and Fuel Ore";
    case SF_SELLS_FUEL | SF_SELLS_EQUIPMENT: return "Equipment and Fuel Ore";
    case SF_SELLS_ORGANICS | SF_SELLS_EQUIPMENT: return "Equipment and Organics";
    case PRODUCTS: return "Equipment, Organics, and Fuel ore";
    default: return "";
    }
}

// The volume that can be carried both ways limits what each product adds; the products are
// taken from the most valuable down, each using up its part of the volume. Stocks are 16-bit
// but their sums are not: everything is counted in 32 bits (the largest product, 32767 times
// 2671, fits), and the factor is held at 65535 at most.
uint16_t pair_factor(const SectorRecord& a, const SectorRecord& b, uint16_t trades) {
    if (!(a.flags & SF_PORT_KNOWN) || !(b.flags & SF_PORT_KNOWN)) return 0;
    struct Product {
        uint16_t bit;
        uint32_t qa, qb;  // the two ports' quantities
        uint32_t divisor, weight;
    };
    const Product products[3] = {
        {SF_SELLS_EQUIPMENT, a.equipment_qty, b.equipment_qty, 50, 50},
        {SF_SELLS_ORGANICS, a.organics_qty, b.organics_qty, 100, 30},
        {SF_SELLS_FUEL, a.fuel_qty, b.fuel_qty, 200, 15},
    };
    uint32_t a_sells = 0, a_buys = 0, b_sells = 0, b_buys = 0;
    for (const Product& p : products) {
        if (!(trades & p.bit)) continue;
        if (a.flags & p.bit) {
            a_sells += p.qa;
            b_buys += p.qb;
        } else {
            a_buys += p.qa;
            b_sells += p.qb;
        }
    }
    uint32_t limit = std::min({uint32_t(32767), a_buys, a_sells, b_buys, b_sells});
    uint32_t factor = 0;
    for (const Product& p : products) {
        if (!(trades & p.bit)) continue;
        const uint32_t g = std::min({p.qa, p.qb, limit});
        if (g == 0) continue;
        const uint32_t m = (p.qa + p.qb - g) / p.divisor + p.weight;
        factor += g * m / 100;
        limit -= g;
    }
    return uint16_t(std::min<uint32_t>(factor, 65535));
}

// By distance the cost of a pair is its distance, or its transwarp turns when a jump is
// shorter; at equal cost a pair reached by warps comes before one that needs a jump, and of
// two that need one the shorter jump first. Every order then goes by port_a and port_b, so
// only a pair listed twice compares equal with its copy.
int compare_pairs(const PortPair& a, const PortPair& b, int order, bool transwarp) {
    int32_t result = 0;
    if (order == PAIRS_BY_FACTOR) {
        result = int32_t(b.factor) - int32_t(a.factor);
    } else if (order == PAIRS_BY_DISTANCE) {
        int32_t da = a.distance, db = b.distance;
        int jumped = 0;  // 1: a is nearer by transwarp, 2: b is, 3: both
        if (transwarp) {
            if (a.turns < da) {
                da = a.turns;
                jumped += 1;
            }
            if (b.turns < db) {
                db = b.turns;
                jumped += 2;
            }
        }
        if (da != db) result = da - db;
        else if (jumped == 1) result = 1;
        else if (jumped == 2) result = -1;
        else if (jumped == 3) result = int32_t(a.jump_hops) - int32_t(b.jump_hops);
    }
    if (result == 0) result = int32_t(a.port_a) - int32_t(b.port_a);
    if (result == 0) result = int32_t(a.port_b) - int32_t(b.port_b);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

void invalidate_paired_ports() {
    PairedPorts.count = -1;
    PairedPorts.transwarp_sector = 0;
    PairedPorts.order = 0;
}

int prepare_pairs(DistanceEngine& engine, uint16_t start, int order) {
    PairList& list = PairedPorts;
    if (counts_moved()) {
        invalidate_paired_ports();
        BuiltFrom = *MainChanges;
    }
    if (list.count < 0) build_pairs();

    const Universe u = main_universe();
    const DistanceColumns& d = engine.compute(u, start, 0, true);
    for (int i = 0; i < list.count; ++i) {
        PortPair& pair = list.pairs[i];
        pair.distance = std::min(d[pair.port_a].hops_from, d[pair.port_b].hops_from);
    }
    const bool transwarp = ship_has_transwarp();
    if (transwarp && !annotate_transwarp(engine, u, start)) return -1;

    for (int i = 0; i < list.count; ++i) {
        PortPair& pair = list.pairs[i];
        pair.factor = pair_factor(record(pair.port_a), record(pair.port_b), pair.trades);
    }
    // Stable, so that a pair listed twice keeps its copies in the order they stand.
    std::stable_sort(list.pairs, list.pairs + list.count,
                     [&](const PortPair& a, const PortPair& b) {
                         return compare_pairs(a, b, order, transwarp) < 0;
                     });
    list.order = uint8_t(order);
    return 0;
}

int print_pair_entry(int index) {
    const PortPair pair = PairedPorts.pairs[index];
    PageBreak page = page_break(7);
    if (page == PageBreak::Stop) return 0;
    if (page == PageBreak::NewPage) con_write("\r\n");
    if (report_write("\r\n")) return 0;

    std::string line =
        format_text("%4u and %4u    Distance: ", unsigned(pair.port_a), unsigned(pair.port_b));
    line += pair.distance == UNREACHABLE ? std::string("???")
                                         : format_text("%-3u", unsigned(pair.distance));
    if (ship_has_transwarp()) {
        line += "   Twarp: ";
        if (fighters_known(*MainDatabase) == 0) {
            line += " No deployed fighters.";
        } else if (pair.turns < pair.distance) {
            // A jump onto fighters the start cannot reach by warps has no known length.
            const std::string hops = pair.jump_hops == UNREACHABLE
                                         ? std::string("??")
                                         : format_text("%2u", unsigned(pair.jump_hops));
            line += format_text("%2u turns, %s hops to sector %u", unsigned(pair.turns),
                                hops.c_str(), unsigned(pair.lock_sector));
        } else {
            line += " No benefit.";
        }
    }
    line += "\r\n";
    con_text_color(LIGHTCYAN);
    int r = report_write(line);
    con_text_color(LIGHTGRAY);
    if (r) return 0;

    if (report_write(format_text(" Factor: %4u    Trading:  %s\r\n                 %4u  ",
                                 unsigned(pair.factor), pair_trade_name(pair.trades),
                                 unsigned(pair.port_a))))
        return 0;
    if (write_port_info(pair.port_a)) return 0;
    if (report_write(format_text("                 %4u  ", unsigned(pair.port_b)))) return 0;
    if (write_port_info(pair.port_b)) return 0;
    count_lines(3);
    return 1;
}

uint16_t paired_ports_command(DistanceEngine& engine) {
    const uint16_t start = ask_sector();
    if (start == 0) return 0;
    if (prepare_pairs(engine, start, PAIRS_BY_DISTANCE) < 0) return 1;

    const PairList& list = PairedPorts;
    int at_least[4] = {};  // pairs whose trade class is at least 1, 2, 3
    for (int i = 0; i < list.count; ++i)
        for (int level = 1; level <= 3; ++level)
            if (list.pairs[i].trade_class >= level) ++at_least[level];
    con_write("\r\n");
    con_write("Select the types of trades to display:\r\n");
    con_printf("  1 = Match all trades  (%d pairs).\r\n", at_least[1]);
    con_printf("  2 = Match Equipment with Organics or Fuel  (%d pairs).\r\n", at_least[2]);
    con_printf("  3 = Match Equipment with Organics only  (%d pairs).\r\n", at_least[3]);
    con_write("  Q = Abort\r\n");
    con_write("\r\n");
    con_write("Enter selection [3]: ");
    const char choice = read_choice("123Q", '3');
    if (choice == 'Q') return 0;
    const int level = choice - '0';

    if (begin_report(PAIR_TITLES[level], start)) return 0;
    for (int i = 0; i < list.count; ++i)
        if (list.pairs[i].trade_class >= level && !print_pair_entry(i)) return 0;
    end_report(false);
    return 1;
}
