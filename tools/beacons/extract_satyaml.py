#!/usr/bin/python3
"""Copies the satellite files of gr-satellites that belong to the shipped
satellites into tools/beacons/satyaml/, so that write_beacons.py runs from
committed files alone.

gr-satellites (Daniel Estevez, GPL-3+) describes about 200 amateur satellites
in satellites/satyaml/*.yml: the NORAD catalogue number (`norad:`) and each
transmitter's frequency (Hz), modulation and baud rate. Debian packages it as
gr-satellites; its GNU Radio dependencies are not needed to read the files:

  apt-get download gr-satellites
  dpkg-deb -x gr-satellites_*.deb /tmp/gr-satellites
  tools/beacons/extract_satyaml.py \
      /tmp/gr-satellites/usr/lib/python3/dist-packages/satellites/satyaml

A file is taken when its catalogue number is one of data/amateur.tle's; the
files are copied byte for byte (the old copies are removed first). Run it on
purpose when the shipped satellites or the package change; the build never
runs it.
"""
import os
import re
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TLE = os.path.join(ROOT, "data", "amateur.tle")
OUT = os.path.join(ROOT, "tools", "beacons", "satyaml")
NORAD = re.compile(r"^norad:\s*(\d+)\s*$", re.M)


def shipped_catalogue_numbers(path):
    numbers = set()
    with open(path, encoding="ascii") as f:
        for line in f:
            if line.startswith("1 ") and len(line) > 7:
                numbers.add(int(line[2:7]))
    return numbers


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    source = sys.argv[1]
    wanted = shipped_catalogue_numbers(TLE)
    os.makedirs(OUT, exist_ok=True)
    for name in os.listdir(OUT):
        if name.endswith(".yml"):
            os.remove(os.path.join(OUT, name))
    taken = []
    for name in sorted(os.listdir(source)):
        if not name.endswith(".yml"):
            continue
        with open(os.path.join(source, name), encoding="utf-8") as f:
            match = NORAD.search(f.read())
        if match and int(match.group(1)) in wanted:
            shutil.copyfile(os.path.join(source, name), os.path.join(OUT, name))
            taken.append(name)
    print("copied %d of the files for %d shipped satellites into %s" % (len(taken), len(wanted), OUT))


if __name__ == "__main__":
    main()
