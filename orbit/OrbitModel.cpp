#include "orbit/OrbitModel.h"

#include <cmath>
#include <limits>

#include "orbit/Angles.h"
#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sgp4Terms.h"
#include "orbit/TimeUtil.h"
#include "stream/ObjectStream.h"

namespace tarvik::orbit {

namespace {

constexpr double kGmOverFourPiSquared = 7.5369793e13; // km³/day²
constexpr double kNoMeanMotionAxis = 99999999.0;      // km
constexpr double kRevolutionsPerRadian = 0.159154943092;
// The Newton steps stop once a step is below this (radians).
constexpr double kKeplerTolerance = 0.002;
// Steps from E = M before the root is bracketed instead: ordinary sets need
// fewer than ten, an eccentricity of 0.98 and more near perigee up to
// thousands.
constexpr int kMaxKeplerSteps = 100;

// The root of E - e sin E = M by bisection: the left side grows with E
// (its slope 1 - e cos E is at least 1 - e > 0), and |e sin E| <= e puts the
// root between M - e and M + e.
double SolveKeplerBracketed(double m, double e)
{
    double low = m - e;
    double high = m + e;
    for (int i = 0; i < 200 && high - low > 1e-15 * (1.0 + std::fabs(m)); ++i) {
        const double mid = 0.5 * (low + high);
        if (mid - e * std::sin(mid) - m < 0.0)
            low = mid;
        else
            high = mid;
    }
    return 0.5 * (low + high);
}

void Initialise(OrbitParameters& p, const SatelliteRecord& record)
{
    p = OrbitParameters{};
    const KeplerElements& el = record.elements;
    const YearAndDay epoch = SplitEpoch(el.epoch);
    p.YE = std::trunc(el.epoch * 0.001);
    p.TE = epoch.day;

    p.ALAT = record.attitudeLat * kShortDegToRad;
    p.ALON = record.attitudeLon * kShortDegToRad;
    p.RV = el.epochRev;
    p.beacon = record.beaconMHz;
    p.e = el.eccentricity;

    const double n = el.meanMotion;
    p.A0 = (n == 0.0) ? kNoMeanMotionAxis : std::cbrt(kGmOverFourPiSquared / (n * n));

    p.RP = (1.0 - p.FL) * p.RE;
    p.RE2 = p.RE * p.RE;
    p.RP2 = p.RP * p.RP;

    p.M0 = el.meanAnomaly * kShortDegToRad;
    p.I = el.inclination * kShortDegToRad;
    p.W0 = el.argPerigee * kShortDegToRad;
    p.O0 = el.raan * kShortDegToRad;
    p.N0 = n * kTwoPi;
    p.decay = el.decayRate * kTwoPi;

    p.B0 = p.A0 * std::sqrt(1.0 - p.e * p.e);
    p.SI = std::sin(p.I);
    p.CI = std::cos(p.I);

    const double pc = p.RE * p.A0 / (p.B0 * p.B0);
    p.PC = 1.5 * p.J2 * pc * pc * p.N0;
    p.QD = -p.PC * p.CI;
    p.WD = p.PC * (5.0 * p.CI * p.CI - 1.0) * 0.5;
    // No factor 2 and no minus sign here: the signs are in the position step.
    // A mean motion of 0 would divide by zero; such a set has no drag.
    p.DC = (p.N0 == 0.0) ? 0.0 : (p.decay / p.N0) * 0.333333333;

    // The epoch day number is counted from the start of the reference year 85
    // with the epoch year widened to four digits by the two-line convention
    // (57..99 → 19xx, 00..56 → 20xx). Counting with two-digit years would put
    // every 20xx epoch 36525 days early and turn the Greenwich hour angle and
    // the sun's longitude by 0.77°. For 19xx epochs both counts agree.
    const double fullYear = (p.YE >= 0 && p.YE <= 56) ? 2000.0 + p.YE : 1900.0 + p.YE;
    const double fullReference = 1900.0 + p.YG;
    p.DE = std::trunc((fullYear - 1) * p.YM) - std::trunc((fullReference - 1) * p.YM) + p.TE;

    p.GHAE = p.G0 * kShortDegToRad + p.DE * p.WE;
    p.MRSE = p.G0 * kShortDegToRad + p.DE * p.WW + kPi;
    p.MASE = (p.MAS0 + p.MASD * p.DE) * kShortDegToRad;
}

} // namespace

OrbitModel::OrbitModel(const SatelliteRecord& record, OrbitModelKind kind) : m_kind(kind), m_record(record)
{
    Initialise(m_params, m_record);
    Derive();
    MakeSgp4();
}

void OrbitModel::SetKind(OrbitModelKind kind)
{
    m_kind = kind;
    MakeSgp4();
}

void OrbitModel::MakeSgp4()
{
    m_sgp4.reset();
    if (m_kind != OrbitModelKind::Sgp4 || !m_record.sgp4)
        return;
    // A set that fails at epoch is not given to the J2 model: each instant
    // is SGP4's to compute or to refuse, as the reference does it.
    m_sgp4.emplace(MakeSgp4Elements(m_record.elements, *m_record.sgp4));
}

OrbitModel::OrbitModel(const SatelliteRecord& record, const OrbitParameters& params, const StationVectors& station)
    : m_record(record), m_params(params), m_station(station)
{
    Derive();
}

void OrbitModel::Reset(const SatelliteRecord& record)
{
    m_record = record;
    Initialise(m_params, m_record);
    Derive();
    MakeSgp4();
}

void OrbitModel::Derive()
{
    m_attitudeKnown = m_record.AttitudeKnown();
    // The spin axis in the satellite's orbit frame (position step 6).
    const double cl = std::cos(m_params.ALAT);
    m_spinAxisInOrbit = {-cl * std::cos(m_params.ALON), -cl * std::sin(m_params.ALON), std::sin(m_params.ALAT)};
    m_epochDayNumber = DayNumber(TruncateToInt(m_params.YE), m_params.TE);
    m_stationFor.reset();
}

double OrbitModel::TimeSinceEpoch(const CalendarTime& utc) const
{
    const YearAndDay now = DayOfYear(utc);
    return DayNumber(now.year, now.day) - m_epochDayNumber;
}

const StationVectors& OrbitModel::UseStation(double latitudeDeg, double longitudeDeg, double heightM)
{
    const std::array<double, 3> key{latitudeDeg, longitudeDeg, heightM};
    if (m_stationFor != key) {
        m_station = MakeStationVectors(m_params, latitudeDeg, longitudeDeg, heightM);
        m_stationFor = key;
    }
    return m_station;
}

void OrbitModel::SetLastRange(const Vec3& range)
{
    m_station.range = range;
}

OrbitPosition PropagateJ2Position(const OrbitModel& model, double T, PositionParts parts)
{
    const OrbitParameters& p = model.parameters();
    OrbitPosition pos;

    const double dt = p.DC * T * 0.5;
    const double kd = 1.0 - 4.0 * dt;
    const double kdp = 1.0 + 7.0 * dt;

    double m = p.N0 * T * (1.0 + 3.0 * dt) + p.M0;
    const double dr = std::trunc(m * kRevolutionsPerRadian);
    m -= dr * kTwoPi;
    pos.M = m;
    pos.RN = p.RV + dr;

    // Kepler's equation by Newton steps from E = M; the test follows the
    // update. Valid sets converge in a few steps. Near perigee of an orbit
    // with an eccentricity close to 1 the steps from E = M can swing for
    // thousands of steps; then the root is bracketed instead and the same
    // steps finish from there, so the stop rule is the same either way.
    double ecc = m;
    double d;
    double lastCos, lastSin;
    int steps = 0;
    do {
        lastCos = std::cos(ecc);
        lastSin = std::sin(ecc);
        d = (ecc - p.e * lastSin - m) / (1.0 - p.e * lastCos);
        ecc -= d;
    } while (std::fabs(d) >= kKeplerTolerance && ++steps < kMaxKeplerSteps && std::isfinite(ecc));
    if (!(std::fabs(d) < kKeplerTolerance) && p.e < 1.0) {
        ecc = SolveKeplerBracketed(m, p.e);
        steps = 0;
        do {
            lastCos = std::cos(ecc);
            lastSin = std::sin(ecc);
            d = (ecc - p.e * lastSin - m) / (1.0 - p.e * lastCos);
            ecc -= d;
        } while (std::fabs(d) >= kKeplerTolerance && ++steps < kMaxKeplerSteps);
    }

    // cos and sin of the final E: the last step's values turned back by D.
    // |D| < 0.002 there, where these series are exact to double precision.
    double c, s;
    if (std::fabs(d) < kKeplerTolerance) {
        const double d2 = d * d;
        const double cosD = 1.0 - d2 * (0.5 - d2 * (1.0 / 24.0 - d2 * (1.0 / 720.0)));
        const double sinD = d * (1.0 - d2 * (1.0 / 6.0 - d2 * (1.0 / 120.0 - d2 * (1.0 / 5040.0))));
        c = lastCos * cosD + lastSin * sinD;
        s = lastSin * cosD - lastCos * sinD;
    } else {
        c = std::cos(ecc);
        s = std::sin(ecc);
    }
    pos.A = p.A0 * kd;
    pos.X = pos.A * (c - p.e);
    pos.Y = p.B0 * s * kd;
    pos.R = pos.A * (1.0 - p.e * c);

    const double ap = p.W0 + p.WD * T * kdp;
    const double cw = std::cos(ap);
    const double sw = std::sin(ap);
    const double xw = pos.X * cw - pos.Y * sw;
    const double inPlane = pos.X * sw + pos.Y * cw;
    const double yw = inPlane * p.CI;
    const double zw = inPlane * p.SI;

    const double node = p.O0 + p.QD * T * kdp;
    const double gha = p.GHAE + p.WE * T;
    const double ce = std::cos(node - gha);
    const double se = std::sin(node - gha);
    pos.earth = {xw * ce - yw * se, xw * se + yw * ce, zw};
    if (parts == PositionParts::EarthFixed)
        return pos;

    const double cn = std::cos(node);
    const double sn = std::sin(node);
    pos.celestial = {xw * cn - yw * sn, xw * sn + yw * cn, zw};

    pos.attitudeKnown = model.attitudeKnown();
    if (pos.attitudeKnown) {
        const Vec3& a = model.spinAxisInOrbit();
        const double ax1 = a.x * cw - a.y * sw;
        const double ay1 = a.x * sw + a.y * cw;
        const double az2 = ay1 * p.SI + a.z * p.CI;
        const double ay2 = ay1 * p.CI - a.z * p.SI;
        const double ax2 = ax1;
        pos.spinEarth = {ax2 * ce - ay2 * se, ax2 * se + ay2 * ce, az2};
        pos.spinCelestial = {ax2 * cn - ay2 * sn, ax2 * sn + ay2 * cn, az2};
    }

    pos.normal = {p.SI * sn, -p.SI * cn, p.CI};
    return pos;
}

namespace {

/// No position: every value NaN, so that whatever is derived from it is not
/// finite either and the state counts as decayed.
OrbitPosition NoPosition(int error)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const Vec3 none{nan, nan, nan};
    OrbitPosition pos;
    pos.X = pos.Y = pos.A = pos.R = pos.M = pos.RN = nan;
    pos.earth = pos.celestial = pos.spinEarth = pos.spinCelestial = pos.normal = none;
    pos.sgp4Error = error;
    return pos;
}

/// SGP4/SDP4's state in the shape of the J2 model's result.
OrbitPosition PropagateSgp4(const OrbitModel& model, const Sgp4& sgp4, double T, PositionParts parts)
{
    const OrbitParameters& p = model.parameters();
    const Sgp4Result s = sgp4.Propagate(T * 1440.0, Sgp4Output::Position);
    if (s.error != 0 && s.error != 6)
        return NoPosition(s.error);
    if (!std::isfinite(s.position.x) || !std::isfinite(s.position.y) || !std::isfinite(s.position.z))
        return NoPosition(s.error);
    OrbitPosition pos;
    pos.sgp4Error = s.error;

    const double dr = std::trunc(s.meanAnomaly * kRevolutionsPerRadian);
    pos.M = s.meanAnomaly - dr * kTwoPi;
    pos.RN = p.RV + dr;
    pos.A = s.semiMajorAxisKm;
    pos.R = s.radiusKm;
    // The true anomaly is the argument of latitude less that of perigee.
    const double cosAnomaly = s.cosArgLatitude * s.cosArgPerigee + s.sinArgLatitude * s.sinArgPerigee;
    const double sinAnomaly = s.sinArgLatitude * s.cosArgPerigee - s.cosArgLatitude * s.sinArgPerigee;
    pos.X = pos.R * cosAnomaly;
    pos.Y = pos.R * sinAnomaly;

    const double gha = Sgp4::GreenwichSiderealTime(sgp4.epochJulianDate() + T);
    const double cg = std::cos(gha);
    const double sg = std::sin(gha);
    const auto toEarth = [cg, sg](const Vec3& c) {
        return Vec3{c.x * cg + c.y * sg, -c.x * sg + c.y * cg, c.z};
    };
    pos.earth = toEarth(s.position);
    if (parts == PositionParts::EarthFixed)
        return pos;
    pos.celestial = s.position;

    const double si = s.sinInclination;
    const double ci = s.cosInclination;
    const double sn = s.sinNode;
    const double cn = s.cosNode;
    pos.attitudeKnown = model.attitudeKnown();
    if (pos.attitudeKnown) {
        const double cw = s.cosArgPerigee;
        const double sw = s.sinArgPerigee;
        const Vec3& a = model.spinAxisInOrbit();
        const double ax1 = a.x * cw - a.y * sw;
        const double ay1 = a.x * sw + a.y * cw;
        const double az2 = ay1 * si + a.z * ci;
        const double ay2 = ay1 * ci - a.z * si;
        pos.spinCelestial = {ax1 * cn - ay2 * sn, ax1 * sn + ay2 * cn, az2};
        pos.spinEarth = toEarth(pos.spinCelestial);
    }
    pos.normal = {si * sn, -si * cn, ci};
    return pos;
}

} // namespace

