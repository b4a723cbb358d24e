#include "orbit/SatelliteState.h"

#include <algorithm>
#include <cmath>

#include "orbit/StationInfo.h"
#include "orbit/Sun.h"
#include "orbit/TimeUtil.h"

namespace tarvik::orbit {

namespace {

constexpr double kPhaseUnitsPerRadian = 40.7436654315; // 256 / 2π
constexpr double kTwoSeconds = 2.31481481482e-5;       // days
// The value is the length of one second in days, so multiplying a rate per day by it gives a rate
// per second.
constexpr double kSecondsPerDay = 1.15740740741e-5;    // 1 / 86400
constexpr double kLightKmPerSecond = 299792.5;

} // namespace

double ObserverAzimuth(double e, double n)
{
    if (n == 0.0)
        return e >= 0 ? 90.0 : 270.0;
    double az = std::atan(e / n) * kShortRadToDeg;
    if (n < 0)
        az += 180.0;
    if (az < 0)
        az += 360.0;
    // A tiny negative angle plus 360 can round to 360 itself.
    if (az >= 360.0)
        az -= 360.0;
    return az;
}

void ModeName::Assign(std::string_view text)
{
    // The length alone marks the end of the name: there is no terminator, and bytes left over from
    // a longer earlier name stay in the array unseen by view().
    m_length = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
    std::copy_n(text.data(), m_length, m_text.data());
}

StationVectors MakeStationVectors(const OrbitParameters& p, double latitudeDeg, double longitudeDeg, double heightM)
{
    StationVectors s;
    s.latRad = latitudeDeg * kShortDegToRad;
    s.lonRad = longitudeDeg * kShortDegToRad;
    s.HT = heightM * 0.001;
    s.CL = std::cos(s.latRad);
    s.SL = std::sin(s.latRad);
    s.CO = std::cos(s.lonRad);
    s.SO = std::sin(s.lonRad);
    s.D = std::sqrt(s.CL * s.CL * p.RE2 + s.SL * s.SL * p.RP2);
    s.Rx = p.RE2 / s.D + s.HT;
    s.Rz = p.RP2 / s.D + s.HT;
    s.U = {s.CL * s.CO, s.CL * s.SO, s.SL};
    s.E = {-s.SO, s.CO, 0.0};
    s.N = {-s.SL * s.CO, -s.SL * s.SO, s.CL};
    s.O = {s.Rx * s.CL * s.CO, s.Rx * s.CL * s.SO, s.Rz * s.SL};
    return s;
}

std::string_view ModeForPhase(const SatelliteRecord& record, double phase)
{
    std::string_view name = kNoModeName;
    // When mode 1 is switched off the others are not looked at.
    if (record.modes[0].SwitchedOff())
        return name;
    // There is no early exit, so a later window wins an overlap: with mode 1 on 0 to 128 and mode
    // 2 on 100 to 200, phase 110 gives mode 2. The returned view points into the record and is
    // only good while that name is unchanged.
    for (const TransponderMode& mode : record.modes) {
        if (!mode.SwitchedOff() && mode.phaseFrom <= phase && phase <= mode.phaseTo)
            name = mode.name;
    }
    return name;
}

namespace {

/// The position step and the start of the observer step, shared by the full
/// and the visibility-only computation so that both see the same numbers.
struct ObserverStart {
    double t1;
    OrbitPosition pos;
    double rho1;
    Vec3 unit;
    double u;
};

ObserverStart StartObserverStep(OrbitModel& model, const StationVectors& st, double dayNumber, PositionParts parts)
{
    ObserverStart o;
    o.t1 = dayNumber - model.epochDayNumber();
    o.pos = PropagatePosition(model, o.t1, parts);
    const Vec3 range{o.pos.earth.x - st.O.x, o.pos.earth.y - st.O.y, o.pos.earth.z - st.O.z};
    // An instant without a position keeps the last range: the stored form
    // holds finite values only (a NaN or infinite part makes the sum so).
    if (std::isfinite(range.x + range.y + range.z))
        model.SetLastRange(range);
    o.rho1 = Length(range);
    o.unit = {range.x / o.rho1, range.y / o.rho1, range.z / o.rho1};
    o.u = Dot(o.unit, st.U);
    return o;
}

VisibilityState Visibility(OrbitModel& model, const StationVectors& st, double dayNumber)
{
    const ObserverStart o = StartObserverStep(model, st, dayNumber, PositionParts::EarthFixed);
    VisibilityState v;
    v.elevation = ArcSin(o.u) * kShortRadToDeg;
    v.rangeKm = o.rho1;
    v.heightKm = o.pos.R - model.parameters().RE;
    return v;
}

LookAngles Look(OrbitModel& model, const StationVectors& st, double dayNumber)
{
    const ObserverStart o = StartObserverStep(model, st, dayNumber, PositionParts::EarthFixed);
    LookAngles a;
    a.azimuth = ObserverAzimuth(Dot(o.unit, st.E), Dot(o.unit, st.N));
    a.elevation = ArcSin(o.u) * kShortRadToDeg;
    a.rangeKm = o.rho1;
    a.heightKm = o.pos.R - model.parameters().RE;
    return a;
}

} // namespace

double DayNumberOf(const CalendarTime& utc)
{
    const YearAndDay now = DayOfYear(utc);
    return DayNumber(now.year, now.day);
}

VisibilityState ComputeVisibility(OrbitModel& model, const CalendarTime& utc, double latitudeDeg,
                                  double longitudeDeg, double heightM)
{
    return Visibility(model, model.UseStation(latitudeDeg, longitudeDeg, heightM), DayNumberOf(utc));
}

VisibilityState ComputeVisibility(OrbitModel& model, const CalendarTime& utc, const StationInfo& station)
{
    return ComputeVisibility(model, utc, station.latitude, station.longitude, station.heightM);
}

VisibilityState ComputeVisibility(OrbitModel& model, double dayNumber, const StationInfo& station)
{
    return Visibility(model, model.UseStation(station.latitude, station.longitude, station.heightM), dayNumber);
}

LookAngles ComputeLookAngles(OrbitModel& model, const CalendarTime& utc, double latitudeDeg, double longitudeDeg,
                             double heightM)
{
    return Look(model, model.UseStation(latitudeDeg, longitudeDeg, heightM), DayNumberOf(utc));
}

LookAngles ComputeLookAngles(OrbitModel& model, const CalendarTime& utc, const StationInfo& station)
{
    return ComputeLookAngles(model, utc, station.latitude, station.longitude, station.heightM);
}

LookAngles ComputeLookAngles(OrbitModel& model, double dayNumber, const StationInfo& station)
{
    return Look(model, model.UseStation(station.latitude, station.longitude, station.heightM), dayNumber);
}

bool IsDecayed(const SatelliteState& s)
{
    const double values[] = {s.azimuth, s.elevation, s.rangeKm, s.heightKm, s.dopplerHz, s.phase,
                             s.subLat, s.subLon, s.orbitNumber};
    bool finite = true;
    for (double v : values)
        finite = finite && std::isfinite(v);
    // The test is written as a negation so that a NaN height also counts as decayed. A height of
    // exactly 0 does not.
    return !(finite && s.heightKm >= 0);
}

bool IsDecayed(const VisibilityState& s)
{
    const bool finite = std::isfinite(s.elevation) && std::isfinite(s.rangeKm) && std::isfinite(s.heightKm);
    return !(finite && s.heightKm >= 0);
}

SatelliteState ComputeSatelliteState(OrbitModel& model, const CalendarTime& utc, double latitudeDeg,
                                     double longitudeDeg, double heightM)
{
    const OrbitParameters& p = model.parameters();
    const StationVectors& st = model.UseStation(latitudeDeg, longitudeDeg, heightM);
    const double epochDay = model.epochDayNumber();

    // Observer step, first evaluation.
    const ObserverStart o = StartObserverStep(model, st, DayNumberOf(utc), PositionParts::Everything);
    const double t1 = o.t1;
    const OrbitPosition& pos = o.pos;
    const double rho1 = o.rho1;
    const Vec3& unit = o.unit;
    const double u = o.u;

    SatelliteState state;
    const double e = Dot(unit, st.E);
    const double n = Dot(unit, st.N);
    state.azimuth = ObserverAzimuth(e, n);
    state.elevation = ArcSin(u) * kShortRadToDeg;
    const double squint = pos.attitudeKnown ? ArcCos(-Dot(pos.spinEarth, unit)) * kShortRadToDeg : 0.0;
    state.subLon = AngleOfXY(pos.earth.x, pos.earth.y) * kShortRadToDeg;
    if (state.subLon > 180.0)
        state.subLon -= 360.0;
    const double z = std::clamp(pos.earth.z / pos.R, -1.0, 1.0);
    state.subLat = std::atan(z / std::sqrt(1.0 - z * z)) * kShortRadToDeg;
    state.heightKm = pos.R - p.RE;
    state.rangeKm = rho1;
    // Adding 0 turns the -0 that truncation gives in the last 256th of a
    // revolution before perigee (M just below 0) into 0.
    state.phase = std::trunc(pos.M * kPhaseUnitsPerRadian) + 0.0;
    if (state.phase < 0)
        state.phase += 256.0;
    state.orbitX = pos.X;
    state.orbitY = pos.Y;

    // Sun step.
    const SunStepResult sun = SunStep(model, pos, t1);
    state.orbitNumber = std::trunc(pos.RN);
    state.sunBeta = sun.beta * kShortRadToDeg;
    state.umbralDistance = sun.umbralDistance;
    state.eclipse = sun.eclipse;
    if (pos.attitudeKnown) {
        state.squint = squint;
        state.sunAngle = ArcCos(sun.cosSA) * kShortRadToDeg - 90.0;
        state.illumination = 100.0 * sun.illum;
    } else {
        state.squint = kNoAttitudeValue;
        state.sunAngle = kNoAttitudeValue;
        state.illumination = kNoAttitudeValue;
    }

    state.modeName.Assign(ModeForPhase(model.record(), state.phase));

    // Doppler from the range two whole seconds later.
    if (p.beacon != 0.0) {
        CalendarTime whole = utc;
        whole.hundredths = 0;
        const YearAndDay later = DayOfYear(whole);
        const double t2 = DayNumber(later.year, later.day + kTwoSeconds) - epochDay;
        const OrbitPosition pos2 = PropagatePosition(model, t2, PositionParts::EarthFixed);
        const Vec3 range2{pos2.earth.x - st.O.x, pos2.earth.y - st.O.y, pos2.earth.z - st.O.z};
        const double rho2 = Length(range2);
        state.dopplerHz = ((rho1 - rho2) / (t1 - t2)) * kSecondsPerDay * (-p.beacon) * 1000000.0 / kLightKmPerSecond;
    } else {
        state.dopplerHz = 0.0;
    }
    return state;
}

SatelliteState ComputeSatelliteState(OrbitModel& model, const CalendarTime& utc, const StationInfo& station)
{
    return ComputeSatelliteState(model, utc, station.latitude, station.longitude, station.heightM);
}

} // namespace tarvik::orbit
