#!/usr/bin/python3
"""Makes the SGP4 pass fixture for the schedule with the SGP4/SDP4 model.

Propagates two sets of tests/fixtures/orbit/sgp4_sets.tle (ISS and MOLNIYA
1-53) with python3-sgp4 (through python3-skyfield's EarthSatellite, which runs
the package's Satrec with WGS-72 and turns its TEME states into the station's
elevation; no network: skyfield's built-in timescale), samples every whole UTC
minute and writes the passes to tests/fixtures/orbit/sgp4_passes.csv:

  # comment lines
  station,<latitude deg>,<longitude deg>,<height m>
  span,<name>,<start Y>,<M>,<D>,<days>
  pass,<name>,<AOS Y,M,D,h,m>,<LOS Y,M,D,h,m>,<elevation the minute before AOS>,
       <at AOS>,<the minute before LOS>,<at LOS>

AOS is the first minute with the elevation above 0, LOS the first minute after
it that is not (as the schedule reports them). The four elevations let a test
see which minutes lie so close to the horizon that the two computations'
frames (GMST against skyfield's full Earth orientation) may put them either
side.

Run it on purpose when the sets change; the tests never run it:
  /usr/bin/python3 tools/make_sgp4_pass_fixture.py
"""

import datetime
import os
import sys

from skyfield.api import EarthSatellite, load, wgs84

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETS = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_sets.tle")
OUT = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_passes.csv")

STATION = (59.433333, 24.75, 30.0)  # Tallinn, as data/TARVIK.INI
SPANS = {"ISS (ZARYA)": ((2018, 1, 21), 2), "MOLNIYA 1-53": ((2018, 1, 20), 3)}


def START_OF(y, mo, d):
    return datetime.datetime(y, mo, d)


def read_sets(path):
    with open(path, encoding="ascii") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    return [(lines[i].strip(), lines[i + 1], lines[i + 2]) for i in range(0, len(lines), 3)]


def main():
    ts = load.timescale(builtin=True)
    station = wgs84.latlon(STATION[0], STATION[1], elevation_m=STATION[2])
    out = ["# SGP4 passes (python3-sgp4 Satrec, skyfield topocentric), made by tools/make_sgp4_pass_fixture.py",
           "# pass,name,AOS Y,M,D,h,m,LOS Y,M,D,h,m,el(AOS-1),el(AOS),el(LOS-1),el(LOS)",
           "station,%.6f,%.6f,%.1f" % STATION]
    for name, line1, line2 in read_sets(SETS):
        if name not in SPANS:
            continue
        (y, mo, d), days = SPANS[name]
        out.append("span,%s,%d,%d,%d,%d" % (name, y, mo, d, days))
        sat = EarthSatellite(line1, line2, name, ts)
        minutes = range(days * 1440 + 1)
        t = ts.utc(y, mo, d, 0, list(minutes))
        alt, _, _ = (sat - station).at(t).altaz()
        elevations = list(alt.degrees)
        if any(e != e for e in elevations):
            sys.exit("%s: SGP4 error" % name)
        k = 1
        while k < len(elevations):
            if elevations[k] > 0 >= elevations[k - 1]:
                aos = k
                los = aos
                while los < len(elevations) and elevations[los] > 0:
                    los += 1
                if los == len(elevations):
                    break
                # From the minute index (t[k].utc can give 19:05:59.99999 for 19:06).
                a = START_OF(y, mo, d) + datetime.timedelta(minutes=aos)
                b = START_OF(y, mo, d) + datetime.timedelta(minutes=los)
                out.append("pass,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%.4f,%.4f,%.4f,%.4f" % (
                    name, a.year, a.month, a.day, a.hour, a.minute, b.year, b.month, b.day, b.hour, b.minute,
                    elevations[aos - 1], elevations[aos], elevations[los - 1], elevations[los]))
                k = los
            k += 1
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
