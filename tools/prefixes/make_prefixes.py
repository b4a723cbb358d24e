#!/usr/bin/env python3
"""Writes data/PREFIXES.DAT from the country file cty.dat (Debian package
hamradio-files).

The program's look-up takes the first line, in byte order of the prefix, whose
prefix begins the call; a prefix of 6 or more characters is also remembered for
the calls that sort after it up to the next line. cty.dat instead gives a call
it lists whole ("=CALL") that entry's country, and any other call the country
of its longest matching prefix. The table gives the same answers by these
rules:

- A prefix with longer prefixes or whole calls under it is written padded with
  blanks to 6 characters, at least one blank ("K     "). A blank sorts below
  every call character, so the line no longer begins a call; it is remembered
  for every call of its range.
- After the range of a child prefix that itself leaves a remembered line behind
  (a padded prefix, or one of 6 or more characters), a line "<child>~" padded
  to 6 characters gives the rest of the range back to the parent. "~" sorts
  after every call character, so the line follows all calls of the child.
- After such a range of a prefix that has no parent, the "<prefix>~" line has
  an empty country: the look-up takes a line without a country for no entry,
  so the calls after the range that no prefix covers get no country.
- A whole call gets two lines. The first, with its country, is written as the
  call with its last character one lower in the code followed by "~" ("3Y0I~ "
  for 3Y0J): it sorts just below the call, and no call lies between them, so it
  is the line remembered for the call alone. The second is the call padded
  with blanks ("3Y0J  "); the call sorts below it, so the look-up stops there
  with the first line, and every longer call that begins with it goes on past
  it and gets back, from it, the country its prefixes give. A whole call whose
  country is the one its prefixes give anyway needs no lines.

Left out: the per-prefix and per-call overrides of zones, continent, position
and time zone (the "(..)", "[..]", "<..>", "{..}", "~..~" suffixes). A prefix
or whole call given for two countries stays with the first; the others are
reported. Country texts are cty.dat's names as they stand; positions are
converted to degrees.minutes (D.MM), north and east positive (cty.dat gives
longitude positive to the west).

A padded prefix no longer begins the call that is the prefix itself (RN2F is a
prefix of Kaliningrad and a call): where the line remembered there would give
another country, that call gets a line just below it, as a whole call does.

Before writing, the table is checked: every whole call and every prefix taken
as a call, and the calls one character longer than each, must get cty.dat's
country by the program's rule.

usage: make_prefixes.py [CTY.DAT] [OUTPUT]
"""
import bisect
import re
import sys

DEFAULT_CTY = "/usr/share/hamradio-files/cty.dat"
RANGE_LENGTH = 6
RETURN_MARK = "~"


def read_cty(path):
    """[(country, lat, lon_east, [prefixes], [whole calls])] in file order."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    countries = []
    for record in text.split(";"):
        record = record.strip()
        if not record:
            continue
        header, _, body = record.partition("\n")
        fields = [x.strip() for x in header.split(":")]
        if len(fields) < 8:
            raise SystemExit("cty.dat: bad header line: %r" % header)
        name, lat, lon_west = fields[0], float(fields[4]), float(fields[5])
        prefixes, calls = [], []
        for item in body.replace("\n", "").split(","):
            item = item.strip()
            if not item:
                continue
            whole = item.startswith("=")
            key = re.split(r"[(\[<{~]", item.lstrip("="), maxsplit=1)[0]
            (calls if whole else prefixes).append(key)
        countries.append((name, lat, -lon_west, prefixes, calls))
    return countries


def to_dmm(degrees):
    whole = int(degrees)
    minutes = round(abs(degrees - whole) * 60)
    if minutes == 60:
        whole += 1 if degrees >= 0 else -1
        minutes = 0
    sign = "-" if degrees < 0 else ""
    return "%s%d.%02d" % (sign, abs(whole), minutes)


def padded(key):
    """The key with blanks to RANGE_LENGTH characters, at least one."""
    return key + " " * max(1, RANGE_LENGTH - len(key))


def byte_order(key):
    return key.encode("latin-1")


def owners(countries, column, what, report):
    owner = {}
    for index, country in enumerate(countries):
        for key in country[column]:
            if key in owner and owner[key] != index:
                if report:
                    print("%s %s: %s (kept), %s (left out)" % (what, key, countries[owner[key]][0], country[0]),
                          file=report)
                continue
            owner[key] = index
    return owner


def build_lines(countries, report=sys.stderr):
    """[(prefix field, country index or None)] in the file's order."""
    owner = owners(countries, 3, "prefix", report)

    def longest_prefix(call, proper):
        for n in range(len(call) - (1 if proper else 0), 0, -1):
            if call[:n] in owner:
                return call[:n]
        return None

    def country_of(prefix):
        return owner[prefix] if prefix is not None else None

    # Whole calls that the prefixes would give another country.
    whole = {call: index for call, index in owners(countries, 4, "whole call", report).items()
             if country_of(longest_prefix(call, False)) != index}

    has_children = {longest_prefix(p, True) for p in owner} | {longest_prefix(c, False) for c in whole}
    has_children.discard(None)

    lines = {}  # prefix field -> country index; one line a field

    def add(field, index, replace):
        if replace or field not in lines:
            lines[field] = index

    for p in owner:
        parent = longest_prefix(p, True)
        add(padded(p) if p in has_children else p, owner[p], False)
        if p in has_children or len(p) >= RANGE_LENGTH:
            # Back to the parent, or, for a prefix of no other, to no country.
            add((p + RETURN_MARK).ljust(RANGE_LENGTH), country_of(parent), False)
    def in_order():
        return sorted(lines.items(), key=lambda line: byte_order(line[0]))

    # A padded prefix no longer begins the call that is the prefix itself
    # (RN2F is a call and a prefix): where the line remembered there gives
    # another country, the call gets a line just below it, as a whole call.
    table = Table(in_order())
    for p in has_children:
        if table.look_up(p) != owner[p]:
            add(just_below(p), owner[p], True)
    for call, index in whole.items():
        # The line just below the call serves the call alone, and takes the
        # place of a return line of the same field (which then serves no call).
        add(just_below(call), index, True)
        # A prefix equal to the call is padded already: the same line.
        add(padded(call), country_of(longest_prefix(call, False)), False)
    return in_order(), owner, whole


