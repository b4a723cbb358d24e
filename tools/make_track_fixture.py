#!/usr/bin/python3
"""Makes the pointing and Doppler fixture for `tarvik-cli track --model sgp4`.

Propagates the ISS set of tests/fixtures/orbit/sgp4_sets.tle with python3-sgp4
(Satrec, WGS-72, its TEME position and velocity) over its pass of 21 January
2018, 22:15-22:26 UTC, from the station of tests/fixtures/cli/STATION.INI
(59°26'N 24°45'E, 30 m), and writes, every 20 seconds while the satellite is
up, where it is seen and how fast its range changes, to
tests/fixtures/map/track_reference.csv:

  # comment lines
  station,<latitude deg>,<longitude deg>,<height m>
  <YYYY-MM-DDTHH:MM:SS>,<azimuth deg>,<elevation deg>,<range km>,<range rate km/s>

The look angles come from TEME turned into the Earth-fixed frame by the
Greenwich mean sidereal time (python3-sgp4's gstime, as SGP4 defines it), the
station on the ellipsoid of radius 6378.14 km and flattening 1/298.257 that
the program uses; the range rate is the line-of-sight component of the
satellite's Earth-fixed velocity (analytic, from SGP4's own velocity: no
differences in time). No network.

Run it on purpose when the set changes; the tests never run it:
  /usr/bin/python3 tools/make_track_fixture.py
"""

import math
import os

from sgp4.api import WGS72, Satrec, jday
from sgp4.propagation import gstime

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETS = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_sets.tle")
OUT = os.path.join(ROOT, "tests", "fixtures", "map", "track_reference.csv")

STATION = (59 + 26 / 60.0, 24 + 45 / 60.0, 30.0)
RE, FL = 6378.14, 0.0033528131779
EARTH_RATE = 7.292115146706979e-5  # rad/s
START = (2018, 1, 21, 22, 14, 0)
SECONDS = 13 * 60
EVERY = 20


def read_set(path, name):
    with open(path, encoding="ascii") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    for i in range(0, len(lines), 3):
        if lines[i].strip() == name:
            return lines[i + 1], lines[i + 2]
    raise SystemExit(name + " is not in " + path)


def station_ecef(lat, lon, height_m):
    phi, lam, h = math.radians(lat), math.radians(lon), height_m / 1000.0
    rp = RE * (1 - FL)
    d = math.sqrt((math.cos(phi) * RE) ** 2 + (math.sin(phi) * rp) ** 2)
    rx, rz = RE * RE / d + h, rp * rp / d + h
    return (rx * math.cos(phi) * math.cos(lam), rx * math.cos(phi) * math.sin(lam), rz * math.sin(phi))


def main():
    line1, line2 = read_set(SETS, "ISS (ZARYA)")
    sat = Satrec.twoline2rv(line1, line2, WGS72)
    lat, lon, height = STATION
    o = station_ecef(lat, lon, height)
    phi, lam = math.radians(lat), math.radians(lon)
    up = (math.cos(phi) * math.cos(lam), math.cos(phi) * math.sin(lam), math.sin(phi))
    east = (-math.sin(lam), math.cos(lam), 0.0)
    north = (-math.sin(phi) * math.cos(lam), -math.sin(phi) * math.sin(lam), math.cos(phi))
    dot = lambda a, b: sum(x * y for x, y in zip(a, b))
    out = ["# ISS (ZARYA) of tests/fixtures/orbit/sgp4_sets.tle by python3-sgp4 (WGS-72), made by tools/make_track_fixture.py",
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
        rate = dot(unit, ve)
        if el > 0 and k % EVERY == 0:
            total = hh * 3600 + mm * 60 + ss + k
            out.append("%04d-%02d-%02dT%02d:%02d:%02d,%.4f,%.4f,%.3f,%.6f" % (
                y, mo, d, total // 3600, total // 60 % 60, total % 60, az, el, rng, rate))
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", OUT, len(out) - 3, "instants")


if __name__ == "__main__":
    main()
