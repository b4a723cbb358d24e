#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "orbit/CalendarTime.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/Sgp4.h"
#include "orbit/Vec3.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::orbit {

class SatelliteList;

/// Which model computes positions. J2 is the model of the element sets'
/// Keplerian motion with the secular J2 drift; Sgp4 is SGP4/SDP4, used for a
/// record that carries its SGP4 terms (B* and the two-line derivatives), the
/// J2 model otherwise (OrbitModel::lacksSgp4Terms says when).
enum class OrbitModelKind { J2, Sgp4 };

/// Everything the model derives from the element set, plus its constants. The
/// names are those of the algorithm (radians, km, days). All are held as values
/// so that the stored form can restore a model without initialising it again.
struct OrbitParameters {
    // epoch
    double YE = 0;   ///< two-digit epoch year
    double TE = 0;   ///< epoch day of year with fraction
    double DE = 0;   ///< epoch day number counted from the start of the reference year
    // elements in radians
    double M0 = 0, N0 = 0, I = 0, e = 0, W0 = 0, O0 = 0;
    double RV = 0;     ///< orbit number at epoch
    double beacon = 0; ///< MHz
    double decay = 0;  ///< rev/day² × 2π
    double ALAT = 0, ALON = 0; ///< attitude, radians
    // orbit shape
    double A0 = 0, B0 = 0, SI = 0, CI = 0;
    // secular rates
    double PC = 0, QD = 0, WD = 0, DC = 0;
    // Earth
    double RE = 6378.14, FL = 0.0033528131779, RP = 0, RE2 = 0, RP2 = 0;
    // time
    double YM = 365.25, YT = 365.2421938, WW = 0.0172027915006, WE = 6.30038809868, J2 = 0.00108263;
    // sun model
    double YG = 85, G0 = 99.61125, MAS0 = 356.9288, MASD = 0.9856002671;
    double INS = 0.409126120617, CNS = 0.917468809059, SNS = 0.397807722906;
    double EQC1 = 0.03342967, EQC2 = 0.00034922, EQC3 = 5.06e-6;
    // at epoch
    double GHAE = 0, MRSE = 0, MASE = 0;
};

/// The station as the last computation saw it (Earth-fixed, km).
struct StationVectors {
    double latRad = 0, lonRad = 0;
    double HT = 0;                    ///< height, km
    double CL = 1, SL = 0, CO = 1, SO = 0;
    double D = 0;
    double Rx = 0, Rz = 0;
    Vec3 U{0, 0, 0}, E{0, 0, 0}, N{0, 0, 0}; ///< up, east, north unit vectors
    Vec3 O{0, 0, 0};                  ///< station position, km
    Vec3 range{0, 0, 0};              ///< last range vector station → satellite, km
};

/// The position step's result for one instant.
struct OrbitPosition {
    double X = 0, Y = 0; ///< km in the orbit plane, X toward perigee
    double A = 0;        ///< semi-major axis now, km
    double R = 0;        ///< distance from the Earth's centre, km
    double M = 0;        ///< mean anomaly reduced to one revolution, radians, in (−2π, 2π)
    double RN = 0;       ///< orbit number (epoch orbit number + whole revolutions)
    Vec3 earth;          ///< Earth-fixed position, km (x to longitude 0, z to the north pole)
    Vec3 celestial;      ///< celestial position, km (x to the vernal equinox)
    bool attitudeKnown = false;
    Vec3 spinEarth;      ///< spin-axis unit vector, Earth-fixed (when attitudeKnown)
    Vec3 spinCelestial;  ///< spin-axis unit vector, celestial (when attitudeKnown)
    Vec3 normal;         ///< orbit-plane unit normal, celestial
    /// 0, or the error SGP4/SDP4 reports for this instant (Sgp4Result::error).
    /// With 1 to 4 there is no position: every value above is NaN. With 6 the
    /// computed position lies below the surface.
    int sgp4Error = 0;
};

/// One satellite's orbit model, built from its own copy of the record. Not
/// shared between windows: ComputeSatelliteState keeps the station vectors of
/// the last call in it.
class OrbitModel {
public:
    static constexpr std::uint16_t kTypeTag = 152;
    static constexpr int kStoredReals = 70;

    /// Copies the record and runs the initialisation. Never fails; a mean motion
    /// of 0 gives A0 = 99999999 km and a drag coefficient of 0.
    explicit OrbitModel(const SatelliteRecord& record, OrbitModelKind kind = OrbitModelKind::J2);

    /// Replaces the record copy and runs the initialisation again (same kind).
    void Reset(const SatelliteRecord& record);