def just_below(call):
    """The field that sorts just below the call with no call between them:
    the call with its last character one lower in the code, and "~"."""
    return (call[:-1] + chr(ord(call[-1]) - 1) + RETURN_MARK).ljust(RANGE_LENGTH)


class Table:
    """The program's sequential look-up over the sorted lines."""

    def __init__(self, lines):
        self.lines = lines
        self.keys = [byte_order(field) for field, _ in lines]
        # For each position, the last earlier line of 6 or more characters.
        self.remembered, last = [], None
        for i, key in enumerate(self.keys):
            self.remembered.append(last)
            if len(key) >= RANGE_LENGTH:
                last = i
        self.remembered.append(last)

    def look_up(self, call):
        """The first line whose prefix begins the call, or at the first line
        not below the call the last line of 6 or more characters passed (a
        line without a country: none)."""
        keys, target = self.keys, byte_order(call)
        stop = bisect.bisect_left(keys, target)
        for n in range(1, len(target) + 1):
            j = bisect.bisect_left(keys, target[:n])
            if j < stop and keys[j] == target[:n]:
                stop = j
                break
        if stop < len(keys) and target.startswith(keys[stop]):
            return self.lines[stop][1]
        last = self.remembered[stop]
        return None if last is None else self.lines[last][1]


def check(lines, owner, whole_owner, report=sys.stderr):
    """Every whole call and every prefix taken as a call, and each of them
    with one more character, gets cty.dat's country; returns the number of
    disagreements."""
    def expected(call):
        if call in whole_owner:
            return whole_owner[call]
        for n in range(len(call), 0, -1):
            if call[:n] in owner:
                return owner[call[:n]]
        return None

    calls = set(whole_owner) | set(owner)
    calls |= {p + c for p in calls for c in "0AZ/"}
    table = Table(lines)
    wrong = 0
    for call in sorted(calls):
        got = table.look_up(call)
        if got != expected(call):
            wrong += 1
            if wrong <= 20:
                print("check: %s gets %r, cty.dat %r" % (call, got, expected(call)), file=report)
    return wrong


def main(argv):
    cty = argv[1] if len(argv) > 1 else DEFAULT_CTY
    output = argv[2] if len(argv) > 2 else "data/PREFIXES.DAT"
    countries = read_cty(cty)
    lines, owner, whole = build_lines(countries)
    whole_owner = owners(countries, 4, "whole call", None)
    if check(lines, owner, whole_owner):
        raise SystemExit("the table does not give cty.dat's countries; nothing written")
    out = []
    for field, index in lines:
        if index is None:
            out.append("%s\t\t\t\r\n" % field)
            continue
        name, lat, lon, _, _ = countries[index]
        out.append("%s\t%s\t%s\t%s\r\n" % (field, name, to_dmm(lat), to_dmm(lon)))
    with open(output, "w", encoding="cp1252", newline="") as f:
        f.writelines(out)
    print("%s: %d lines, %d whole calls of another country than their prefix" % (output, len(out), len(whole)),
          file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
