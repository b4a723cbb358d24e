#!/usr/bin/python3
"""Makes the fixture of passes to the second for tarvik-cli passes --model sgp4.

Propagates three sets of tests/fixtures/orbit/sgp4_sets.tle (ISS, NOAA 19 and
MOLNIYA 1-53) with python3-sgp4 through python3-skyfield (WGS-72 Satrec,
skyfield's built-in timescale, no network) for a day from 2018-01-21 00:00
UTC, seen from the station of tests/fixtures/cli/STATION.INI, and writes
tests/fixtures/cli/sgp4_pass_seconds.csv:

  # comment lines
  station,<latitude deg>,<longitude deg>,<height m>
  span,<start ISO>,<hours>
  pass,<name>,<AOS>,<time of the maximum>,<maximum elevation>,<LOS>,<sunlit>,<shadow margin km>

AOS and LOS are where the geometric elevation crosses 0 (skyfield's
find_events, then bisected to a millisecond between 30 s either side), the maximum its culmination;
times are ISO 8601 UTC with milliseconds. Sunlit says whether the satellite
is outside a cylindrical Earth shadow at the maximum, with the sun from the
Astronomical Almanac's low-precision formula (about 0.01 degree) in the true
equator and equinox of date; the margin is how far the satellite is from the
shadow's edge, so that a test can leave out passes too close to it for the
two shadow models to agree.

Run it on purpose when the sets change; the tests never run it:
  /usr/bin/python3 tools/make_pass_seconds_fixture.py
"""

import math
import os

from skyfield.api import EarthSatellite, load, wgs84
from skyfield.framelib import true_equator_and_equinox_of_date

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETS = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_sets.tle")
OUT = os.path.join(ROOT, "tests", "fixtures", "cli", "sgp4_pass_seconds.csv")

# tests/fixtures/cli/STATION.INI: Lat= 59.26, Long= 24.45 (degrees.minutes), Height= 30.
STATION = (59 + 26 / 60, 24 + 45 / 60, 30.0)
NAMES = ("ISS (ZARYA)", "NOAA 19", "MOLNIYA 1-53")
START = (2018, 1, 21)
HOURS = 24
EARTH_RADIUS_KM = 6378.135


def read_sets(path):
    with open(path, encoding="ascii") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    return [(lines[i].strip(), lines[i + 1], lines[i + 2]) for i in range(0, len(lines), 3)]


def sun_direction(jd):
    n = jd - 2451545.0
    L = math.radians((280.460 + 0.9856474 * n) % 360)
    g = math.radians((357.528 + 0.9856003 * n) % 360)
    lam = L + math.radians(1.915) * math.sin(g) + math.radians(0.020) * math.sin(2 * g)
    eps = math.radians(23.439 - 0.0000004 * n)
    return (math.cos(lam), math.cos(eps) * math.sin(lam), math.sin(eps) * math.sin(lam))


def shadow(sat, t):
    """(sunlit, margin km) in a cylindrical shadow."""
    r = sat.at(t).frame_xyz(true_equator_and_equinox_of_date).km
    s = sun_direction(t.tt)
    along = sum(a * b for a, b in zip(r, s))
    perpendicular = math.sqrt(max(sum(a * a for a in r) - along * along, 0.0))
    if along > 0:
        return True, perpendicular if perpendicular < EARTH_RADIUS_KM else 1e6
    return perpendicular > EARTH_RADIUS_KM, abs(perpendicular - EARTH_RADIUS_KM)


def refine(ts, elevation, below, above):
    """Bisects to a millisecond between a time below and one above the horizon (TT days)."""
    if not (elevation(ts.tt_jd(below)) <= 0 < elevation(ts.tt_jd(above))):
        raise SystemExit("no horizon crossing between %r and %r" % (below, above))
    while abs(above - below) > 0.001 / 86400:
        mid = (below + above) / 2
        if elevation(ts.tt_jd(mid)) > 0:
            above = mid
        else:
            below = mid
    return above


def iso(t):
    # utc_strftime rounds to the second: the fields themselves, cut to milliseconds.
    year, month, day, hour, minute, second = t.utc
    milliseconds = int(math.floor(second * 1000 + 1e-6))
    return "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ" % (year, month, day, hour, minute, milliseconds // 1000,
                                                    milliseconds % 1000)


def main():
    ts = load.timescale(builtin=True)
    station = wgs84.latlon(STATION[0], STATION[1], elevation_m=STATION[2])
    t0 = ts.utc(*START)
    t1 = ts.utc(*START, HOURS)
    out = ["# SGP4 passes to the second (python3-sgp4 via skyfield), made by tools/make_pass_seconds_fixture.py",
           "# pass,name,AOS,max time,max elevation,LOS,sunlit at max,shadow margin km",
           "station,%.6f,%.6f,%.1f" % STATION,
           "span,%04d-%02d-%02dT00:00:00Z,%d" % (START + (HOURS,))]
    for name, line1, line2 in read_sets(SETS):
        if name not in NAMES:
            continue
        sat = EarthSatellite(line1, line2, name, ts)
        topocentric = sat - station

        def elevation(t):
            return topocentric.at(t).altaz()[0].degrees

        times, events = sat.find_events(station, t0, t1, altitude_degrees=0.0)
        rise = None
        culmination = None
        for t, event in zip(times, events):
            if event == 0:
                rise, culmination = t, None
            elif event == 1 and rise is not None:
                if culmination is None or elevation(t) > elevation(culmination):
                    culmination = t
            elif event == 2 and rise is not None and culmination is not None:
                # find_events is good to a few seconds: bracket its times widely.
                step = 30 / 86400
                aos = refine(ts, elevation, rise.tt - step, rise.tt + step)
                los = refine(ts, elevation, t.tt + step, t.tt - step)
                sunlit, margin = shadow(sat, culmination)
                out.append("pass,%s,%s,%s,%.3f,%s,%d,%.0f" % (
                    name, iso(ts.tt_jd(aos)), iso(culmination), elevation(culmination), iso(ts.tt_jd(los)),
                    1 if sunlit else 0, margin))
                rise = None
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
