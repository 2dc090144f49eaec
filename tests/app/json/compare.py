#!/usr/bin/env python3
"""Checks one batch report's JSON document against the schema and against the report's text:
the facts a script reads (sector lists, distances, counts, the jump, the pairs) must be those
the text shows.
usage: compare.py SCHEMA REPORT TEXT_FILE JSON_FILE
Prints what differs and exits 1; exits 0 when all agrees."""
import json
import re
import sys

import jsonschema

SECTOR_LINE = re.compile(r"^ {0,4}(\d+) [.U] [.A] ")
DISTANCE_LINE = re.compile(r"^ {0,4}(\d+) +(\d+|\?\?\?) [.U] [.A] ")


def hops(text):
    return None if text.startswith("?") else int(text)


def numbers(line):
    return [int(n) for n in re.findall(r"\d+", line)]


def route_blocks(text):
    """The routes of a route report's text: (from, to, sectors, distance), or found False."""
    routes = []
    current = None
    for line in text.splitlines():
        m = re.match(r"^Route from (\d+)(?:, transwarping to \d+ \(\S+ hops\))?,? to (\d+):", line)
        if m:
            current = {"from": int(m[1]), "to": int(m[2]), "sectors": []}
            continue
        m = re.match(r"^You don't know how to get from (\d+) to (\d+)\.", line)
        if m:
            routes.append({"from": int(m[1]), "to": int(m[2]), "found": False})
            continue
        if current is not None:
            s = SECTOR_LINE.match(line)
            if s:
                current["sectors"].append(int(s[1]))
            m = re.match(r"^Distance is (\d+)", line)
            if m:
                current["distance"] = int(m[1])
                current["found"] = True
                routes.append(current)
                current = None
    return routes


def json_route(r):
    out = {"from": r["from"], "to": r["to"], "found": r["found"]}
    if r["found"]:
        out["sectors"] = [s["sector"] for s in r["sectors"]]
        out["distance"] = r["distance"]
    return out


def pairs_of(text):
    pairs = []
    for line in text.splitlines():
        m = re.match(r"^ *(\d+) and +(\d+) +Distance: (\S+)", line)
        if m:
            pairs.append({"ports": [int(m[1]), int(m[2])], "distance": hops(m[3])})
        m = re.match(r"^ Factor: +(\d+) +Trading:  (.*\S)", line)
        if m:
            pairs[-1].update(factor=int(m[1]), trading=m[2])
    return pairs


def json_pairs(doc):
    return [{"ports": [p["ports"][0]["sector"], p["ports"][1]["sector"]],
             "distance": p["distance"], "factor": p["factor"], "trading": p["trading"]}
            for p in doc["pairs"]]


def sectors_at(text):
    return [(int(m[1]), hops(m[2])) for m in map(DISTANCE_LINE.match, text.splitlines()) if m]


def json_sectors_at(doc):
    return [(s["sector"], s["distance"]) for s in doc["sectors"]]


def found(text, pattern):
    m = re.search(pattern, text, re.M)
    return m and m[1]


