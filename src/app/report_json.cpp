/*
 * Builds the JSON document of one report and hands it to a writer. write_report_document fills the
 * head with the title and criteria, calls the one function that fits the report kind, and then
 * finishes the document. Those functions read the session's Universe and, where hops or pairs are
 * needed, share its distance engine and pair cache. Short reports put whole arrays in the head;
 * the lists that can grow long are sent element by element through begin_list and add. For these,
 * one prototype object is made and SectorSlots, TranswarpSlots or PairElement overwrite its fields
 * through kept pointers, so the object must stay in place while they are in use.
 */
#include "app/report_json.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "custom/execute.h"
#include "database/database.h"
#include "database/port_classes.h"
#include "database/progress.h"
#include "database/summary.h"
#include "database/universe.h"
#include "navigation/deadends.h"
#include "navigation/distance.h"
#include "navigation/lanes.h"
#include "navigation/route.h"
#include "navigation/transwarp.h"
#include "platform/console_batch.h"
#include "ports/busted_ports.h"
#include "ports/class0_supply.h"
#include "ports/pairs.h"
#include "screens/port_screens.h"
#include "screens/sector_report_screens.h"

namespace {

// The long work of a report (the transwarp plans of pairs and custom reports) shows nothing
// and stops at a stop signal, after which no document is written.
class StopAtSignal final : public Progress {
public:
    void show(int) override {}
    // The signal is read anew at each asking, so a plan under way learns of a stop that came after
    // it began.
    bool stop_wanted() override { return batch_stop_signal() != 0; }
};

// ---- The pieces every report shares ---------------------------------------------------------

// An object built field by field, each key once and in order: the fields go straight into the
// object's list, without the search for the key that an assignment by key makes. The lists of
// thousands of sectors are built this way.
class Fields {
public:
    // Reserving the list up front means that adding up to count fields moves none of those already
    // there.
    explicit Fields(size_t count) : json_(Json::value_t::object) { list().reserve(count); }
    Fields& add(const char* key, Json value) {
        list().emplace_back(key, std::move(value));
        return *this;
    }
    // The object is returned by value, so a chain such as Fields(3).add(...).take() may end on a
    // temporary. The Fields is used up afterwards and must not be added to.
    Json take() { return std::move(json_); }

private:
    Json::object_t& list() { return json_.get_ref<Json::object_t&>(); }
    Json json_;
};

// A hop count, or null for no known way.
Json hops(uint16_t n) { return n == UNREACHABLE ? Json(nullptr) : Json(n); }
// A sector, or null for none (0).
Json sector_or_null(uint16_t s) { return s == 0 ? Json(nullptr) : Json(s); }

// An unset date becomes null here, so callers may pass a date without testing it first.
Json date(GameDate d) {
    if (!date_is_set(d)) return nullptr;
    return Json{{"year", d.year}, {"month", d.month}, {"day", d.day}};
}

bool ship_has_transwarp(const Universe& u) { return u.header().ship_flags & SHIP_TRANSWARP; }

// A number or, when there is none, null: a slot of a prototype set without a new value.
template <typename N>
void number_or_null(Json* slot, bool present, N n) {
    // A slot that already holds an unsigned number is overwritten in place; one that holds null
    // has to be assigned, which also changes its kind. For the hop counts 3, 4, UNREACHABLE and 5
    // in a slot that starts as null, the 3 is assigned, the 4 is set in place, the third makes it
    // null and the 5 is assigned again.
    if (present && slot->is_number_unsigned()) json_set(slot, n);
    else if (present) *slot = n;
    else *slot = nullptr;
}
// A hop count, or null for no known way.
void hops_slot(Json* slot, uint16_t n) { number_or_null(slot, n != UNREACHABLE, n); }

// Everything a sector line and the full report say of a sector: its fields in their order, to
// be set by SectorSlots, with room for more fields after them.
Fields sector_prototype(size_t more) {
    // 13 is the number of fields added below and has to follow them. The argument only reserves
    // room: a caller such as nearest_report adds its own fields before take(), and slots may be
    // looked up only after the last field is in.
    Fields f(13 + more);
    f.add("sector", 0u)
        .add("explored", false)
        .add("avoid", false)
        .add("busted", nullptr)
        .add("mines", 0u)
        .add("fighters", 0u)
        .add("fighter_mode", nullptr)
        .add("dead_end_depth", nullptr)
        .add("back_door", false)
        .add("stardock", false)
        .add("space_lane", false)
        .add("port", nullptr)
        .add("note", nullptr);
    return f;
}

// The fields of a sector in an object of sector_prototype, set anew for each sector of a long
// list: no value is made or freed and no key searched for a sector. The date busted, the
// fighters' mode, the port with its products and the note are prepared once each and shown or
// put aside. The port of a class 0 trades holds, fighters and shields rather than the three
// products, which are then null; the quantity and percentage of a product are null while the
// port's status is not known.
class SectorSlots {
public:
    // The object needs the keys of sector_prototype, since at() throws on a missing one. It must
    // outlive these slots and get no further fields while they are in use, because growing its
    // list would move the values they point to.
    explicit SectorSlots(Json& object)
        : sector_(json_slot(object, "sector")),
          explored_(json_slot(object, "explored")),
          avoid_(json_slot(object, "avoid")),
          mines_(json_slot(object, "mines")),
          fighters_(json_slot(object, "fighters")),
          dead_end_depth_(json_slot(object, "dead_end_depth")),
          back_door_(json_slot(object, "back_door")),
          stardock_(json_slot(object, "stardock")),
          space_lane_(json_slot(object, "space_lane")),
          busted_(object.at("busted"), forms(Json{{"year", 0u}, {"month", 0u}, {"day", 0u}})),
          fighter_mode_(object.at("fighter_mode"), forms(Json(""))),
          port_(object.at("port"),
                forms(Json{
                    {"class", 0u}, {"type", ""}, {"status_known", false}, {"products", nullptr}})),
          products_(port_.form(1).at("products"), forms(products_prototype())),
          note_(object.at("note"), forms(Json(""))) {
        // The slots inside a form are looked up once, here, and used after any number of show
        // calls. This relies on the values within a form keeping their addresses while the form is
        // shown or put aside.
        Json& date = busted_.form(1);
        year_ = json_slot(date, "year");
        month_ = json_slot(date, "month");
        day_ = json_slot(date, "day");
        Json& port = port_.form(1);
        port_class_ = json_slot(port, "class");
        port_type_ = json_slot(port, "type");
        status_known_ = json_slot(port, "status_known");
        // product_[k] belongs to PRODUCTS[k], so set_port can go by index and needs no search by
        // name.
        for (size_t k = 0; k < 3; ++k) {
            Json& product = products_.form(1).at(PRODUCTS[k].name);
            product_[k] = {json_slot(product, "trade"), json_slot(product, "quantity"),
                           json_slot(product, "percent")};
        }
    }

