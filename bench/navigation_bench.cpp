// The distance engine's speed beside the literal level-by-level engine, in the same run, on
// generated universes of 1,000, 5,000, 20,000 and 30,000 sectors: one forward plus one backward
// search for many origin and target pairs; the transwarp sweep pattern (one origin, every sector
// in turn as the target, so that only the backward search is redone); the transwarp planner for
// every target, one by one and all at once, against the same planning done on the literal
// engine; the paired ports with their transwarp annotation (the most pairs the classic list
// holds, and as many for every thousand sectors of a larger universe; two plans a pair), against
// the same plans on the literal engine; a custom sector report that considers transwarp for every
// sector (a plan for each, the sort and the listing), against its plans, criteria and sort on the
// literal engine; and the dead-end determination. The best of a few runs counts for each figure.
// Before timing, the engine's results are compared with the reference's: for every search timed
// at 1,000 sectors, for a scatter of them beyond. Work that grows with the square of the sectors
// (the literal engine's, the planner's one target at a time) is timed beyond 1,000 sectors on a
// scatter of targets and scaled to every target (marked "~"). Then a table puts the figures of
// every size side by side with the goals at 20,000 sectors and with the figures of the engine
// before universes of every size (1,000 sectors only, on the machine the README names). Not a
// test: it asserts nothing, but says when the two engines disagree (and exits with 1).
//
//   orbiteer_navigation_bench [--seed S] [--runs R] [--sectors N]...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "capgen/universe.h"
#include "custom/execute.h"
#include "custom/filter.h"
#include "database/dbfile.h"
#include "database/universe.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "navigation/transwarp.h"
#include "ports/pairs.h"
#include "reference/distance_reference.h"
#include "screens/custom_execute_screens.h"
#include "session/session.h"
#include "ui/pager.h"
#include "ui/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<DistanceEntry> Reference;  // the literal engine's table, a row for every sector
unsigned long Checksum = 0;            // keeps the compiler from dropping the searches

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best of runs timings of work, in seconds.
template <typename Work>
double best_of(unsigned long runs, Work work) {
    double best = 1e30;
    for (unsigned long r = 0; r < runs; ++r) {
        Clock::time_point start = Clock::now();
        work();
        double took = seconds_since(start);
        if (took < best) best = took;
    }
    return best;
}

// The universe as a capture of it leaves the database (warps of explored sectors, avoids,
// deployed fighters), with the one-way facts derived.
void load_universe(const GeneratedUniverse& u, Database& db) {
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        SectorRecord& r = db.sectors[s];
        r = SectorRecord{};
        const UniverseSector& sector = u.sectors[s];
        if (sector.explored) {
            r.flags |= SF_EXPLORED;
            r.warp_count = uint8_t(sector.warps.size());
            for (size_t k = 0; k < sector.warps.size() && k < 6; ++k) r.warps[k] = sector.warps[k];
        }
        if (sector.avoid) r.flags |= SF_AVOID;
        r.fighters = sector.fighters;
        r.fighter_mode = sector.fighter_mode;
        if (sector.fighters) summary_record(db).fighters = 1;
    }
    reference::reference_one_way(db);
}

bool usable_lock(const Database& db, uint16_t s) {
    const SectorRecord& r = db.sectors[s];
    return r.fighters != 0 &&
           (r.fighter_mode != 'T' || (db.header.ship_flags & SHIP_TWARP_TO_TOLLS));
}

// The transwarp planner's work on the literal engine: the origin's columns are kept, so a
// target that is itself a lock costs nothing more; any other costs a backward search and a
// look at every lock.
TranswarpPlan reference_plan(const Database& db, uint16_t target) {
    if (usable_lock(db, target)) return {target, 1, Reference[target].hops_from};
    reference::reference_backward(db, target, true, Reference.data());
    TranswarpPlan best = {0, UNREACHABLE, UNREACHABLE};
    for (uint16_t s = 1; s <= db.sector_count(); ++s) {
        if (!usable_lock(db, s)) continue;
        const DistanceEntry& e = Reference[s];
        if (e.hops_to < best.turns || (e.hops_to == best.turns && e.hops_from < best.jump_hops))
            best = {s, e.hops_to, e.hops_from};
    }
    if (best.turns != UNREACHABLE) ++best.turns;
    return best;
}

