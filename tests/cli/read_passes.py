#!/usr/bin/python3
"""Reads tarvik-cli's pass lists back with parsers of python's own and Debian's
python3-icalendar, for tests/cli/CliPassesTest.cpp.

  read_passes.py json FILE   json module
  read_passes.py csv FILE    csv module (RFC 4180 dialect: CR LF rows, "" in quotes)
  read_passes.py ics FILE    icalendar.Calendar
  read_passes.py count FILE  json module: the number of items of a top-level array

Prints one line per pass, fields separated by tabs:
  json, csv: satellite, aos, max, max elevation, los, duration seconds, sunlit, in progress
  ics:       summary, DTSTART, DTEND (ISO 8601 UTC), UID, DTSTAMP
Fails (exit 1, reason on stderr) on anything the parsers reject or a time
that is not UTC.
"""

import csv
import datetime
import json
import sys


def iso(value):
    if value.tzinfo is None or value.utcoffset() != datetime.timedelta(0):
        sys.exit("not a UTC time: %r" % (value,))
    return value.strftime("%Y-%m-%dT%H:%M:%SZ")


def flag(value):
    return "1" if value in (True, "true") else "0"


def main():
    kind, path = sys.argv[1], sys.argv[2]
    rows = []
    if kind == "json":
        with open(path, encoding="utf-8") as f:
            for p in json.load(f):
                rows.append([p["satellite"], p["aos"], p["max"], repr(p["maxElevation"]), p["los"],
                             str(p["durationSeconds"]), flag(p["sunlit"]), flag(p["inProgress"])])
    elif kind == "csv":
        with open(path, encoding="utf-8", newline="") as f:
            raw = f.read()
        if not raw.endswith("\r\n") or "\n" in raw.replace("\r\n", ""):
            sys.exit("rows are not ended by CR LF")
        for p in csv.DictReader(raw.splitlines(True), strict=True):
            rows.append([p["satellite"], p["aos"], p["max"], p["max_elevation"], p["los"],
                         p["duration_seconds"], flag(p["sunlit"]), flag(p["in_progress"])])
    elif kind == "ics":
        import icalendar
        with open(path, "rb") as f:
            calendar = icalendar.Calendar.from_ical(f.read())
        if str(calendar.get("VERSION")) != "2.0" or not calendar.get("PRODID"):
            sys.exit("no VERSION 2.0 or PRODID")
        for event in calendar.walk("VEVENT"):
            for key in ("UID", "DTSTAMP", "DTSTART", "DTEND", "SUMMARY"):
                if event.get(key) is None:
                    sys.exit("an event without " + key)
            rows.append([str(event["SUMMARY"]), iso(event.decoded("DTSTART")), iso(event.decoded("DTEND")),
                         str(event["UID"]), iso(event.decoded("DTSTAMP"))])
    elif kind == "count":
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        if not isinstance(data, list):
            sys.exit("not an array")
        rows.append([str(len(data))])
    else:
        sys.exit("unknown kind " + kind)
    sys.stdout.reconfigure(encoding="utf-8", newline="\n")
    for row in rows:
        print("\t".join(row))


if __name__ == "__main__":
    main()
