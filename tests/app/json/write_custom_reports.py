#!/usr/bin/env python3
"""Writes a custom reports file (NAME.CUS) of three reports, for the batch tests: the layout of
the file byte for byte (a 16-byte header, six slots of 98 bytes), slots 4 to 6 unused.
  1  "Ports by distance"      single port: every sector with a port, nearest first
  2  "All the pairs"          paired ports: every pair, by sector
  3  "Unexplored, transwarp"  sector: the unexplored sectors, transwarp considered, by sector
usage: write_custom_reports.py FILE"""
import struct
import sys

SF_EXPLORED, SF_PORT = 0x8000, 0x0008
CR_TWARP = 0x0001
NO_MAXIMUM = 255


def slot(title, kind, mask=0, values=0, sector_sort=1, pair_sort=1, pair_types=1, options=0):
    return struct.pack("<60sBBBBHHHBBBBB3B3HHH10s", title.encode(), kind, 0, 0, NO_MAXIMUM,
                       mask, values, 0, 0, 0, sector_sort, pair_sort, pair_types, 0, 0, 0, 0,
                       0, 0, options, 0, bytes(10))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    slots = [
        slot("Ports by distance", 2, SF_PORT, SF_PORT, sector_sort=2),
        slot("All the pairs", 1),
        slot("Unexplored, transwarp", 3, SF_EXPLORED, 0, options=CR_TWARP),
    ] + [bytes(98)] * 3
    data = b"ORBITEER" + b"CUS\0" + struct.pack("<f", 1.1) + b"".join(slots)
    assert len(data) == 604 and all(len(s) == 98 for s in slots)
    with open(sys.argv[1], "wb") as f:
        f.write(data)


main()