OrbitPosition PropagatePosition(const OrbitModel& model, double T, PositionParts parts)
{
    if (const Sgp4* sgp4 = model.sgp4())
        return PropagateSgp4(model, *sgp4, T, parts);
    return PropagateJ2Position(model, T, parts);
}

bool ReloadOrbitModel(OrbitModel& model, const SatelliteList& list)
{
    const auto index = list.Find(model.record().name);
    if (!index)
        return false;
    model.Reset(list[*index]);
    return true;
}

namespace {

// The 70 reals of the stored form, in order. Null entries are reserved slots
// (written as 0, ignored on reading).
struct StoredReals {
    double* slots[OrbitModel::kStoredReals];
};

StoredReals Slots(OrbitParameters& p, StationVectors& s)
{
    return {{
        nullptr, &p.YE, &p.TE, &p.M0, &p.N0, &p.I, &p.e, &p.W0, &p.O0, &p.RV,
        &p.beacon, &p.decay, &p.A0, &s.latRad, &s.lonRad, &s.HT, &s.CL, &s.SL, &s.CO, &s.SO,
        &p.RE, &p.FL, &p.RP, &p.RE2, &p.RP2, &s.D, &s.range.x, &s.range.y, &s.range.z,
        &s.U.x, &s.E.x, &s.N.x, &s.U.y, &s.E.y, &s.N.y, &s.U.z, &s.E.z, &s.N.z,
        &s.O.x, &s.O.y, &s.O.z, nullptr,
        &p.YM, &p.YT, &p.WW, &p.WE, &p.J2, &p.B0, &p.SI, &p.CI, &p.PC, &p.QD, &p.WD, &p.DC,
        &p.YG, &p.G0, &p.MAS0, &p.MASD, &p.INS, &p.CNS, &p.SNS, &p.EQC1, &p.EQC2, &p.EQC3,
        &p.DE, &p.GHAE, &p.MRSE, &p.MASE, &p.ALAT, &p.ALON,
    }};
}

} // namespace