    // Each field is written on every call, either with a value or as null, because the object
    // still holds the previous sector. A field left out on some path would carry that sector's
    // value into this one.
    void set(const Universe& u, uint16_t s) {
        const SectorRecord& r = u.sector(s);
        const uint16_t flags = r.flags;
        const uint16_t fighters = r.fighters;
        json_set(sector_, s);
        json_set(explored_, bool(flags & SF_EXPLORED));
        json_set(avoid_, bool(flags & SF_AVOID));
        const GameDate busted = r.busted_date;
        // The null form is shown for a sector without a date. The year, month and day put aside
        // keep their old numbers, which does no harm because they are set again whenever the form
        // is shown.
        if (date_is_set(busted)) {
            busted_.show(1);
            json_set(year_, busted.year);
            json_set(month_, busted.month);
            json_set(day_, busted.day);
        } else {
            busted_.show(0);
        }
        json_set(mines_, r.mines);
        json_set(fighters_, fighters);
        // The mode stored in the record counts only when there are fighters; with none the field
        // is null, whatever the record says.
        if (fighters) json_set(&fighter_mode_.show(1), fighter_mode_name(r.fighter_mode));
        else fighter_mode_.show(0);
        // The depth is reported only under its flag, so a number in the record without SF_DEAD_END
        // comes out as null.
        number_or_null(dead_end_depth_, flags & SF_DEAD_END, r.dead_end_depth);
        json_set(back_door_, bool(flags & SF_BACK_DOOR));
        json_set(stardock_, bool(flags & SF_STARDOCK));
        json_set(space_lane_, bool(flags & SF_SPACE_LANE));
        set_port(r);
        const auto& note = u.note(s);
        if (note) json_set(&note_.show(1), *note);
        else note_.show(0);
    }

private:
    struct Product {
        const char* name;
        uint16_t sells;
    };
    // The order matters: set_port lists quantities and percentages as fuel, organics, equipment
    // and matches them to this table by index.
    static constexpr Product PRODUCTS[3] = {
        {"fuel_ore", SF_SELLS_FUEL},
        {"organics", SF_SELLS_ORGANICS},
        {"equipment", SF_SELLS_EQUIPMENT},
    };
    struct ProductSlots {
        Json* trade;
        Json* quantity;
        Json* percent;
    };

    // The forms of a field that is null or holds value.
    static std::vector<Json> forms(Json value) {
        // Both entries start as null. Entry 0 stays so, which is why show(0) stands for "nothing"
        // and show(1) for the value throughout SectorSlots.
        std::vector<Json> list(2);
        list[1] = std::move(value);
        return list;
    }
    // The three products of a port by name: whether it sells or buys each, and the quantity
    // and percentage when its status is known.
    static Json products_prototype() {
        Fields out(3);
        for (const Product& p : PRODUCTS)
            out.add(
                p.name,
                Fields(3).add("trade", "").add("quantity", nullptr).add("percent", nullptr).take());
        return out.take();
    }

    // Works from the outside in: no port gives null for the whole field, class 0 gives a port
    // whose products are null, and any other class gives all three products. Each early return
    // comes after the choice for its level is made, so nothing of the previous sector's port stays
    // visible.
    void set_port(const SectorRecord& r) {
        const uint16_t flags = r.flags;
        if (!(flags & SF_PORT)) {
            port_.show(0);
            return;
        }
        port_.show(1);
        const uint8_t port_class = r.port_class;
        const bool known = flags & SF_PORT_KNOWN;
        json_set(port_class_, port_class);
        json_set(port_type_, port_type_text(port_class));
        json_set(status_known_, known);
        if (port_class == 0) {
            products_.show(0);
            return;
        }
        products_.show(1);
        const uint16_t quantity[3] = {r.fuel_qty, r.organics_qty, r.equipment_qty};
        const uint8_t percent[3] = {r.fuel_pct, r.organics_pct, r.equipment_pct};
        for (size_t k = 0; k < 3; ++k) {
            const ProductSlots& p = product_[k];
            // A product whose flag is not set is reported as bought. A port with only
            // SF_SELLS_ORGANICS gives "buying" for fuel_ore, "selling" for organics and "buying"
            // for equipment, whether or not its status is known; without the status only the
            // quantity and percentage are null.
            json_set(p.trade, (flags & PRODUCTS[k].sells) ? "selling" : "buying");
            number_or_null(p.quantity, known, quantity[k]);
            number_or_null(p.percent, known, percent[k]);
        }
    }

