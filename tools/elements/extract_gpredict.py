#!/usr/bin/python3
"""Writes three-line element files from the satellite data that Debian's
gpredict package ships (/usr/share/gpredict/data/satdata: satellites.dat holds
one [catalog number] block per satellite with NAME, TLE1 and TLE2; the *.cat
files list the catalog numbers of a category, the first line being its title).

  extract_gpredict.py amateur OUT.tle    the "Amateur Radio" category, named by
                                         the amateur designator in brackets
                                         when there is one ("OSCAR 7 (AO-7)"
                                         becomes "AO-7")
  extract_gpredict.py all OUT.tle        every satellite of satellites.dat, in
                                         catalog-number order, names as given

Run by hand when the shipped element files are to be rebuilt; the build never
runs it.
"""
import re
import sys

SATDATA = "/usr/share/gpredict/data/satdata"
DESIGNATOR = re.compile(r"\(([A-Z]{1,4}-\d{1,3}[A-Z]?)\)\s*$")


def read_satellites():
    sats = {}
    current = None
    with open(f"{SATDATA}/satellites.dat", encoding="latin-1") as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            m = re.fullmatch(r"\[(\d+)\]", line)
            if m:
                current = {}
                sats[int(m.group(1))] = current
            elif current is not None and "=" in line:
                key, value = line.split("=", 1)
                current[key] = value
    return {k: v for k, v in sats.items() if {"NAME", "TLE1", "TLE2"} <= v.keys()}


def amateur_name(name):
    m = DESIGNATOR.search(name)
    return m.group(1) if m else name


def main():
    which, out = sys.argv[1], sys.argv[2]
    sats = read_satellites()
    if which == "amateur":
        with open(f"{SATDATA}/amateur.cat", encoding="latin-1") as f:
            numbers = [int(l) for l in f.read().split("\n")[1:] if l.strip()]
        rename = amateur_name
    else:
        numbers = sorted(sats)
        rename = lambda n: n
    with open(out, "w", encoding="latin-1", newline="\n") as f:
        for n in numbers:
            if n in sats:
                s = sats[n]
                f.write(f"{rename(s['NAME'])}\n{s['TLE1']}\n{s['TLE2']}\n")


if __name__ == "__main__":
    main()
