#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "orbit/Angles.h"
#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"

namespace tarvik::orbit {

struct StationInfo;

/// A transponder mode name held in place (capacity 10, like the record's mode
/// names), so that computing a state never allocates.
class ModeName {
public:
    static constexpr std::size_t kCapacity = 10;

    ModeName() = default;
    /// Keeps the first kCapacity bytes.
    explicit ModeName(std::string_view text) { Assign(text); }

    void Assign(std::string_view text);
    std::string_view view() const { return {m_text.data(), m_length}; }

    friend bool operator==(const ModeName& a, const ModeName& b) { return a.view() == b.view(); }
    friend bool operator==(const ModeName& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, kCapacity> m_text{};
    std::uint8_t m_length = 0;
};

inline constexpr std::string_view kNoModeName = "N/A";
/// Marks squint, illumination and sunAngle of a satellite without known attitude.
inline constexpr double kNoAttitudeValue = 1000.0;

/// The station's view of a satellite at one instant. Angles in degrees.
struct SatelliteState {
    double azimuth = 0;        ///< 0 <= Az < 360, from north through east
    double elevation = 0;      ///< −90..90, visible when > 0
    double rangeKm = 0;        ///< slant range
    double heightKm = 0;       ///< R − RE
    double dopplerHz = 0;      ///< beacon shift, positive while approaching; 0 without beacon
    double phase = 0;          ///< orbit phase 0..255
    double subLat = 0;         ///< geocentric latitude of the sub-satellite point
    double subLon = 0;         ///< east positive, −180 < λ <= 180
    double orbitNumber = 0;    ///< Int(RN)
    double squint = 0;         ///< 1000 when the attitude is unknown
    double illumination = 0;   ///< percent; 1000 when the attitude is unknown
    double sunBeta = 0;        ///< sun elevation above the orbit plane
    double sunAngle = 0;       ///< sun angle to the spin axis; 1000 when the attitude is unknown
    double umbralDistance = 0; ///< Earth radii from the shadow axis
    double eclipse = 0;        ///< +1 night side outside the shadow, −1 sunward side, 0 in shadow
    double orbitX = 0;         ///< km, orbit plane
    double orbitY = 0;         ///< km, orbit plane
    ModeName modeName{kNoModeName}; ///< mode for the current phase, or "N/A"
};

/// Computes the state of the model's satellite at a UTC instant for a station
/// (latitude and longitude in degrees, height in metres). Runs the position
/// step, the observer step and the sun step, and a second position step for
/// the Doppler shift when the record has a beacon. Keeps the station vectors in
/// the model. Does not allocate and does not fail for validated element sets.
SatelliteState ComputeSatelliteState(OrbitModel& model, const CalendarTime& utc, double latitudeDeg,
                                     double longitudeDeg, double heightM);

/// The same for the station's own position.
SatelliteState ComputeSatelliteState(OrbitModel& model, const CalendarTime& utc, const StationInfo& station);

/// The part of the state a scan needs at a minute where it writes nothing:
/// whether the satellite is above the horizon, and what the bound on the
/// minutes it stays hidden needs. Each value is the one ComputeSatelliteState
/// gives for the same call, bit for bit.
struct VisibilityState {
    double elevation = 0; ///< degrees, visible when > 0
    double rangeKm = 0;   ///< slant range
    double heightKm = 0;  ///< R − RE
};

/// The visibility-only step: the position step and the elevation, without the
/// sun, the sub-satellite point, phase, azimuth, mode or Doppler. Keeps the
/// station vectors and the range vector in the model as ComputeSatelliteState does.
VisibilityState ComputeVisibility(OrbitModel& model, const CalendarTime& utc, double latitudeDeg,
                                  double longitudeDeg, double heightM);
VisibilityState ComputeVisibility(OrbitModel& model, const CalendarTime& utc, const StationInfo& station);
/// The same for an instant given as DayNumberOf(utc), which a scan of many
/// satellites computes once for all of them.
VisibilityState ComputeVisibility(OrbitModel& model, double dayNumber, const StationInfo& station);

/// The day number the position step counts time by: DayNumber of the
/// instant's year (two digits) and day of year with its fraction.
double DayNumberOf(const CalendarTime& utc);

/// The observer's view alone: the visibility-only step with the azimuth.
/// Each value is the one ComputeSatelliteState gives for the same call, bit
/// for bit.
struct LookAngles {
    double azimuth = 0;   ///< 0 <= Az < 360
    double elevation = 0; ///< degrees, visible when > 0
    double rangeKm = 0;   ///< slant range
    double heightKm = 0;  ///< R − RE
};

/// The position step and azimuth, elevation and range, without the sun, the
/// sub-satellite point, phase, mode or Doppler. Keeps the station vectors and
/// the range vector in the model as ComputeSatelliteState does.
LookAngles ComputeLookAngles(OrbitModel& model, const CalendarTime& utc, double latitudeDeg, double longitudeDeg,
                             double heightM);
LookAngles ComputeLookAngles(OrbitModel& model, const CalendarTime& utc, const StationInfo& station);
LookAngles ComputeLookAngles(OrbitModel& model, double dayNumber, const StationInfo& station);

/// Decayed at this instant: the decay term of an old element set has taken the
/// orbit below the Earth's surface (a negative height), or a value came out not
/// finite, as every value does where SGP4/SDP4 cannot compute the instant
/// (OrbitPosition::sgp4Error). A decayed satellite is never visible and has no
/// passes; the other values of its state are those computed.
bool IsDecayed(const SatelliteState& state);
/// The same from the visibility-only step (its values come from the same
/// position, so they are finite exactly when the full state's are).
bool IsDecayed(const VisibilityState& state);

/// The elevation the pass rules go by: the computed one, or −90 for a decayed
/// satellite, so that it never rises and ends every pass search.
inline double PassElevation(const SatelliteState& s) { return IsDecayed(s) ? -90.0 : s.elevation; }
inline double PassElevation(const VisibilityState& s) { return IsDecayed(s) ? -90.0 : s.elevation; }

/// The station vectors for a position (degrees, metres) on the model's Earth.
StationVectors MakeStationVectors(const OrbitParameters& params, double latitudeDeg, double longitudeDeg,
                                  double heightM);

/// Azimuth in degrees, 0 <= Az < 360, of a direction with east and north
/// components e and n (90 or 270 straight east or west).
double ObserverAzimuth(double e, double n);

/// The mode name for an orbit phase: "N/A" when mode 1 is switched off,
/// otherwise the last mode k whose window phaseFrom <= phase <= phaseTo holds.
std::string_view ModeForPhase(const SatelliteRecord& record, double phase);

} // namespace tarvik::orbit