    Json *sector_, *explored_, *avoid_, *mines_, *fighters_, *dead_end_depth_, *back_door_,
        *stardock_, *space_lane_;
    // Members are initialised in the order declared here, not in that of the constructor's list.
    // products_ is built on a field inside form 1 of port_, so port_ has to stay before it.
    JsonChoice busted_, fighter_mode_, port_, products_, note_;
    Json *year_ = nullptr, *month_ = nullptr, *day_ = nullptr;
    Json *port_class_ = nullptr, *port_type_ = nullptr, *status_known_ = nullptr;
    ProductSlots product_[3] = {};
};

// Makes a fresh object for a single sector, for reports that put sectors in the head. Long lists
// reuse one object with SectorSlots instead.
Json sector(const Universe& u, uint16_t s) {
    Json j = sector_prototype(0).take();
    SectorSlots(j).set(u, s);
    return j;
}

// The transwarp plan of a pair or a custom report's sector, in a prototype's field: null
// without a transwarp drive.
class TranswarpSlots {
public:
    // Form 0 is null and form 1 the plan. The slots below point into form 1, so they can be
    // written once set has shown it.
    explicit TranswarpSlots(Json& field)
        : plan_(field, {nullptr, Json{{"fighters_deployed", false},
                                      {"lock", nullptr},
                                      {"turns", nullptr},
                                      {"jump_hops", nullptr},
                                      {"benefit", false}}}) {
        Json& plan = plan_.form(1);
        fighters_deployed_ = json_slot(plan, "fighters_deployed");
        lock_ = json_slot(plan, "lock");
        turns_ = json_slot(plan, "turns");
        jump_hops_ = json_slot(plan, "jump_hops");
        benefit_ = json_slot(plan, "benefit");
    }
    // The distance is that of the normal way and serves only for the benefit. Turns of 4 against a
    // distance of 7 give true; 5 against 5 gives false, as a jump must save at least one turn. A
    // lock of 0 becomes null, as do unreachable turns and hops.
    void set(const Universe& u, uint16_t lock, uint16_t turns, uint16_t jump_hops,
             uint16_t distance) {
        if (!ship_has_transwarp(u)) {
            none();
            return;
        }
        plan_.show(1);
        json_set(fighters_deployed_, fighters_known(u.image()) != 0);
        number_or_null(lock_, lock != 0, lock);
        hops_slot(turns_, turns);
        hops_slot(jump_hops_, jump_hops);
        json_set(benefit_, turns < distance);
    }
    void none() { plan_.show(0); }

private:
    JsonChoice plan_;
    Json *fighters_deployed_, *lock_, *turns_, *jump_hops_, *benefit_;
};

// A port pair of a list, in a prototype made once and set anew for each pair.
class PairElement {
public:
    // The whole element is put together before anything looks into it: both SectorSlots, the
    // choice of trades and the transwarp plan each hold places inside json_. For that reason an
    // element is used where it was made and not copied or moved.
    PairElement()
        : json_(Fields(7)
                    .add("ports",
                         Json::array({sector_prototype(0).take(), sector_prototype(0).take()}))
                    .add("distance", nullptr)
                    .add("trading", "")
                    .add("trades", nullptr)
                    .add("trade_class", 0u)
                    .add("factor", 0u)
                    .add("transwarp", nullptr)
                    .take()),
          port_a_(json_.at("ports").at(0)),
          port_b_(json_.at("ports").at(1)),
          trades_(json_.at("trades"), trade_lists()),
          transwarp_(json_.at("transwarp")),
          distance_(json_slot(json_, "distance")),
          trading_(json_slot(json_, "trading")),
          trade_class_(json_slot(json_, "trade_class")),
          factor_(json_slot(json_, "factor")) {}

    // Returns the element itself, not a copy. The next call overwrites it, so the caller has to be
    // done with one pair before setting another.
    const Json& set(const Universe& u, const PortPair& p) {
        port_a_.set(u, p.port_a);
        port_b_.set(u, p.port_b);
        hops_slot(distance_, p.distance);
        json_set(trading_, pair_trade_name(p.trades));
        trades_.show(trade_index(p.trades));
        json_set(trade_class_, p.trade_class);
        json_set(factor_, p.factor);
        transwarp_.set(u, p.lock_sector, p.turns, p.jump_hops, p.distance);
        return json_;
    }

private:
    // Turns the three selling flags into a number from 0 to 7: fuel counts 1, organics 2 and
    // equipment 4. A pair trading organics and equipment gives 2 + 4 = 6, and entry 6 of
    // trade_lists holds just those two names.
    static size_t trade_index(uint16_t trades) {
        return ((trades & SF_SELLS_FUEL) ? 1 : 0) | ((trades & SF_SELLS_ORGANICS) ? 2 : 0) |
               ((trades & SF_SELLS_EQUIPMENT) ? 4 : 0);
    }
    // The products a pair trades, by name, for every trade_index.
    static std::vector<Json> trade_lists() {
        std::vector<Json> lists;
        // The list for k must end up at position k, and the bits tested here must be those of
        // trade_index; change both together. Entry 0 is an empty array.
        for (size_t k = 0; k < 8; ++k) {
            Json names = Json::array();
            if (k & 1) names.push_back("fuel_ore");
            if (k & 2) names.push_back("organics");
            if (k & 4) names.push_back("equipment");
            lists.push_back(std::move(names));
        }
        return lists;
    }