// Ports for the paired-port list: pairs of two-way neighbours, the lower one buying organics and
// selling equipment (class 1), the higher one the other way round (class 2), placed so that no
// port pairs with a neighbour of its partner, until wanted pairs stand. Returns how many do.
int place_port_pairs(Database& db, int wanted) {
    auto lists = [&](uint16_t from, uint16_t to) {
        const SectorRecord& r = db.sectors[from];
        int n = 0;
        for (int k = 0; k < r.warp_count && k < 6; ++k) n += r.warps[k] == to;
        return n;
    };
    auto has_neighbour_of_class = [&](uint16_t s, uint8_t port_class) {
        const SectorRecord& r = db.sectors[s];
        for (int k = 0; k < r.warp_count && k < 6; ++k) {
            const SectorRecord& w = db.sectors[r.warps[k]];
            if ((w.flags & SF_PORT) && w.port_class == port_class) return true;
        }
        return false;
    };
    auto make_port = [&](uint16_t s, uint8_t port_class, uint16_t sells) {
        SectorRecord& r = db.sectors[s];
        r.flags |= SF_PORT | SF_PORT_KNOWN | sells;
        r.port_class = port_class;
        r.fuel_qty = uint16_t(500 + s * 7 % 2000);
        r.organics_qty = uint16_t(500 + s * 13 % 3000);
        r.equipment_qty = uint16_t(500 + s * 29 % 1500);
    };
    int placed = 0;
    for (uint16_t j = 1; j <= db.sector_count() && placed < wanted; ++j) {
        const SectorRecord& a = db.sectors[j];
        for (int k = 0; k < a.warp_count && k < 6 && placed < wanted; ++k) {
            const uint16_t b = a.warps[k];
            if (b <= j || (db.sectors[j].flags & SF_PORT) || (db.sectors[b].flags & SF_PORT))
                continue;
            if (lists(j, b) != 1 || lists(b, j) != 1) continue;
            // Another pair would come with this one: j beside a seller of organics, b beside a
            // seller of equipment, or either beside both (a neighbour of both is the other's).
            if (has_neighbour_of_class(j, 2) || has_neighbour_of_class(b, 1)) continue;
            make_port(j, 1, SF_SELLS_EQUIPMENT);
            make_port(b, 2, SF_SELLS_ORGANICS);
            ++placed;
        }
    }
    return placed;
}

// The transwarp fields of a pair as the annotation computes them, on the literal engine (the
// origin's columns in Reference): the better of the plans to its two ports.
TranswarpPlan reference_pair_plan(const Database& db, const PortPair& pair) {
    const TranswarpPlan a = reference_plan(db, pair.port_a);
    const TranswarpPlan b = reference_plan(db, pair.port_b);
    return b.turns < a.turns || (b.turns == a.turns && b.jump_hops < a.jump_hops) ? b : a;
}

// Rows of the engine's columns that differ from the reference's.
int differing_rows(const DistanceColumns& columns, bool from, bool to) {
    int differ = 0;
    for (uint16_t s = 1; s <= columns.sector_count(); ++s) {
        const DistanceEntry& have = columns[s];
        const DistanceEntry& want = Reference[s];
        bool same = true;
        if (from)
            same = same && have.hops_from == want.hops_from &&
                   (want.hops_from == UNREACHABLE || have.prev == want.prev);
        if (to)
            same = same && have.hops_to == want.hops_to &&
                   (want.hops_to == UNREACHABLE || have.next == want.next);
        if (!same) ++differ;
    }
    return differ;
}

// A figure of the engine beside the literal engine's; estimated: the reference was timed on a
// scatter of the work and scaled.
void print_line(const char* what, double engine, double reference, const char* unit, double scale,
                bool estimated = false) {
    std::printf("  %-44s %10.3f %s %c%9.3f %s %8.1fx\n", what, engine * scale, unit,
                estimated ? '~' : ' ', reference * scale, unit,
                engine > 0 ? reference / engine : 0.0);
}