def check(report, text, doc):
    """Yields (what, from the text, from the document) for every fact compared."""
    if report == "summary":
        info = doc["sector_information"]
        ports = doc["port_information"]
        yield "explored", int(found(text, r"Explored:  (\d+)")), info["explored"]
        yield "unexplored", int(found(text, r"Unexplored:  (\d+)")), info["unexplored"]
        yield "avoids", int(found(text, r"Avoids:  (\d+)")), info["avoids"]
        yield "fighters", int(found(text, r"Fighters:  (\d+)")), info["fighters"]["count"]
        yield "ports", int(found(text, r"Locations known:  (\d+)")), ports["locations_known"]
        dock = found(text, r"Stardock:  (\S+)")
        yield "stardock", None if dock == "<unknown>" else int(dock), ports["stardock"]
        yield "busted", int(found(text, r"Busted:  (\d+)")), ports["busted"]
    elif report == "route":
        if "You shouldn't need a program" in text:
            yield "to itself", doc["criteria"]["from"], doc["route"]["sectors"][0]["sector"]
            return
        yield "routes", route_blocks(text), [json_route(doc["route"]), json_route(doc["way_back"])]
    elif report == "transwarp":
        jump = re.search(r"transwarping to (\d+) \((\S+) hops\)", text)
        yield "benefit", bool(jump), doc["benefit"]
        if jump:
            yield "lock", int(jump[1]), doc["jump"]["lock"]
            yield "jump hops", hops(jump[2]), doc["jump"]["hops"]
            yield "legs", [doc["criteria"]["from"], int(jump[1])], \
                [doc["legs"][0]["from"], doc["legs"][0]["to"]]
        yield "route", route_blocks(text), [json_route(doc["route"])]
    elif report in ("nearest",):
        yield "sectors", sectors_at(text), json_sectors_at(doc)
    elif report == "pairs":
        yield "pairs", pairs_of(text), json_pairs(doc)
    elif report in ("deadends", "tunnels"):
        yield "dead ends", int(found(text, r"There are (\d+) dead end")), doc["dead_ends"]
        yield "deepest", int(found(text, r"Maximum depth is (\d+)")), doc["deepest"]
        by_depth = [(int(m[2]), int(m[1])) for m in
                    re.finditer(r"^ +(\d+) dead end sectors with depth of (\d+)", text, re.M)]
        yield "by depth", by_depth, [(d["depth"], d["dead_ends"]) for d in doc["by_depth"]]
        if report == "tunnels":
            ends = [int(m[1]) for m in re.finditer(r"^ +(\d+) [ (].{4} -> ", text, re.M)]
            yield "tunnels", ends, [t["dead_end"]["sector"] for t in doc["tunnels"]]
    elif report == "clusters":
        rows = [(int(m[1]), hops(m[2]), [int(e) for e in re.findall(r"(\d+) DE", m[3])])
                for m in re.finditer(r"^ *(\d+) +(\d+|\?\?\?) +\d+ +\d+ +(.*)$", text, re.M)]
        yield "clusters", rows, [(c["sector"], c["distance"], [e["sector"] for e in c["dead_ends"]])
                                 for c in doc["clusters"]]
        yield "count", int(found(text, r"Found (\d+) dead end clusters")), len(doc["clusters"])
    elif report == "sector":
        s = doc["sector"]
        yield "explored", "\nExplored sector." in text, s["explored"]
        warps = found(text, r"Warps out: (.*)$")
        yield "warps", [] if "UNKNOWN" in warps else numbers(warps.split("(")[0]), \
            [w["to"] for w in s["warps"]]
        doors = found(text, r"Back doors in: (.*)$")
        yield "back doors", numbers(doors), s["back_doors"]
        port_class = found(text, r"Port class: (\d+)")
        yield "port class", port_class and int(port_class), s["port"] and s["port"]["class"]
    elif report == "lanes":
        listed = text.split("SECTORS IN SPACE LANES")[1]
        yield "sectors", numbers(listed), doc["sectors"]
        ends = [m[1] for m in re.finditer(r"^(?:Stardock|Class 0) +(\d+|\?\?\?) >", text, re.M)]
        yield "lane starts", [hops(e) for e in ends], [lane["from"]["sector"] for lane in doc["lanes"]]
    elif report == "unexplored-clusters":
        rows = [(int(m[1]), int(m[2]), int(m[3]), hops(m[4])) for m in re.finditer(
            r"^ +(\d+) +(?:[BS]{3}|HFS)? +(\d+) +(\d+) +(\d+|\?\?\?)$", text, re.M)]
        yield "clusters", rows, [(c["sector"], c["unexplored"], c["without_warps"], c["distance"])
                                 for c in doc["clusters"]]
    elif report == "unknown-sectors":
        body = text.split("Found")[0].split("unknown.")[-1]
        yield "sectors", numbers(body), doc["sectors"]
        yield "count", int(found(text, r"Found (\d+) sectors")), doc["count"]
    elif report == "class0":
        yield "class 0 known", int(found(text, r"Locations for (\d+) of 3")), doc["class0_known"]
        rows = [(m[1] == "Stardock", int(m[2]), hops(m[3]), hops(m[4])) for m in re.finditer(
            r"^ (Stardock|Class 0) +(\d+) +(\d+|\?\?) +(\d+|\?\?)", text, re.M)]
        yield "places", rows, [(p["place"] == "stardock", p["sector"], p["to"], p["from"])
                               for p in doc["places"]]
        closest = found(text, r" at sector (\d+)")
        yield "closest", closest and int(closest), doc["closest"] and doc["closest"]["sector"]
    elif report == "busted":
        rows = [int(m[1]) for m in re.finditer(r"^ +(\d+) +[BS]{3} +\d\d/\d\d$", text, re.M)]
        yield "ports", rows, [p["sector"] for p in doc["ports"]]
        yield "count", int(found(text, r"Found (\d+) busted ports")), doc["count"]
    elif report == "custom":
        if "pairs" in doc:
            yield "pairs", pairs_of(text), json_pairs(doc)
        else:
            yield "sectors", sectors_at(text), json_sectors_at(doc)
    else:
        raise SystemExit(f"no comparison for the report {report}")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    schema_file, report, text_file, json_file = sys.argv[1:]
    with open(schema_file) as f:
        schema = json.load(f)
    with open(text_file, encoding="utf-8", errors="replace") as f:
        text = f.read()
    with open(json_file) as f:
        doc = json.load(f)
    failures = []
    validator = jsonschema.Draft202012Validator(schema)
    for error in validator.iter_errors(doc):
        failures.append(f"schema: {'/'.join(map(str, error.absolute_path))}: {error.message}")
    if doc.get("report") != report:
        failures.append(f"report: {doc.get('report')!r}, expected {report!r}")
    for what, from_text, from_json in check(report, text, doc):
        if from_text != from_json:
            failures.append(f"{what}: the text says {from_text!r}, the JSON {from_json!r}")
    for failure in failures:
        print(f"  {failure}")
    sys.exit(1 if failures else 0)


main()
