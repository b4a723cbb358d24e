#!/usr/bin/python3
"""Makes the SGP4 reference fixture for the orbit model cross-check.

Reads real two-line element sets (tests/fixtures/orbit/sgp4_sets.tle, three
lines per set: name, line 1, line 2) and propagates each one with SGP4/SDP4
through skyfield (Debian packages python3-sgp4 and python3-skyfield; run with
/usr/bin/python3, no network: the timescale is skyfield's built-in one).

Writes tests/fixtures/orbit/sgp4_reference.csv:

  # comment lines
  station,<latitude deg>,<longitude deg>,<height m>
  set,<name>,<epoch YYDDD.dddddddd>,<meanAnomaly>,<meanMotion>,<inclination>,
      <eccentricity>,<argPerigee>,<raan>,<epochRev>,<decayRate>
  sample,<name>,<year>,<month>,<day>,<hour>,<minute>,<second>,
      <subLat>,<subLon>,<azimuth>,<elevation>,<rangeKm>

subLat is the geocentric latitude of the sub-satellite point (the angle of the
Earth-fixed position vector above the equator), subLon its longitude, both in
the ITRS; azimuth, elevation and range are topocentric from the station on the
WGS84 ellipsoid. The element values are the two-line set's fields as the
two-line import stores them (the decay rate is the first derivative field as
printed).

Run it on purpose when the sets change; the tests never run it:
  /usr/bin/python3 tools/make_sgp4_fixture.py
"""

import math
import os
import sys

from skyfield.api import EarthSatellite, load, wgs84
from skyfield.framelib import itrs

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SETS = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_sets.tle")
OUT = os.path.join(ROOT, "tests", "fixtures", "orbit", "sgp4_reference.csv")

STATION = (38.9, -77.0, 100.0)  # latitude, longitude (deg), height (m)
SAMPLE_STEP_MIN = 20            # every satellite: one sample per 20 minutes
LOW_ORBIT_SPAN_DAYS = 1.0
HIGH_ORBIT_SPAN_DAYS = 2.0
VISIBLE_ELEVATION = 5.0         # low orbits: every minute above this too


def read_sets(path):
    with open(path, encoding="ascii") as f:
        lines = [line.rstrip("\r\n") for line in f if line.strip()]
    if len(lines) % 3:
        sys.exit("sets file must hold three lines per set")
    return [(lines[i].strip(), lines[i + 1], lines[i + 2]) for i in range(0, len(lines), 3)]


def element_fields(line1, line2):
    epoch = float(line1[18:32])
    decay = float(line1[33:43])
    inclination = float(line2[8:16])
    raan = float(line2[17:25])
    eccentricity = float("0." + line2[26:33].strip())
    arg_perigee = float(line2[34:42])
    mean_anomaly = float(line2[43:51])
    mean_motion = float(line2[52:63])
    epoch_rev = float(line2[63:68])
    return (epoch, mean_anomaly, mean_motion, inclination, eccentricity, arg_perigee, raan,
            epoch_rev, decay)


def main():
    ts = load.timescale(builtin=True)
    station = wgs84.latlon(STATION[0], STATION[1], elevation_m=STATION[2])
    out = []
    out.append("# SGP4 reference positions, made by tools/make_sgp4_fixture.py from sgp4_sets.tle")
    out.append("# station,lat,lon,heightM / set,name,epoch,M,n,i,e,w,raan,rev,decay /")
    out.append("# sample,name,Y,M,D,h,m,s,subLat(geocentric),subLon,azimuth,elevation,rangeKm")
    out.append("station,%.6f,%.6f,%.1f" % STATION)
    for name, line1, line2 in read_sets(SETS):
        fields = element_fields(line1, line2)
        out.append("set,%s,%s" % (name, ",".join(repr(v) for v in fields)))
        sat = EarthSatellite(line1, line2, name, ts)
        low = fields[2] > 6.0
        span = LOW_ORBIT_SPAN_DAYS if low else HIGH_ORBIT_SPAN_DAYS
        # Whole minutes from the first minute after epoch.
        start = sat.epoch.utc_datetime()
        minutes = int(span * 1440)
        times = ts.utc(start.year, start.month, start.day, start.hour,
                       [start.minute + 1 + k for k in range(minutes + 1)])
        geo = sat.at(times)
        x, y, z = geo.frame_xyz(itrs).km
        alt, az, dist = (sat - station).at(times).altaz()
        year, month, day, hour, minute, second = times.utc
        for k in range(len(times.tt)):
            keep = k % SAMPLE_STEP_MIN == 0 or (low and alt.degrees[k] > VISIBLE_ELEVATION)
            if not keep:
                continue
            sub_lat = math.degrees(math.atan2(z[k], math.hypot(x[k], y[k])))
            sub_lon = math.degrees(math.atan2(y[k], x[k]))
            out.append("sample,%s,%d,%d,%d,%d,%d,%d,%.6f,%.6f,%.6f,%.6f,%.3f" % (
                name, year[k], month[k], day[k], hour[k], minute[k], round(second[k]),
                sub_lat, sub_lon, az.degrees[k], alt.degrees[k], dist.km[k]))
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", OUT, len(out), "lines")


if __name__ == "__main__":
    main()
