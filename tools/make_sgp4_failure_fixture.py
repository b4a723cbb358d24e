#!/usr/bin/python3
"""Makes the fixture of the instants SGP4/SDP4 cannot compute.

Runs python3-sgp4's Satrec (WGS-72, the "improved" mode, as the program) over
a grid of instants and writes, for each instant, the error code the reference
gives (0 when it computes a state) to tests/fixtures/orbit/sgp4_failures.csv:

  # comment lines
  ver,<index in SGP4-VER.TLE>,<catalogue number>,<minutes after epoch>,<error>
  shipped,<name in data/amateur.tle>,<Y>,<M>,<D>,<h>,<m>,<error>

The verification rows are every time the reference driver ran each of the 33
sets of SGP4-VER.TLE for (0, then start to stop by step, and stop), without
stopping at the first error. The shipped rows are the two sets of
data/amateur.tle that SGP4 cannot carry through 2018: Osnsat every 30 minutes
from 11 to 25 January (its mean eccentricity leaves the range on the 13th)
and Eagle 2 every hour from 20 October to 10 November (it falls below the
surface).

Run it on purpose when the sets change; the tests never run it:
  /usr/bin/python3 tools/make_sgp4_failure_fixture.py
"""

import datetime
import os

import sgp4
from sgp4.api import WGS72, Satrec, jday

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VERIFICATION = os.path.join(os.path.dirname(sgp4.__file__), "SGP4-VER.TLE")
SHIPPED = os.path.join(ROOT, "data", "amateur.tle")
OUT = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_failures.csv")

# name: (first instant, last instant, step in minutes)
SHIPPED_SPANS = {
    "OSNSAT": (datetime.datetime(2018, 1, 11), datetime.datetime(2018, 1, 25), 30),
    "EAGLE 2": (datetime.datetime(2018, 10, 20), datetime.datetime(2018, 11, 10), 60),
}


def run_times(start, stop, step):
    times = [0.0]
    t = start
    while t <= stop:
        if not (t == 0.0 and start == 0.0):
            times.append(t)
        t += step
    if t - stop < step - 1e-6:
        times.append(stop)
    return times


def verification_rows():
    rows = []
    line1 = None
    index = 0
    with open(VERIFICATION, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("1 "):
                line1 = line
                continue
            if not line.startswith("2 ") or line1 is None:
                continue
            sat = Satrec.twoline2rv(line1, line[:69], WGS72)
            start, stop, step = (float(x) for x in line[69:].split()[:3])
            for t in run_times(start, stop, step):
                error, _, _ = sat.sgp4_tsince(t)
                rows.append("ver,%d,%d,%.8f,%d" % (index, sat.satnum, t, error))
            index += 1
            line1 = None
    return rows


def shipped_rows():
    with open(SHIPPED, encoding="ascii") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    rows = []
    for i in range(0, len(lines), 3):
        name = lines[i].strip()
        if name not in SHIPPED_SPANS:
            continue
        sat = Satrec.twoline2rv(lines[i + 1], lines[i + 2], WGS72)
        first, last, step = SHIPPED_SPANS[name]
        at = first
        while at <= last:
            jd, fr = jday(at.year, at.month, at.day, at.hour, at.minute, 0)
            error, _, _ = sat.sgp4(jd, fr)
            rows.append("shipped,%s,%d,%d,%d,%d,%d,%d" % (name, at.year, at.month, at.day, at.hour, at.minute, error))
            at += datetime.timedelta(minutes=step)
    return rows


def main():
    out = ["# SGP4/SDP4 error codes (python3-sgp4 Satrec, WGS-72), made by tools/make_sgp4_failure_fixture.py",
           "# ver,index,catalogue,minutes,error / shipped,name,Y,M,D,h,m,error"]
    out += verification_rows()
    out += shipped_rows()
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