    // Has to be the first member: those below are initialised from places inside it.
    Json json_;
    SectorSlots port_a_, port_b_;
    JsonChoice trades_;
    TranswarpSlots transwarp_;
    Json *distance_, *trading_, *trade_class_, *factor_;
};

// A sector of a tunnel listing: its number and its port type.
Json tunnel_sector(const Universe& u, uint16_t s) {
    // The number is checked before the record is read. One that is no sector is still listed, with
    // null as its port.
    const bool has_port = u.is_sector(s) && (u.sector(s).flags & SF_PORT);
    return Json{{"sector", s},
                {"port", has_port ? Json(port_type_text(u.sector(s).port_class)) : Json(nullptr)}};
}

// A route from `from` to `to`: found or not, its distance and its sectors in order.
Json route(const Universe& u, uint16_t from, uint16_t to, const Route& r) {
    // When no route was found the object keeps the same fields, with a null distance and an empty
    // array of sectors, so a reader can rely on their being there.
    const bool found = r.status == RouteStatus::Found;
    Json sectors = Json::array();
    if (found)
        for (uint16_t s : r.sectors) sectors.push_back(sector(u, s));
    return Json{{"from", from},
                {"to", to},
                {"found", found},
                {"distance", found ? Json(r.length) : Json(nullptr)},
                {"sectors", std::move(sectors)}};
}

// The route from a sector to itself: nowhere to go.
Json route_to_itself(const Universe& u, uint16_t s) {
    // Has the same fields as route(), with the one sector as the whole way and a distance of 0.
    // Callers use it when both ends are equal and then leave the distance engine alone.
    return Json{{"from", s},
                {"to", s},
                {"found", true},
                {"distance", 0},
                {"sectors", Json::array({sector(u, s)})}};
}

// The pair list brought up to date from start in the order, without a progress to show.
std::span<const PortPair> prepared_pairs(Session& session, uint16_t start, int order,
                                         bool& over_limit) {
    // The refresh comes first, so the pairs prepared below belong to the current Universe. The
    // span returned owns nothing: callers run through it straight away and do not refresh the
    // cache while they do.
    const Universe& u = session.universe();
    const PairCache::Refresh refreshed = session.pairs.refresh(u);
    // The mark is set only when this call built the list anew; a list taken over as it was reports
    // false.
    over_limit = refreshed.built && refreshed.over_limit;
    StopAtSignal progress;
    return prepare_pairs(u, session.distances, session.pairs, start, order, progress).pairs;
}

// ---- The reports ----------------------------------------------------------------------------

void summary_report(Session& session, JsonDocument& doc) {
    const Universe& u = session.universe();
    const SummaryCounts c = count_summary(u.image(), u.notes());
    const DatabaseHeader& h = u.header();
    // A place with no known sector stays in the array as null rather than being dropped, so the
    // others keep their positions.
    Json class0 = Json::array();
    for (unsigned s : c.class0) class0.push_back(sector_or_null(uint16_t(s)));
    // The field has a fixed size and the text may fill it without a closing zero, so the length is
    // bounded by the size of the field. An empty text is given as null further down.
    const std::string stats(h.stats_date, strnlen(h.stats_date, sizeof h.stats_date));
    const float version = h.game_version;
    doc.head["sectors"] = u.sector_count();
    // The count of unexplored sectors is what the explored ones leave: with 1000 sectors and 400
    // explored it is 600.
    doc.head["sector_information"] = {
        {"explored", c.explored},
        {"unexplored", int(u.sector_count()) - c.explored},
        {"unexplored_with_warps", c.unexplored_with_warps},
        {"avoids", c.avoids},
        {"notes", c.notes},
        {"fighters", {{"count", c.fighters}, {"sectors", c.fighter_sectors}}},
        {"mines", {{"count", c.mines}, {"sectors", c.mine_sectors}}},
    };
    doc.head["port_information"] = {
        {"locations_known", c.ports},
        {"stardock", sector_or_null(uint16_t(c.stardock))},
        {"unknown_status", c.unknown_status},
        {"class0", std::move(class0)},
        {"busted", c.busted},
    };
    // The version is a float, and widened to double it would show its stray digits. Rounding to
    // two places removes them: 2.1 is held as about 2.0999999, times 100 rounds to 210, and gives
    // 2.1 again.
    doc.head["game_information"] = {
        {"version", std::round(double(version) * 100) / 100},
        {"planets", h.planets},
        {"registered", bool(h.game_flags & GF_REGISTERED)},
        {"citadel_percent", h.citadel_pct},
        {"citadels", h.citadels},
        {"stats_date", stats.empty() ? Json(nullptr) : Json(stats)},
    };
    doc.head["ship_information"] = {
        {"transwarp", bool(h.ship_flags & SHIP_TRANSWARP)},
        {"twarp_to_toll_fighters", bool(h.ship_flags & SHIP_TWARP_TO_TOLLS)},
    };
}

// The way back is computed on its own, not by reversing the way there: warps can be one-way, so
// the two may differ in length or one may be missing. Each result is turned into JSON before the
// shared engine is asked for the next.
void normal_route_report(Session& session, uint16_t from, uint16_t to, JsonDocument& doc) {
    const Universe& u = session.universe();
    if (from == to) {
        doc.head["route"] = route_to_itself(u, from);
        doc.head["way_back"] = route_to_itself(u, from);
        return;
    }
    DistanceEngine& engine = session.distances;
    doc.head["route"] = route(u, from, to, extract_route(engine.compute(u, from, 0, true), to));
    doc.head["way_back"] = route(u, to, from, extract_route(engine.compute(u, to, 0, true), from));
}

// Compares the normal distance with the turns of a plan that jumps to a lock sector and goes on by
// warps. Each of its three outcomes (same sector, no gain, gain) sets the same head fields, with
// jump null and legs empty where no jump is advised.
void transwarp_route_report(Session& session, uint16_t from, uint16_t to, JsonDocument& doc) {
    const Universe& u = session.universe();
    DistanceEngine& engine = session.distances;
    const bool fighters = fighters_known(u.image()) != 0;
    doc.head["fighters_deployed"] = fighters;
    if (from == to) {
        doc.head["normal_distance"] = 0;
        doc.head["fighter_way_known"] = fighters;
        doc.head["benefit"] = false;
        doc.head["jump"] = nullptr;
        doc.head["legs"] = Json::array();
        doc.head["route"] = route_to_itself(u, from);
        return;
    }
    // The hop count is copied out at once, because plan_transwarp below uses the same engine.
    const uint16_t normal = engine.compute(u, from, to, true)[to].hops_from;
    // Without known fighters no plan is searched for; the stand-by value has no lock sector and
    // unreachable turns, which makes fighter_way_known false below.
    const TranswarpPlan plan =
        fighters ? plan_transwarp(engine, u, from, to) : TranswarpPlan{0, UNREACHABLE, UNREACHABLE};
    doc.head["normal_distance"] = hops(normal);
    doc.head["fighter_way_known"] = plan.turns != UNREACHABLE;
    // Without a jump that gains turns the normal route is the answer.
    if (plan.turns >= normal) {
        doc.head["benefit"] = false;
        doc.head["jump"] = nullptr;
        doc.head["legs"] = Json::array();
        doc.head["route"] = route(u, from, to, extract_route(engine.compute(u, from, 0, true), to));
        return;
    }
    // The 1 starts the count at the lock sector with the jump already included. If three warps
    // lead on from there, on.length is 4: the warps leg reports 4 - 1 = 3, while the route as a
    // whole reports 4.
    const Route on = extract_route(engine.compute(u, plan.lock_sector, 0, true), to, 1);
    doc.head["benefit"] = true;
    doc.head["jump"] = {{"lock", plan.lock_sector},
                        {"hops", hops(plan.jump_hops)},
                        {"turns", plan.turns}};
    Json legs = Json::array();
    legs.push_back({{"kind", "transwarp"},
                    {"from", from},
                    {"to", plan.lock_sector},
                    {"hops", hops(plan.jump_hops)}});
    if (on.status == RouteStatus::Found) {
        legs.push_back({{"kind", "warps"},
                        {"from", plan.lock_sector},
                        {"to", to},
                        {"distance", on.length - 1},
                        {"sectors", on.sectors}});
        // Only the list of sectors needs the starting sector put in front. The length stays as it
        // is, since the jump was counted in it from the start.
        Route whole = on;
        whole.sectors.insert(whole.sectors.begin(), from);
        doc.head["route"] = route(u, from, to, whole);
    } else {
        // No way on from the lock sector was found, so the route says so and the jump is the only
        // leg.
        doc.head["route"] = route(u, from, to, on);
    }
    doc.head["legs"] = std::move(legs);
}

void nearest_report(Session& session, SectorKind kind, uint16_t from, JsonDocument& doc) {
    const Universe& u = session.universe();
    const std::vector<DistanceEntry> found = nearest_of_kind(session.distances, u, from, kind);
    // The distance is added before any slot is looked up, as a field added later could move the
    // others. Below, the name sector stands for the slots and hides the function of that name.
    Json element = sector_prototype(1).add("distance", nullptr).take();
    SectorSlots sector(element);
    Json* distance = json_slot(element, "distance");
    doc.begin_list("sectors");
    for (const DistanceEntry& e : found) {
        sector.set(u, e.sector);
        hops_slot(distance, e.hops_from);
        doc.add(element);
    }
}

void pairs_report(Session& session, uint16_t from, int level, JsonDocument& doc) {
    const Universe& u = session.universe();
    bool over_limit = false;
    const std::span<const PortPair> list =
        prepared_pairs(session, from, PAIRS_BY_DISTANCE, over_limit);
    // The counts are taken from the full list, before the level filters it, so the choices offered
    // are the same whatever level was asked for.
    const TradeClassCounts counts = count_trade_classes(list);
    doc.head["transwarp_drive"] = ship_has_transwarp(u);
    doc.head["over_limit"] = over_limit;
    doc.head["trade_choices"] = Json::array();
    for (int k = 1; k <= 3; ++k)
        doc.head["trade_choices"].push_back(
            {{"trades", k}, {"title", paired_ports_title(k)}, {"pairs", counts.at_least[k]}});
    PairElement pair;
    doc.begin_list("pairs");
    // The level is a minimum: level 2 lists pairs of trade class 2 and above and leaves out class
    // 1. The filter keeps the order in which the list was prepared.
    for (const PortPair& p : list)
        if (p.trade_class >= level) doc.add(pair.set(u, p));
}

void dead_ends_report(Session& session, int tunnel_depth, JsonDocument& doc) {
    const Universe& u = session.universe();
    const int deepest = max_dead_end_depth(u.image());
    const std::vector<int> per_depth = dead_ends_by_depth(u);
    doc.head["dead_ends"] = dead_end_count(u.image());
    doc.head["deepest"] = deepest;
    Json by_depth = Json::array();
    // per_depth is indexed by the depth itself, so entry 0 is passed over and the vector must
    // reach as far as deepest. With no dead ends to show, deepest is 0 and the array stays empty.
    for (int d = 1; d <= deepest; ++d)
        by_depth.push_back({{"depth", d}, {"dead_ends", per_depth[size_t(d)]}});
    doc.head["by_depth"] = std::move(by_depth);
    // A depth of 0 is how the plain dead end report calls this; its document then has no tunnels
    // field at all, rather than an empty one.
    if (tunnel_depth == 0) return;
    Json tunnels = Json::array();
    for (const Tunnel& t : tunnels_of_depth(u, tunnel_depth)) {
        Json between = Json::array();
        // Position 0 of the path is the dead end itself, which has its own field. For a depth of 3
        // the sectors between are positions 1 and 2; for a depth of 1 there are none and the array
        // is empty.
        for (int k = 1; k < t.depth(); ++k) between.push_back(tunnel_sector(u, t.path[size_t(k)]));
        tunnels.push_back(
            {{"dead_end", tunnel_sector(u, t.path[0])},
             {"tunnel", std::move(between)},
             {"opening", t.opening() == 0 ? Json(nullptr) : tunnel_sector(u, t.opening())},
             {"opening_back_door", t.opening_back_door},
             {"cut_short", t.cut_short}});
    }
    doc.head["tunnels"] = std::move(tunnels);
}

void dead_end_clusters_report(Session& session, uint16_t from, JsonDocument& doc) {
    const Universe& u = session.universe();
    Json rows = Json::array();
    for (const DeadEndCluster& c : dead_end_clusters(session.distances, u, from)) {
        // Each dead end of the cluster is given with its own depth, while the distance of the row
        // is that of the cluster's sector.
        Json ends = Json::array();
        for (const auto& [end, depth] : c.dead_ends)
            ends.push_back({{"sector", end}, {"depth", depth}});
        rows.push_back({{"sector", c.sector},
                        {"distance", hops(c.hops)},
                        {"mouth", sector_or_null(c.mouth)},
                        {"steps", c.steps},
                        {"dead_ends", std::move(ends)}});
    }
    doc.head["clusters"] = std::move(rows);
}

void full_sector_report(Session& session, uint16_t s, JsonDocument& doc) {
    const Universe& u = session.universe();
    const SectorRecord& r = u.sector(s);
    Json j = sector(u, s);
    Json warps = Json::array();
    const uint8_t one_way = r.one_way_mask;
    // Bit k of the mask belongs to warp k: a mask with bits 0 and 2 set marks the first and third
    // warps as one-way. The limit of 6 keeps a larger stored count from reading past the sixth
    // warp.
    for (int k = 0; k < std::min<int>(r.warp_count, 6); ++k)
        warps.push_back({{"to", r.warps[k]}, {"one_way", bool(one_way & (1u << k))}});
    // This must come before the move on the next line, after which the array no longer tells
    // whether there were warps.
    j["warps_known"] = !warps.empty();
    j["warps"] = std::move(warps);
    Json doors = Json::array();
    // The search for back doors runs only when the sector carries the flag; otherwise the field is
    // an empty array and not null.
    if (r.flags & SF_BACK_DOOR)
        for (uint16_t from : back_doors_into(u, s)) doors.push_back(from);
    j["back_doors"] = std::move(doors);
    doc.head["sector"] = std::move(j);
}

Json lane_end(bool stardock, uint16_t s) {
    return Json{{"place", stardock ? "stardock" : "class0"}, {"sector", sector_or_null(s)}};
}

void lanes_report(Session& session, JsonDocument& doc) {
    const SpaceLanes found = find_space_lanes(session.distances, session.universe());
    Json rows = Json::array();
    for (const SpaceLane& lane : found.lanes) {
        // An empty path means the lane is not known; its row is kept with null hops. The test also
        // guards the subtraction below, as size() - 1 would wrap round for an empty path. A path
        // of 5 sectors gives 4 hops.
        const bool known = !lane.path.empty();
        rows.push_back({{"from", lane_end(lane.from_stardock, lane.from)},
                        {"to", lane_end(lane.to_stardock, lane.to)},
                        {"known", known},
                        {"hops", known ? Json(lane.path.size() - 1) : Json(nullptr)},
                        {"path", lane.path}});
    }
    doc.head["lanes"] = std::move(rows);
    doc.head["sectors"] = found.sectors;
}

void unexplored_clusters_report(Session& session, uint16_t from, JsonDocument& doc) {
    const Universe& u = session.universe();
    Json element = Fields(5)
                       .add("sector", 0u)
                       .add("port", nullptr)
                       .add("unexplored", 0)
                       .add("without_warps", 0)
                       .add("distance", nullptr)
                       .take();
    Json* sector = json_slot(element, "sector");
    // Two forms as in SectorSlots: null for a sector without a port, and a text overwritten with
    // each port's type.
    JsonChoice port(element.at("port"), {nullptr, ""});
    Json* unexplored = json_slot(element, "unexplored");
    Json* without_warps = json_slot(element, "without_warps");
    Json* distance = json_slot(element, "distance");
    doc.begin_list("clusters");
    for (const UnexploredCluster& c : unexplored_clusters(session.distances, u, from)) {
        const SectorRecord& r = u.sector(c.sector);
        json_set(sector, c.sector);
        if (r.flags & SF_PORT) json_set(&port.show(1), port_type_text(r.port_class));
        else port.show(0);
        *unexplored = c.unexplored;
        *without_warps = c.without_warps;
        hops_slot(distance, c.hops);
        doc.add(element);
    }
}

void unknown_report(Session& session, JsonDocument& doc) {
    const std::vector<uint16_t> sectors = unknown_sectors(session.universe());
    doc.head["count"] = sectors.size();
    doc.head["sectors"] = sectors;
}

Json supply_place(const SupplyPlace& p, bool transwarp) {
    Json plan = nullptr;
    // Lock, turns and jump hops are given only if transwarp is considered for the report as a
    // whole; otherwise one null stands for all three.
    if (transwarp)
        plan = {{"lock", sector_or_null(p.lock)},
                {"turns", hops(p.turns)},
                {"jump_hops", hops(p.jump_hops)}};
    return Json{{"place", p.stardock ? "stardock" : "class0"},
                {"sector", p.sector},
                {"to", hops(p.to)},
                {"from", hops(p.from)},
                {"transwarp", std::move(plan)}};
}

void class0_report(Session& session, uint16_t from, JsonDocument& doc) {
    const Class0Supply s = compare_class0_supply(session.universe(), session.distances, from);
    const SupplyPlace& dock = s.places[STARDOCK_PLACE];
    doc.head["stardock_usable"] = s.registered;
    // An unregistered game reports null here even when the sector of the stardock is known, in
    // step with stardock_usable.
    doc.head["stardock"] = s.registered ? sector_or_null(dock.sector) : Json(nullptr);
    doc.head["class0_known"] = s.class0_known;
    doc.head["no_fighters"] = s.no_fighters;
    doc.head["transwarp"] = s.transwarp;
    Json places = Json::array();
    // Places whose sector is 0 are left out, so positions in this array need not match those in
    // s.places.
    if (!s.none_known())
        for (const SupplyPlace& p : s.places)
            if (p.sector != 0) places.push_back(supply_place(p, s.transwarp));
    doc.head["places"] = std::move(places);
    Json closest = nullptr;
    // Stays null when no place is known or none can be reached. The answer is a position in
    // s.places, not in the array built above, and the lock sector is named only if the jump is the
    // better way.
    if (!s.none_known() && s.turns != UNREACHABLE) {
        const SupplyPlace& p = s.places[s.answer];
        closest = {{"place", s.answer == STARDOCK_PLACE ? "stardock" : "class0"},
                   {"sector", p.sector},
                   {"by_transwarp", s.transwarp && s.by_jump},
                   {"lock", s.transwarp && s.by_jump ? Json(p.lock) : Json(nullptr)},
                   {"turns", s.turns}};
    }
    doc.head["closest"] = std::move(closest);
}

void busted_report(Session& session, JsonDocument& doc) {
    const BustedPorts b = find_busted_ports(session.universe());
    doc.head["cycle_known"] = b.cycle_known;
    // The two dates mean something only once the cycle is known, so they are not passed on before
    // that.
    doc.head["last_clear"] = b.cycle_known ? date(b.last_clear) : Json(nullptr);
    doc.head["next_clear"] = b.cycle_known ? date(b.next_clear) : Json(nullptr);
    Json ports = Json::array();
    for (const BustedPort& p : b.ports)
        ports.push_back({{"sector", p.sector},
                         {"class", p.port_class},
                         {"type", port_type_text(p.port_class)},
                         {"busted", date(p.busted)}});
    doc.head["count"] = b.ports.size();
    doc.head["ports"] = std::move(ports);
}

// ---- Custom reports -------------------------------------------------------------------------

const char* custom_type(uint8_t type) {
    // Any type other than the two port types counts as a sector report, which agrees with
    // custom_report, where only CR_PAIRED_PORTS lists pairs.
    switch (type) {
    case CR_PAIRED_PORTS: return "paired-ports";
    case CR_SINGLE_PORT: return "single-port";
    default: return "sector";
    }
}

const char* pick(uint8_t value, const char* one, const char* two, const char* three) {
    // Any value but 2 and 3, 0 included, gives the first choice, so an unset byte in a definition
    // reads as the default.
    return value == 2 ? two : value == 3 ? three : one;
}

// What the definition asks of the sectors or pairs it lists.
Json custom_criteria(const CustomReport& r) {
    struct Attribute {
        uint16_t bit;
        const char* name;
    };
    const Attribute attributes[] = {
        {SF_EXPLORED, "explored"},
        {SF_AVOID, "avoid"},
        {SF_BACK_DOOR, "back_door"},
        {SF_SPACE_LANE, "space_lane"},
        {SF_DEAD_END, "dead_end"},
        {SF_PORT, "port"},
        {SF_PORT_KNOWN, "port_known"},
        {SF_SELLS_FUEL, "sells_fuel_ore"},
        {SF_SELLS_ORGANICS, "sells_organics"},
        {SF_SELLS_EQUIPMENT, "sells_equipment"},
    };
    const uint16_t mask = r.attr_mask, values = r.attr_values, options = r.options;
    Json tested = Json::object();
    // The mask says which attributes are tested and the values say which answer is wanted. With
    // explored and port in the mask but only port in the values, the result is explored false and
    // port true; attributes outside the mask are left out, which differs from false.
    for (const Attribute& a : attributes)
        if (mask & a.bit) tested[a.name] = bool(values & a.bit);
    Json limits = nullptr;
    if (options & CR_LIMITS)
        limits = {{"upper", bool(options & CR_UPPER)},
                  {"fuel_ore", {{"percent", r.fuel_pct_limit}, {"quantity", r.fuel_qty_limit}}},
                  {"organics",
                   {{"percent", r.organics_pct_limit}, {"quantity", r.organics_qty_limit}}},
                  {"equipment",
                   {{"percent", r.equipment_pct_limit}, {"quantity", r.equipment_qty_limit}}}};
    Json busted_test = nullptr;
    // CR_BUSTED_REQUIRED has a meaning only together with CR_BUSTED_TEST; without the latter the
    // criterion is null.
    if (options & CR_BUSTED_TEST)
        busted_test = (options & CR_BUSTED_REQUIRED) ? "required" : "excluded";
    // Two special values become null: NO_MAXIMUM_TURNS for the turns and 0 for the dead end depth,
    // so that neither reads as a real limit.
    const uint8_t max_turns = r.max_turns, depth = r.min_dead_end_depth;
    return Json{
        {"type", custom_type(r.type)},
        {"min_distance", r.min_distance},
        {"max_turns", max_turns == NO_MAXIMUM_TURNS ? Json(nullptr) : Json(max_turns)},
        {"transwarp", bool(options & CR_TWARP)},
        {"attributes", std::move(tested)},
        {"min_fighters", r.min_fighters},
        {"min_mines", r.min_mines},
        {"min_dead_end_depth", depth == 0 ? Json(nullptr) : Json(depth)},
        {"sector_sort", pick(r.sector_sort, "sector", "distance", "turns")},
        {"pair_sort", pick(r.pair_sort, "sector", "turns", "factor")},
        {"pair_types", pick(r.pair_types, "all", "equipment_with_organics_or_fuel_ore",
                            "equipment_with_organics")},
        {"product_limits", std::move(limits)},
        {"busted", std::move(busted_test)},
        {"min_factor", r.min_factor},
    };
}

// The definition goes into the head first, for both kinds. A paired ports report then filters the
// prepared pair list and returns; the other types search the sectors and share the second half.
void custom_report(Session& session, const CustomReport& report, uint16_t from, JsonDocument& doc) {
    const Universe& u = session.universe();
    doc.head["definition"] = custom_criteria(report);
    if (report.type == CR_PAIRED_PORTS) {
        bool over_limit = false;
        const std::span<const PortPair> list =
            prepared_pairs(session, from, report_pair_order(report), over_limit);
        doc.head["over_limit"] = over_limit;
        PairElement pair;
        doc.begin_list("pairs");
        for (const PortPair& p : report_pairs(u, report, list)) doc.add(pair.set(u, p));
        return;
    }
    StopAtSignal progress;
    const SectorRun run = find_report_sectors(u, session.distances, report, from, progress);
    doc.head["transwarp_considered"] = run.transwarp;
    Json element = sector_prototype(2).add("distance", nullptr).add("transwarp", nullptr).take();
    SectorSlots sector(element);
    Json* distance = json_slot(element, "distance");
    TranswarpSlots plan(element.at("transwarp"));
    doc.begin_list("sectors");
    for (const CustomResultRow& row : run.rows) {
        sector.set(u, row.sector);
        hops_slot(distance, row.distance);
        // Whether plans are shown is settled once for the whole run. The null has to be set for
        // each row all the same, by the rule that every field of the reused element is written
        // anew.
        if (run.transwarp) plan.set(u, row.lock_sector, row.turns, row.jump_hops, row.distance);
        else plan.none();
        doc.add(element);
    }
}

// The title the report's text begins with.
std::string title(const Options& o, const CustomReport& custom) {
    // A value without a case falls through to the empty title after the switch.
    switch (o.report) {
    case ReportKind::Summary: return "Database summary";
    case ReportKind::Route: return "Normal route to a sector";
    case ReportKind::Transwarp: return "Transwarp route to a sector";
    case ReportKind::Nearest: return nearest_report_title(nearest_sector_kind(o.nearest));
    // The choice of trades is kept as a digit character, so '2' becomes 2; the same conversion is
    // made in criteria and for pairs_report.
    case ReportKind::Pairs: return paired_ports_title(o.trades - '0');
    case ReportKind::DeadEnds:
    case ReportKind::Tunnels: return "Dead end sector analysis";
    case ReportKind::Clusters: return "Cluster dead end analysis";
    case ReportKind::Sector: return "Full report on a sector";
    case ReportKind::Lanes: return "Space lanes";
    case ReportKind::UnexploredClusters: return "Unexplored clusters";
    case ReportKind::UnknownSectors: return "Unknown sectors";
    case ReportKind::Class0: return "Closest place to buy class 0 items";
    case ReportKind::Busted: return "Busted ports";
    case ReportKind::Custom: return report_title(custom);
    }
    return std::string();
}

// The values of the command line the report was run with.
Json criteria(const Options& o) {
    // Kinds that take no values get an empty object, so the field is there in every document. The
    // sector report keeps its sector in o.from, the field others use for the start.
    switch (o.report) {
    case ReportKind::Route:
    case ReportKind::Transwarp: return Json{{"from", o.from}, {"to", o.to}};
    case ReportKind::Nearest: return Json{{"what", nearest_name(o.nearest)}, {"from", o.from}};
    case ReportKind::Pairs: return Json{{"from", o.from}, {"trades", o.trades - '0'}};
    case ReportKind::Tunnels: return Json{{"depth", o.depth}};
    case ReportKind::Clusters:
    case ReportKind::UnexploredClusters:
    case ReportKind::Class0: return Json{{"from", o.from}};
    case ReportKind::Sector: return Json{{"sector", o.from}};
    case ReportKind::Custom: return Json{{"slot", o.slot}, {"from", o.from}};
    default: return Json::object();
    }
}

}  // namespace

