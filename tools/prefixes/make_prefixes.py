#!/usr/bin/env python3
"""Writes data/PREFIXES.DAT from the country file cty.dat (Debian package
hamradio-files).

The program's look-up takes the first line, in byte order of the prefix, whose
prefix begins the call; a prefix of 6 or more characters is also remembered for
the calls that sort after it up to the next line. cty.dat instead takes the
longest matching prefix. The table gives the same answer by these rules:

- A prefix with longer prefixes under it is written padded with blanks to 6
  characters ("K     "). A blank sorts below every call character, so the line
  no longer begins a call; it is remembered for every call of its range.
- After the range of a child prefix that itself leaves a remembered line behind
  (a padded prefix, or one of 6 or more characters), a line "<child>~" padded
  to 6 characters gives the rest of the range back to the parent. "~" sorts
  after every call character, so the line follows all calls of the child.
- After such a range of a prefix that has no parent, the "<prefix>~" line has
  an empty country: the look-up takes a line without a country for no entry,
  so the calls after the range that no prefix covers get no country.

Left out: exact-call entries ("=CALL") and the per-prefix overrides of zones,
continent, position and time zone (the "(..)", "[..]", "<..>", "{..}", "~..~"
suffixes). A prefix given for two countries stays with the first; the others
are reported. Country texts are cty.dat's names as they stand; positions are
converted to degrees.minutes (D.MM), north and east positive (cty.dat gives
longitude positive to the west).

usage: make_prefixes.py [CTY.DAT] [OUTPUT]
"""
import re
import sys

DEFAULT_CTY = "/usr/share/hamradio-files/cty.dat"
RANGE_LENGTH = 6
RETURN_MARK = "~"


def read_cty(path):
    """[(country, lat, lon_east, [prefixes])] in file order."""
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
        prefixes = []
        for item in body.replace("\n", "").split(","):
            item = item.strip()
            if not item or item.startswith("="):
                continue
            prefixes.append(re.split(r"[(\[<{~]", item, maxsplit=1)[0])
        countries.append((name, lat, -lon_west, prefixes))
    return countries


def to_dmm(degrees):
    whole = int(degrees)
    minutes = round(abs(degrees - whole) * 60)
    if minutes == 60:
        whole += 1 if degrees >= 0 else -1
        minutes = 0
    sign = "-" if degrees < 0 else ""
    return "%s%d.%02d" % (sign, abs(whole), minutes)


def build_lines(countries, report=sys.stderr):
    owner = {}
    for index, (name, _, _, prefixes) in enumerate(countries):
        for p in prefixes:
            if p in owner and owner[p] != index:
                print("prefix %s: %s (kept), %s (left out)" % (p, countries[owner[p]][0], name), file=report)
                continue
            owner[p] = index
    prefixes = sorted(owner, key=lambda s: s.encode("latin-1"))

    def parent(p):
        for n in range(len(p) - 1, 0, -1):
            if p[:n] in owner:
                return p[:n]
        return None

    has_children = {parent(p) for p in prefixes} - {None}

    def leaves_remembered(p):
        return p in has_children or len(p) >= RANGE_LENGTH

    lines = []  # (prefix field, country index)
    for p in prefixes:
        field = p.ljust(RANGE_LENGTH) if p in has_children else p
        lines.append((field, owner[p]))
        par = parent(p)
        if leaves_remembered(p):
            # Back to the parent, or, for a prefix of no other, to no country.
            lines.append(((p + RETURN_MARK).ljust(RANGE_LENGTH), owner[par] if par is not None else None))
    lines.sort(key=lambda x: x[0].encode("latin-1"))
    out = []
    for field, index in lines:
        if index is None:
            out.append("%s\t\t\t\r\n" % field)
            continue
        name, lat, lon, _ = countries[index]
        out.append("%s\t%s\t%s\t%s\r\n" % (field, name, to_dmm(lat), to_dmm(lon)))
    return out


def main(argv):
    cty = argv[1] if len(argv) > 1 else DEFAULT_CTY
    output = argv[2] if len(argv) > 2 else "data/PREFIXES.DAT"
    lines = build_lines(read_cty(cty))
    with open(output, "w", encoding="cp1252", newline="") as f:
        f.writelines(lines)
    print("%s: %d lines" % (output, len(lines)), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv)