void WriteOrbitModel(stream::ByteWriter& writer, const OrbitModel& model)
{
    OrbitParameters p = model.parameters();
    StationVectors s = model.station();
    const StoredReals reals = Slots(p, s);
    writer.WriteU16(OrbitModel::kTypeTag);
    for (double* slot : reals.slots)
        writer.WriteReal48(slot ? *slot : 0.0, "orbit model value");
    WriteSatelliteRecord(writer, model.record());
}

OrbitModel ReadOrbitModelBody(stream::ByteReader& reader)
{
    OrbitParameters p;
    StationVectors s;
    const StoredReals reals = Slots(p, s);
    for (double* slot : reals.slots) {
        const double value = reader.ReadReal48("orbit model value");
        if (slot)
            *slot = value;
    }
    // Rx and Rz are not stored; they follow from the stored station values.
    if (s.D != 0.0) {
        s.Rx = p.RE2 / s.D + s.HT;
        s.Rz = p.RP2 / s.D + s.HT;
    }
    SatelliteRecord record = ReadSatelliteRecord(reader);
    return OrbitModel(record, p, s);
}

OrbitModel ReadOrbitModel(stream::ByteReader& reader)
{
    stream::ExpectTag(reader, OrbitModel::kTypeTag, "orbit model tag");
    return ReadOrbitModelBody(reader);
}

} // namespace tarvik::orbit