SectorKind nearest_sector_kind(NearestKind kind) {
    switch (kind) {
    case NearestKind::Sectors: return SectorKind::Sectors;
    case NearestKind::Unexplored: return SectorKind::Unexplored;
    case NearestKind::Ports: return SectorKind::Ports;
    case NearestKind::UnknownPorts: return SectorKind::UnknownStatusPorts;
    case NearestKind::NoWarps: return SectorKind::WithoutWarps;
    }
    // Reached only by a value outside the cases above, which then counts as Sectors.
    return SectorKind::Sectors;
}

void write_report_document(Session& session, const Options& o, const CustomReport& custom,
                           const JsonDocument::Writer& write) {
    JsonDocument doc(write);
    // This assignment replaces the whole head, so it has to come before the report functions,
    // which add their own fields behind these.
    doc.head = {
        {"schema_version", REPORT_SCHEMA_VERSION},
        {"report", report_name(o.report)},
        {"title", title(o, custom)},
        {"database", session.paths.database},
        {"criteria", criteria(o)},
    };
    // The custom definition is read for the custom kind only. Reports that list elements fill
    // their head fields before begin_list and touch the head no more after it; keep to that order
    // in a new one.
    switch (o.report) {
    case ReportKind::Summary: summary_report(session, doc); break;
    case ReportKind::Route: normal_route_report(session, o.from, o.to, doc); break;
    case ReportKind::Transwarp: transwarp_route_report(session, o.from, o.to, doc); break;
    case ReportKind::Nearest:
        nearest_report(session, nearest_sector_kind(o.nearest), o.from, doc);
        break;
    case ReportKind::Pairs: pairs_report(session, o.from, o.trades - '0', doc); break;
    case ReportKind::DeadEnds: dead_ends_report(session, 0, doc); break;
    case ReportKind::Tunnels: dead_ends_report(session, o.depth, doc); break;
    case ReportKind::Clusters: dead_end_clusters_report(session, o.from, doc); break;
    case ReportKind::Sector: full_sector_report(session, o.from, doc); break;
    case ReportKind::Lanes: lanes_report(session, doc); break;
    case ReportKind::UnexploredClusters: unexplored_clusters_report(session, o.from, doc); break;
    case ReportKind::UnknownSectors: unknown_report(session, doc); break;
    case ReportKind::Class0: class0_report(session, o.from, doc); break;
    case ReportKind::Busted: busted_report(session, doc); break;
    case ReportKind::Custom: custom_report(session, custom, o.from, doc); break;
    }
    // Comes last, once the report function has returned. If one throws, this call is not reached
    // and the document is left unfinished.
    doc.finish();
}
