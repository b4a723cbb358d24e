#!/usr/bin/python3
"""Makes tests/fixtures/orbit/state_reference.csv: satellite states computed by
a second, plain transcription of the orbit model, observer step and sun step
(straight from the algorithm text, in Python floats, no shared code), so that
the C++ model can be held against it to the last digits for every field,
including the ones no outside propagator checks (decay, Doppler, squint, sun
angle, illumination, umbral distance, eclipse, phase and mode).

Run it on purpose when the algorithm changes; the tests never run it:
  /usr/bin/python3 tools/make_state_fixture.py
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "fixtures", "orbit", "state_reference.csv")

RAD = 0.0174532925199
DEG = 57.2957795132
PI = math.pi


def arcsin(x):
    if x >= 1:
        return PI / 2
    if x <= -1:
        return -PI / 2
    return math.atan(x / math.sqrt(1 - x * x))


def arccos(x):
    if x == 0:
        return PI / 2
    if x == 1:
        return 0.0
    if x == -1:
        return PI
    if abs(x) > 1:
        return 10.0
    a = math.atan(math.sqrt(1 - x * x) / x)
    return a + PI if x < 0 else a


def angle_of_xy(x, y):
    if x == 0:
        return PI / 2 if y >= 0 else 4.71238898038
    a = math.atan(y / x)
    if x < 0:
        return a + PI
    return a if y >= 0 else a + 2 * PI


def day_number(yy, day):
    return math.floor((yy - 1) * 365.25) + day


CUM = [-10000, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365]


def day_of_year(year, month, day, hour, minute, second, hundredths):
    f = year * 0.01
    yy = int((f - math.trunc(f)) * 100 + 0.1)
    leap = yy * 0.25 == int(yy * 0.25)
    dn = CUM[month] + day
    if month > 2 and leap:
        dn += 1
    dn += hour * 0.0416666666667 + minute * 0.000694444444444 + second * 1.15740740741e-5 + \
        hundredths * 1.15740740741e-7
    return yy, dn


class Model:
    def __init__(self, sat):
        self.sat = sat
        ep = sat["epoch"]
        self.YE = math.trunc(ep * 0.001)
        self.TE = ep - 1000 * self.YE
        self.ALAT = sat["alat"] * RAD
        self.ALON = sat["alon"] * RAD
        n = sat["n"]
        self.A0 = (7.5369793e13 / (n * n)) ** (1.0 / 3.0) if n != 0 else 99999999.0
        self.RE = 6378.14
        self.FL = 0.0033528131779
        self.RP = (1 - self.FL) * self.RE
        self.M0 = sat["m"] * RAD
        self.I = sat["i"] * RAD
        self.W0 = sat["w"] * RAD
        self.O0 = sat["raan"] * RAD
        self.N0 = n * 2 * PI
        self.decay = sat["decay"] * 2 * PI
        self.e = sat["e"]
        self.RV = sat["rev"]
        self.YM = 365.25
        self.WW = 0.0172027915006
        self.WE = 6.30038809868
        self.J2 = 0.00108263
        self.B0 = self.A0 * math.sqrt(1 - self.e ** 2)
        self.SI = math.sin(self.I)
        self.CI = math.cos(self.I)
        pc = self.RE * self.A0 / (self.B0 ** 2)
        self.PC = 1.5 * self.J2 * pc * pc * self.N0
        self.QD = -self.PC * self.CI
        self.WD = self.PC * (5 * self.CI ** 2 - 1) * 0.5
        self.DC = (self.decay / self.N0) * 0.333333333
        G0, MAS0, MASD = 99.61125, 356.9288, 0.9856002671
        self.MASD = MASD
        self.CNS, self.SNS = 0.917468809059, 0.397807722906
        self.EQC = (0.03342967, 0.00034922, 5.06e-6)
        full = 2000 + self.YE if self.YE <= 56 else 1900 + self.YE
        self.DE = math.trunc((full - 1) * self.YM) - math.trunc(1984 * self.YM) + self.TE
        self.GHAE = G0 * RAD + self.DE * self.WE
        self.MRSE = G0 * RAD + self.DE * self.WW + PI
        self.MASE = (MAS0 + MASD * self.DE) * RAD
        self.known = abs(sat["alat"]) < 361 and abs(sat["alon"]) < 1000

    def position(self, T):
        DT = self.DC * T * 0.5
        KD = 1 - 4 * DT
        KDP = 1 + 7 * DT
        M = self.N0 * T * (1 + 3 * DT) + self.M0
        DR = math.trunc(M * 0.159154943092)
        M = M - DR * 2 * PI
        RN = self.RV + DR
        E = M
        while True:
            C, S = math.cos(E), math.sin(E)
            D = (E - self.e * S - M) / (1 - self.e * C)
            E = E - D
            if abs(D) < 0.002:
                break
        C, S = math.cos(E), math.sin(E)
        A = self.A0 * KD
        X = A * (C - self.e)
        Y = self.B0 * S * KD
        R = A * (1 - self.e * C)
        AP = self.W0 + self.WD * T * KDP
        CW, SW = math.cos(AP), math.sin(AP)
        XW = X * CW - Y * SW
        YW = (X * SW + Y * CW) * self.CI
        ZW = (X * SW + Y * CW) * self.SI
        O = self.O0 + self.QD * T * KDP
        GHA = self.GHAE + self.WE * T
        c, s = math.cos(O - GHA), math.sin(O - GHA)
        earth = (XW * c - YW * s, XW * s + YW * c, ZW)
        c2, s2 = math.cos(O), math.sin(O)
        cel = (XW * c2 - YW * s2, XW * s2 + YW * c2, ZW)
        spinE = spinC = None
        if self.known:
            ax = -math.cos(self.ALAT) * math.cos(self.ALON)
            ay = -math.cos(self.ALAT) * math.sin(self.ALON)
            az = math.sin(self.ALAT)
            ax1 = ax * CW - ay * SW
            ay1 = ax * SW + ay * CW
            az2 = ay1 * self.SI + az * self.CI
            ay2 = ay1 * self.CI - az * self.SI
            ax2 = ax1
            spinE = (ax2 * c - ay2 * s, ax2 * s + ay2 * c, az2)
            spinC = (ax2 * c2 - ay2 * s2, ax2 * s2 + ay2 * c2, az2)
        normal = (self.SI * math.sin(O), -self.SI * math.cos(O), self.CI)
        return dict(X=X, Y=Y, A=A, R=R, M=M, RN=RN, earth=earth, cel=cel, spinE=spinE,
                    spinC=spinC, normal=normal)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def state(model, t, lat, lon, height):
    HT = height * 0.001
    CL, SL = math.cos(lat * RAD), math.sin(lat * RAD)
    CO, SO = math.cos(lon * RAD), math.sin(lon * RAD)
    RE2, RP2 = model.RE ** 2, model.RP ** 2
    D = math.sqrt(CL * CL * RE2 + SL * SL * RP2)
    Rx = RE2 / D + HT
    Rz = RP2 / D + HT
    U = (CL * CO, CL * SO, SL)
    Ev = (-SO, CO, 0.0)
    Nv = (-SL * CO, -SL * SO, CL)
    Ov = (Rx * CL * CO, Rx * CL * SO, Rz * SL)

    yy, dn = day_of_year(*t)
    base = day_number(model.YE, model.TE)
    T1 = day_number(yy, dn) - base
    p = model.position(T1)
    r = tuple(p["earth"][k] - Ov[k] for k in range(3))
    rho1 = math.sqrt(dot(r, r))
    rh = tuple(v / rho1 for v in r)
    u, e, n = dot(rh, U), dot(rh, Ev), dot(rh, Nv)
    if n == 0:
        az = 90.0 if e >= 0 else 270.0
    else:
        az = math.atan(e / n) * DEG
        if n < 0:
            az += 180
        if az < 0:
            az += 360
    el = arcsin(u) * DEG
    squint = arccos(-dot(p["spinE"], rh)) * DEG if model.known else 0.0
    sublon = angle_of_xy(p["earth"][0], p["earth"][1]) * DEG
    if sublon > 180:
        sublon -= 360
    z = p["earth"][2] / p["R"]
    sublat = math.atan(z / math.sqrt(1 - z * z)) * DEG
    height_km = p["R"] - model.RE
    phase = math.trunc(p["M"] * 40.7436654315)
    if phase < 0:
        phase += 256

    # sun step
    MAS = model.MASD * T1 * RAD + model.MASE
    TAS = model.WW * T1 + model.MRSE + model.EQC[0] * math.sin(MAS) + \
        model.EQC[1] * math.sin(2 * MAS) + model.EQC[2] * math.sin(3 * MAS)
    SUN = (math.cos(TAS), math.sin(TAS) * model.CNS, math.sin(TAS) * model.SNS)
    if model.known:
        cosSA = dot(p["spinC"], SUN)
        illum = math.sqrt(1 - cosSA * cosSA)
    else:
        cosSA = illum = 0.0
    sh = tuple(v / p["R"] for v in p["cel"])
    CUA = -dot(sh, SUN)
    UMD = math.sqrt(1 - CUA * CUA) * p["R"] / model.RE
    ecl = 1 if CUA >= 0 else -1
    if UMD <= 1 and CUA >= 0:
        ecl = 0
    beta = arcsin(dot(SUN, p["normal"]))

    if model.known:
        sun_angle = arccos(cosSA) * DEG - 90
        illumination = 100 * illum
    else:
        squint = sun_angle = illumination = 1000.0

    modes = model.sat["modes"]
    mode = "N/A"
    if not (modes[0][1] == 0 and modes[0][2] == 0):
        for name, a, b in modes:
            if not (a == 0 and b == 0) and a <= phase <= b:
                mode = name

    doppler = 0.0
    if model.sat["beacon"] != 0:
        yy2, dn2 = day_of_year(t[0], t[1], t[2], t[3], t[4], t[5], 0)
        dn2 += 2.31481481482e-5
        T2 = day_number(yy2, dn2) - base
        p2 = model.position(T2)
        r2 = tuple(p2["earth"][k] - Ov[k] for k in range(3))
        rho2 = math.sqrt(dot(r2, r2))
        doppler = ((rho1 - rho2) / (T1 - T2)) * 1.15740740741e-5 * (-model.sat["beacon"]) * \
            1000000 / 299792.5

    return [az, el, rho1, height_km, doppler, phase, sublat, sublon, math.trunc(p["RN"]), squint,
            illumination, beta * DEG, sun_angle, UMD, ecl, p["X"], p["Y"]], mode


SATS = [
    dict(name="AO-13", epoch=95123.52, m=10.0, n=2.09701, i=57.4, e=0.72, w=210.0, raan=250.0,
         rev=6000.0, decay=-1.0e-6, beacon=145.812, alat=0.0, alon=180.0,
         modes=[("B", 0, 130), ("L", 131, 140), ("S", 141, 180), ("BS", 150, 160)]),
    dict(name="UO-11", epoch=95330.75, m=300.5, n=14.69, i=97.8, e=0.0012, w=80.0, raan=10.0,
         rev=58000.0, decay=2.5e-5, beacon=145.826, alat=1000.0, alon=1000.0,
         modes=[("", 0, 0), ("X", 10, 100), ("", 0, 0), ("", 0, 0)]),
    dict(name="ISS", epoch=18020.89808844, m=39.5332, n=15.5419008, i=51.6424, e=0.0003646,
         w=28.7227, raan=32.9776, rev=9561.0, decay=2.078e-05, beacon=0.0, alat=-20.0, alon=45.0,
         modes=[("V", 0, 127), ("U", 128, 255), ("", 0, 0), ("", 0, 0)]),
    dict(name="GEO", epoch=26001.5, m=0.0, n=1.00273791, i=0.05, e=0.0002, w=0.0, raan=75.0,
         rev=100.0, decay=0.0, beacon=10489.55, alat=1000.0, alon=1000.0,
         modes=[("", 0, 0)] * 4),
]

STATIONS = [(52.0, 4.5, 10.0), (-33.9, 151.2, 58.0), (38.9, -77.0, 100.0)]

TIMES = {
    "AO-13": [(1995, 5, 3, 12, 30, 0, 0), (1995, 5, 4, 3, 17, 45, 50), (1995, 5, 10, 23, 59, 59, 99),
              (1995, 4, 30, 0, 0, 0, 0)],
    "UO-11": [(1995, 11, 26, 18, 0, 0, 0), (1995, 11, 27, 6, 1, 2, 3), (1995, 12, 31, 23, 0, 30, 0),
              (95, 12, 1, 0, 0, 0, 0)],
    "ISS": [(2018, 1, 20, 21, 34, 0, 0), (2018, 1, 21, 9, 10, 11, 12), (2018, 1, 22, 16, 0, 0, 0),
            (2018, 2, 28, 23, 59, 0, 0)],
    "GEO": [(2026, 1, 1, 12, 0, 0, 0), (2026, 3, 20, 14, 46, 0, 0), (2026, 6, 21, 0, 0, 0, 0),
            (2026, 12, 22, 16, 5, 30, 55)],
}


def main():
    out = ["# States from a plain transcription of the orbit model, observer and sun steps,",
           "# made by tools/make_state_fixture.py.",
           "# set,name,epoch,M,n,i,e,w,raan,rev,decay,beacon,alat,alon,"
           "mode1name,from,to,...,mode4name,from,to",
           "# state,name,lat,lon,heightM,Y,M,D,h,m,s,hh,azimuth,elevation,rangeKm,heightKm,"
           "dopplerHz,phase,subLat,subLon,orbitNumber,squint,illumination,sunBeta,sunAngle,"
           "umbralDistance,eclipse,orbitX,orbitY,modeName"]
    for sat in SATS:
        modes = ",".join("%s,%d,%d" % m for m in sat["modes"])
        out.append("set,%s,%s,%s,%s" % (sat["name"], ",".join(repr(float(sat[k])) for k in (
            "epoch", "m", "n", "i", "e", "w", "raan", "rev", "decay", "beacon", "alat", "alon")),
            modes, ""))
        out[-1] = out[-1].rstrip(",")
        model = Model(sat)
        for st in STATIONS:
            for t in TIMES[sat["name"]]:
                values, mode = state(model, t, *st)
                out.append("state,%s,%r,%r,%r,%s,%s,%s" % (
                    sat["name"], st[0], st[1], st[2], ",".join(str(v) for v in t),
                    ",".join(repr(float(v)) for v in values), mode))
    with open(OUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")
    print("wrote", OUT, len(out), "lines")


if __name__ == "__main__":
    main()