// What the table at the end shows of one size, in seconds.
struct Figures {
    uint16_t sectors = 0;
    double search = 0;      // one forward and one backward search
    double sweep = 0;       // every sector as the target
    double one_by_one = 0;  // plan_transwarp for every target
    bool one_by_one_estimated = false;
    double all_at_once = 0;  // plan_transwarp_all
    double pairs = 0;        // prepare_pairs with transwarp
    int pair_count = 0;
    double custom = 0;     // the custom sector report with a plan for every sector
    double dead_ends = 0;  // determine_dead_ends
    bool agree = true;
};

// Every sector of a universe of at most `count` sectors, else an even scatter of count of them.
std::vector<uint16_t> targets_of(uint16_t sectors, uint16_t count) {
    std::vector<uint16_t> targets;
    if (sectors <= count) {
        for (uint16_t t = 1; t <= sectors; ++t) targets.push_back(t);
        return targets;
    }
    for (uint32_t k = 0; k < count; ++k) targets.push_back(uint16_t(1 + k * sectors / count));
    return targets;
}

Figures measure(uint16_t sectors, unsigned long seed, unsigned long runs) {
    Figures f;
    f.sectors = sectors;
    main_universe().resize(sectors);
    active_session().image().header.ship_flags = 0;
    const GeneratedUniverse universe = make_universe(uint32_t(seed), sectors);
    load_universe(universe, active_session().image());
    main_universe().changed(CHANGE_ALL);
    Reference.assign(size_t(sectors) + 1, DistanceEntry{});
    const Database& db = active_session().image();
    const Universe u = main_universe();
    DistanceEngine engine;
    const uint16_t origin = universe.stardock;
    const bool classic = sectors == CLASSIC_SECTORS;
    // The targets of the literal engine and of the one-by-one planner beyond the classic size.
    const std::vector<uint16_t> every = targets_of(sectors, sectors);
    const std::vector<uint16_t> scatter = targets_of(sectors, classic ? sectors : 200);
    const double scaled = double(sectors) / double(scatter.size());

    // Pairs for the single searches: a fixed scatter over the universe.
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    for (unsigned n = 0; n < 200; ++n)
        pairs.push_back(
            {uint16_t(1 + (n * 389 + 17) % sectors), uint16_t(1 + (n * 631 + 503) % sectors)});

    int differ = 0;
    for (auto [o, t] : pairs) {
        engine.forget_columns();
        const DistanceColumns& columns = engine.compute(u, o, t, true);
        reference::reference_distances(db, o, t, true, Reference.data());
        differ += differing_rows(columns, true, true);
    }
    engine.forget_columns();
    reference::reference_forward(db, origin, true, Reference.data());
    for (const uint16_t t : scatter) {
        const DistanceColumns& columns = engine.compute(u, origin, t, true);
        reference::reference_backward(db, t, true, Reference.data());
        differ += differing_rows(columns, true, true);
    }
    int plans_differ = 0;
    engine.forget_columns();
    reference::reference_forward(db, origin, true, Reference.data());
    for (const uint16_t t : scatter) {
        const TranswarpPlan have = plan_transwarp(engine, u, origin, t);
        const TranswarpPlan want = reference_plan(db, t);
        if (std::memcmp(&have, &want, sizeof want) != 0) ++plans_differ;
    }
    // The plans for every target at once, against the same reference plans.
    engine.forget_columns();
    const std::vector<TranswarpPlan> all = plan_transwarp_all(engine, u, origin);
    reference::reference_forward(db, origin, true, Reference.data());
    for (const uint16_t t : scatter) {
        const TranswarpPlan want = reference_plan(db, t);
        if (std::memcmp(&all[t], &want, sizeof want) != 0) ++plans_differ;
    }

    // The paired ports: the most pairs the classic list holds, as many for every thousand
    // sectors beyond, annotated for a ship with a transwarp drive from the origin, then the same
    // plans on the literal engine.
    const int wanted = int(uint32_t(MAX_PAIRS) * sectors / CLASSIC_SECTORS);
    const int placed = place_port_pairs(active_session().image(), wanted);
    active_session().image().header.ship_flags |= SHIP_TRANSWARP;
    main_universe().changed(CHANGE_ALL);
    engine.forget_columns();
    QuietProgress quiet;
    PairCache cache;
    const PreparedPairs prepared =
        prepare_pairs(main_universe(), engine, cache, origin, PAIRS_BY_DISTANCE, quiet);
    int pairs_differ = 0;
    reference::reference_forward(db, origin, true, Reference.data());
    const size_t pair_step = classic ? 1 : std::max<size_t>(1, cache.pairs().size() / 100);
    for (size_t i = 0; i < cache.pairs().size(); i += pair_step) {
        const PortPair& pair = cache.pairs()[i];
        const TranswarpPlan want = reference_pair_plan(db, pair);
        const uint16_t distance =
            std::min(Reference[pair.port_a].hops_from, Reference[pair.port_b].hops_from);
        if (pair.lock_sector != want.lock_sector || pair.turns != want.turns ||
            pair.jump_hops != want.jump_hops || pair.distance != distance)
            ++pairs_differ;
    }
    if (prepared.ended != Ended::Done) ++pairs_differ;
    f.pair_count = int(cache.pairs().size());

    unsigned reached = 0, depth = 0;
    engine.forget_columns();
    const DistanceColumns& around = engine.compute(u, origin, origin, true);
    for (uint16_t s = 1; s <= sectors; ++s)
        if (around[s].hops_from != UNREACHABLE) {
            ++reached;
            if (around[s].hops_from > depth) depth = around[s].hops_from;
        }
    std::printf(
        "\nUniverse of %u sectors, seed %lu: %u sectors reachable from the Stardock %u, "
        "%u hops at most.\n",
        unsigned(sectors), seed, reached, origin, depth);
    std::printf("Results: %s; transwarp plans: %s%s.\n",
                differ ? "ENGINES DISAGREE" : "the engine agrees with the reference on every row",
                plans_differ ? "PLANS DISAGREE" : "the same for every target",
                classic ? "" : " of the scatter");
    std::printf("Paired ports: %d pairs placed, %d in the list (%d plans); %s%s.\n", placed,
                f.pair_count, 2 * f.pair_count,
                pairs_differ ? "PAIRS DISAGREE" : "distances and plans the same for every pair",
                classic ? "" : " of the scatter");
    std::printf(
        "Best of %lu runs                                    engine          reference     ratio\n",
        runs);

    const double one_engine = best_of(runs, [&] {
        for (auto [o, t] : pairs) {
            engine.forget_columns();
            Checksum += engine.compute(u, o, t, true)[t].hops_from;
        }
    });
    const double one_reference = best_of(runs, [&] {
        for (auto [o, t] : pairs) {
            reference::reference_distances(db, o, t, true, Reference.data());
            Checksum += Reference[t].hops_from;
        }
    });
    f.search = one_engine / double(pairs.size());
    print_line("forward + backward search (per pair)", f.search,
               one_reference / double(pairs.size()), "us", 1e6);

    // The sweeps of every target grow with the square of the sectors: one run beyond the
    // classic size.
    const unsigned long square_runs = classic ? runs : 1;
    f.sweep = best_of(square_runs, [&] {
        engine.forget_columns();
        for (const uint16_t t : every)
            Checksum += engine.compute(u, origin, t, true)[origin].hops_to;
    });
    const double sweep_reference =
        best_of(square_runs,
                [&] {
                    reference::reference_forward(db, origin, true, Reference.data());
                    for (const uint16_t t : scatter) {
                        reference::reference_backward(db, t, true, Reference.data());
                        Checksum += Reference[origin].hops_to;
                    }
                }) *
        scaled;
    print_line("sweep: one origin, every sector as target", f.sweep, sweep_reference, "ms", 1e3,
               !classic);

    // The planner one target at a time looks at the whole universe for each: beyond the classic
    // size it is timed on as many consecutive targets as the scatter has (as a sweep asks them)
    // and scaled.
    std::vector<uint16_t> run_of_targets;
    for (uint16_t t = 1; t <= scatter.size(); ++t) run_of_targets.push_back(t);
    f.one_by_one_estimated = !classic;
    f.one_by_one = best_of(square_runs,
                           [&] {
                               engine.forget_columns();
                               for (const uint16_t t : run_of_targets)
                                   Checksum += plan_transwarp(engine, u, origin, t).turns;
                           }) *
                   scaled;
    const double plan_reference =
        best_of(square_runs,
                [&] {
                    reference::reference_forward(db, origin, true, Reference.data());
                    for (const uint16_t t : scatter) Checksum += reference_plan(db, t).turns;
                }) *
        scaled;
    print_line("plan_transwarp from one origin to every target", f.one_by_one, plan_reference, "ms",
               1e3, !classic);
    f.all_at_once = best_of(runs, [&] {
        engine.forget_columns();
        Checksum += plan_transwarp_all(engine, u, origin)[origin].turns;
    });
    print_line("plan_transwarp_all: every target at once", f.all_at_once, plan_reference, "ms", 1e3,
               !classic);

    // Built, annotated and sorted from nothing: the first use after a change.
    f.pairs = best_of(runs, [&] {
        engine.forget_columns();
        cache.forget();
        Checksum +=
            prepare_pairs(u, engine, cache, origin, PAIRS_BY_DISTANCE, quiet).pairs[0].turns;
    });
    const double pairs_reference =
        best_of(square_runs,
                [&] {
                    reference::reference_forward(db, origin, true, Reference.data());
                    for (size_t i = 0; i < cache.pairs().size(); i += pair_step)
                        Checksum += reference_pair_plan(db, cache.pairs()[i]).turns;
                }) *
        double(pair_step);
    const std::string pairs_what =
        "prepare_pairs with transwarp (" + std::to_string(f.pair_count) + " pairs)";
    print_line(pairs_what.c_str(), f.pairs, pairs_reference, "ms", 1e3, !classic);
    // The same start sector again: the plans are kept, distances and factors are not.
    const double pairs_again = best_of(runs, [&] {
        Checksum +=
            prepare_pairs(u, engine, cache, origin, PAIRS_BY_DISTANCE, quiet).pairs[0].turns;
    });
    std::printf("  %-44s %10.3f ms\n", "prepare_pairs again, the same start sector",
                pairs_again * 1e3);

    // A custom sector report that lets every sector through, with transwarp considered and
    // ordered by turns: the run from nothing (distances forgotten), listed without pages to the
    // quiet console. Beside it the literal engine's plans for every sector, the criteria and the
    // sort of the same rows.
    CustomReport every_sector{};
    every_sector.type = CR_SECTOR;
    every_sector.max_turns = NO_MAXIMUM_TURNS;
    every_sector.sector_sort = SORT_BY_TURNS;
    every_sector.options = CR_TWARP;
    screen().continuous = true;
    f.custom = best_of(runs, [&] {
        engine.forget_columns();
        Checksum +=
            unsigned(print_custom_sector_report(active_session(), engine, every_sector, origin));
    });
    std::vector<CustomResultRow> rows(sectors);
    const double custom_reference =
        best_of(square_runs,
                [&] {
                    reference::reference_forward(db, origin, true, Reference.data());
                    rows.clear();
                    for (const uint16_t t : scatter) {
                        if (!sector_passes(u, every_sector, t)) continue;
                        const uint16_t d = Reference[t].hops_from;
                        const TranswarpPlan plan = reference_plan(db, t);
                        rows.push_back({t, plan.lock_sector, d, plan.turns, plan.jump_hops});
                    }
                    std::sort(rows.begin(), rows.end(),
                              [](const CustomResultRow& a, const CustomResultRow& b) {
                                  return result_row_before(a, b, SORT_BY_TURNS, true);
                              });
                    Checksum += rows.front().sector;
                }) *
        scaled;
    const std::string custom_what =
        "custom sector report, transwarp, " + std::to_string(sectors) + " sectors";
    print_line(custom_what.c_str(), f.custom, custom_reference, "ms", 1e3, !classic);

    Universe changing = main_universe();
    f.dead_ends = best_of(runs, [&] {
        changing.invalidate_dead_ends();
        determine_dead_ends(changing, quiet);
        Checksum += dead_end_count(db);
    });
    std::printf("  %-44s %10.3f ms\n", "determine_dead_ends", f.dead_ends * 1e3);
    f.agree = !(differ || plans_differ || pairs_differ);
    return f;
}

