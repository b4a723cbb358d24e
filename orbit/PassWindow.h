#pragma once

// The time a satellite spends above an elevation limit for one station, to
// the second. The scan steps like the pass searches (the approach rule, on
// the distance from the limit instead of the horizon) and then halves the
// last step down to one second at each crossing; the highest point is found
// the same way. Mutual visibility, the desktop notices and the pass command
// build on it.

#include <cstdint>
#include <optional>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"

namespace tarvik::orbit {

/// Whole seconds since 1970-01-01 00:00 UTC.
using UtcSeconds = std::int64_t;

/// A UTC instant in whole seconds (hundredths cut). A year held with two
/// digits is taken by the two-line convention (57..99 the 1900s, else 2000s).
UtcSeconds ToUtcSeconds(const CalendarTime& utc);
/// The instant as a calendar time with a four-digit year, hundredths 0.
CalendarTime FromUtcSeconds(UtcSeconds seconds);

/// One station's view of one satellite: its own copy of the model (the model
/// keeps the station vectors of its last call) and the station's position.
class StationView {
public:
    /// Degrees, metres.
    StationView(const OrbitModel& model, double latitudeDeg, double longitudeDeg, double heightM);

    /// The elevation the pass rules go by (−90 while decayed), degrees.
    double Elevation(UtcSeconds t);
    /// The whole state.
    SatelliteState State(UtcSeconds t);

    double Latitude() const { return m_latitude; }
    double Longitude() const { return m_longitude; }
    double HeightM() const { return m_heightM; }
    const OrbitModel& Model() const { return m_model; }

private:
    OrbitModel m_model;
    double m_latitude, m_longitude, m_heightM;
};

/// A time above the limit: [start, end). Both edges are whole seconds:
/// `start` is the first second above the limit and `end` the first second no
/// longer above it (so the duration is end − start), except where the window
/// reaches past the span searched: then the edge is the span's and the flag
/// says so.
struct ElevationWindow {
    UtcSeconds start = 0;
    UtcSeconds end = 0;
    bool openStart = false; ///< already above at the start of the search
    bool openEnd = false;   ///< still above at the end of the search

    UtcSeconds Duration() const { return end - start; }

    friend bool operator==(const ElevationWindow&, const ElevationWindow&) = default;
};

/// The highest point of a track: time (whole second), elevation, azimuth.
struct Culmination {
    UtcSeconds time = 0;
    double elevation = 0;
    double azimuth = 0;
};

/// Above the limit: strictly greater (an elevation equal to it is not).
inline bool AboveLimit(double elevation, double minElevation) { return elevation > minElevation; }

/// Every window of [from, to) in which the satellite is above `minElevation`
/// for the view's station, in time order. A satellite that stays above less
/// than a minute below 20 degrees from the limit can be stepped over, as in
/// every pass search of the program.
std::vector<ElevationWindow> FindElevationWindows(StationView& view, UtcSeconds from, UtcSeconds to,
                                                  double minElevation);

/// The window that holds `t`, where the satellite must be above the limit,
/// searched at most `reachSeconds` back and forth (an edge not found within
/// that is open). Nothing when it is not above the limit at `t`.
std::optional<ElevationWindow> WindowAround(StationView& view, UtcSeconds t, double minElevation,
                                            UtcSeconds reachSeconds);

/// The next window that starts after `t` (at most `reachSeconds` later, and
/// whose end is searched as far again); nothing when none starts within reach.
std::optional<ElevationWindow> NextWindowAfter(StationView& view, UtcSeconds t, double minElevation,
                                               UtcSeconds reachSeconds);

/// The last window that ended at or before `t` (searched at most
/// `reachSeconds` back from `t`); nothing when none did.
std::optional<ElevationWindow> LastWindowBefore(StationView& view, UtcSeconds t, double minElevation,
                                                UtcSeconds reachSeconds);

/// The highest point within [first, last] (whole seconds): sampled every
/// ten seconds, then narrowed to the second around the highest sample.
Culmination HighestPoint(StationView& view, UtcSeconds first, UtcSeconds last);

} // namespace tarvik::orbit