    /// The model asked for, and whether SGP4/SDP4 is really in use: asked for
    /// and the record carries its terms. Then SGP4/SDP4 alone computes the
    /// positions; an instant it cannot compute has none (OrbitPosition::sgp4Error).
    OrbitModelKind kind() const { return m_kind; }
    bool usesSgp4() const { return m_sgp4.has_value(); }
    /// SGP4/SDP4 was asked for, but the record carries no SGP4 terms (a set
    /// typed in or read from an AMSAT file, or the sun entry): the J2 model
    /// computes its positions.
    bool lacksSgp4Terms() const { return m_kind == OrbitModelKind::Sgp4 && !m_sgp4; }
    const Sgp4* sgp4() const { return m_sgp4 ? &*m_sgp4 : nullptr; }
    /// Switches the model and initialises again.
    void SetKind(OrbitModelKind kind);

    const SatelliteRecord& record() const { return m_record; }
    const OrbitParameters& parameters() const { return m_params; }
    const StationVectors& station() const { return m_station; }
    bool attitudeKnown() const { return m_attitudeKnown; }
    /// The spin axis in the satellite's orbit frame (x to perigee), from ALAT
    /// and ALON; meaningful when attitudeKnown().
    const Vec3& spinAxisInOrbit() const { return m_spinAxisInOrbit; }
    /// DayNumber(YE, TE).
    double epochDayNumber() const { return m_epochDayNumber; }

    /// Days since epoch of a UTC instant: DayNumber(YY, DN) − DayNumber(YE, TE).
    double TimeSinceEpoch(const CalendarTime& utc) const;

    /// The station vectors for a position (degrees, metres), kept in the
    /// model. They are computed afresh unless the last call used the same
    /// position since the model was built, which gives the same values.
    const StationVectors& UseStation(double latitudeDeg, double longitudeDeg, double heightM);
    /// Keeps the range vector of the last computation (part of the stored form).
    void SetLastRange(const Vec3& range);

    /// Builds a model from restored values, without initialising (stored form).
    OrbitModel(const SatelliteRecord& record, const OrbitParameters& params, const StationVectors& station);

private:
    void Derive();
    void MakeSgp4();

    OrbitModelKind m_kind = OrbitModelKind::J2;
    std::optional<Sgp4> m_sgp4;
    SatelliteRecord m_record;
    OrbitParameters m_params;
    StationVectors m_station;
    bool m_attitudeKnown = false;
    Vec3 m_spinAxisInOrbit;
    double m_epochDayNumber = 0;
    std::optional<std::array<double, 3>> m_stationFor; ///< position m_station was made for
};

/// What a caller needs of a position: everything, or the Earth-fixed
/// position with X, Y, A, R, M and RN alone (the observer's view of it:
/// elevation, azimuth, range; the celestial position, the attitude vectors
/// and the orbit normal stay zero). The values computed are the same either way.
enum class PositionParts { Everything, EarthFixed };

/// The position at T days after epoch. Does not allocate. With SGP4/SDP4 the
/// celestial frame is the true equator and mean equinox of date and the
/// Earth-fixed one follows from it by the Greenwich mean sidereal time; at an
/// instant SGP4/SDP4 cannot compute (the set's orbit has collapsed or its
/// elements left their range) the position carries the error and NaN values,
/// never another model's position.
OrbitPosition PropagatePosition(const OrbitModel& model, double T, PositionParts parts = PositionParts::Everything);

/// The J2 model's position whatever the model's kind.
OrbitPosition PropagateJ2Position(const OrbitModel& model, double T,
                                  PositionParts parts = PositionParts::Everything);

/// When the list holds an entry with the model's satellite name, the model takes
/// a fresh copy of it and initialises again; otherwise it is left unchanged.
/// Returns whether it was reloaded.
bool ReloadOrbitModel(OrbitModel& model, const SatelliteList& list);

/// The stored form: type number 152, 70 reals, then the record in its entry form
/// (type number 150 and 163 bytes). Throws stream::StreamError when a value does
/// not fit a Real48.
void WriteOrbitModel(stream::ByteWriter& writer, const OrbitModel& model);

/// Reads the stored form after its type number (the caller has read it).
OrbitModel ReadOrbitModelBody(stream::ByteReader& reader);

/// Reads the type number (must be 152) and the stored form. Throws
/// stream::StreamError naming offset and field on cut or foreign data.
OrbitModel ReadOrbitModel(stream::ByteReader& reader);

} // namespace tarvik::orbit
