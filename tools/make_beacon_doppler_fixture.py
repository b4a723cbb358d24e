#!/usr/bin/python3
"""Makes the Doppler fixture of the station-control test with a shipped
beacon (tests/map_ui/StationControlTransmittersTest.cpp).

Propagates AO-73's set of data/amateur.tle with python3-sgp4 (Satrec,
WGS-72) over its pass of 21 January 2018, 07:25-07:39 UTC, from the sample
station of data/TARVIK.INI (Tallinn, 59°26'N 24°45'E, 30 m), and writes, for
every second the satellite is up, where it is seen and how fast its range
changes, to tests/fixtures/map/ao73_pass_reference.csv, in the form of
track_reference.csv (tools/make_track_fixture.py, whose frame and station
helpers it uses):

  # comment lines
  station,<latitude deg>,<longitude deg>,<height m>
  <YYYY-MM-DDTHH:MM:SS>,<azimuth deg>,<elevation deg>,<range km>,<range rate km/s>

Run it on purpose when the shipped set changes; the tests never run it:
  /usr/bin/python3 tools/make_beacon_doppler_fixture.py
"""

import math
import os
import sys

from sgp4.api import WGS72, Satrec, jday
from sgp4.propagation import gstime

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_track_fixture import EARTH_RATE, STATION, read_set, station_ecef  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETS = os.path.join(ROOT, "data", "amateur.tle")
OUT = os.path.join(ROOT, "tests", "fixtures", "map", "ao73_pass_reference.csv")
START = (2018, 1, 21, 7, 24, 0)
SECONDS = 16 * 60


def main():
    line1, line2 = read_set(SETS, "AO-73")
    sat = Satrec.twoline2rv(line1, line2, WGS72)
    lat, lon, height = STATION
    o = station_ecef(lat, lon, height)
    phi, lam = math.radians(lat), math.radians(lon)
    up = (math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi))
    east = (-math.sin(lam), math.cos(lam), 0.0)
    north = (-math.sin(phi) * math.cos(lam), -math.sin(phi) * math.sin(lam), math.cos(phi))
    dot = lambda a, b: sum(x * y for x, y in zip(a, b))
    out = ["# AO-73 of data/amateur.tle by python3-sgp4 (WGS-72), made by tools/make_beacon_doppler_fixture.py",
           "# time,azimuth,elevation,range km,range rate km/s",
           "station,%.6f,%.6f,%.1f" % STATION]
    y, mo, d, hh, mm, ss = START
    for k in range(0, SECONDS + 1):
        jd, fr = jday(y, mo, d, hh, mm, ss + k)
        error, r, v = sat.sgp4(jd, fr)
        if error:
            raise SystemExit("sgp4 error %d" % error)
        theta = gstime(jd + fr)
        c, s = math.cos(theta), math.sin(theta)
        re = (c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2])
        ve = (c * v[0] + s * v[1] + EARTH_RATE * re[1], -s * v[0] + c * v[1] - EARTH_RATE * re[0], v[2])
        rho = tuple(a - b for a, b in zip(re, o))
        rng = math.sqrt(dot(rho, rho))
        unit = tuple(x / rng for x in rho)
        el = math.degrees(math.asin(dot(unit, up)))
        az = math.degrees(math.atan2(dot(unit, east), dot(unit, north))) % 360.0
        if el > 0:
            total = hh * 3600 + mm * 60 + ss + k
            out.append("%04d-%02d-%02dT%02d:%02d:%02d,%.4f,%.4f,%.3f,%.6f" % (
                y, mo, d, total // 3600, total // 60 % 60, total % 60, az, el, rng, dot(unit, ve)))
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", OUT, len(out) - 3, "instants")


if __name__ == "__main__":
    main()