// The figures of the engine before universes of every size: release build, 1,000 sectors,
// seed 1, best of 10 runs, on the machine the README names.
struct Before {
    double search = 15.214e-6, sweep = 1.840e-3, one_by_one = 2.253e-3, all_at_once = 0.021e-3,
           pairs = 0.027e-3, custom = 0.704e-3, dead_ends = 0.013e-3;
};

// The sizes side by side, with the goal at 20,000 sectors and the figure before (1,000 sectors).
void print_table(const std::vector<Figures>& sizes) {
    const Before before;
    std::printf("\nSide by side (ms; the search in us)  ");
    for (const Figures& f : sizes) std::printf(" %9u", unsigned(f.sectors));
    std::printf("   goal@20000   before@1000\n");
    struct Row {
        const char* what;
        double Figures::*figure;
        double goal, was, scale;  // goal 0: none
    };
    const Row table[] = {
        {"one search (forward + backward)", &Figures::search, 0, before.search, 1e6},
        {"sweep: every sector as target", &Figures::sweep, 0, before.sweep, 1e3},
        {"plan_transwarp, target by target", &Figures::one_by_one, 0, before.one_by_one, 1e3},
        {"transwarp sweep: plan_transwarp_all", &Figures::all_at_once, 10, before.all_at_once, 1e3},
        {"every pair with its transwarp plan", &Figures::pairs, 100, before.pairs, 1e3},
        {"custom report, a plan per sector", &Figures::custom, 50, before.custom, 1e3},
        {"determine_dead_ends", &Figures::dead_ends, 5, before.dead_ends, 1e3},
    };
    for (const Row& row : table) {
        std::printf("  %-35s", row.what);
        for (const Figures& f : sizes) {
            const bool estimated = row.figure == &Figures::one_by_one && f.one_by_one_estimated;
            std::printf(" %c%8.3f", estimated ? '~' : ' ', f.*row.figure * row.scale);
        }
        if (row.goal > 0) std::printf("   < %7.0f", row.goal);
        else std::printf("   %9s", "");
        std::printf("   %11.3f\n", row.was * row.scale);
    }
    std::printf("  %-35s", "pairs in the list");
    for (const Figures& f : sizes) std::printf("  %8d", f.pair_count);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long seed = 1, runs = 5;
    std::vector<uint16_t> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtoul(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--sectors") == 0 && i + 1 < argc) {
            const unsigned long n = std::strtoul(argv[++i], nullptr, 10);
            if (n < FEWEST_SECTORS || n > MOST_SECTORS) {
                std::fprintf(stderr, "%s: --sectors takes %u to %u\n", argv[0],
                             unsigned(FEWEST_SECTORS), unsigned(MOST_SECTORS));
                return 2;
            }
            sizes.push_back(uint16_t(n));
        } else {
            std::fprintf(stderr, "usage: %s [--seed S] [--runs R] [--sectors N]...\n", argv[0]);
            return 2;
        }
    }
    if (runs == 0) runs = 1;
    if (sizes.empty()) sizes = {CLASSIC_SECTORS, 5000, 20000, MOST_SECTORS};

    OwnRun run;
    std::vector<Figures> figures;
    bool agree = true;
    for (const uint16_t sectors : sizes) {
        figures.push_back(measure(sectors, seed, runs));
        agree = agree && figures.back().agree;
    }
    print_table(figures);
    std::printf("(checksum %lu)\n", Checksum);
    return agree ? 0 : 1;
}
